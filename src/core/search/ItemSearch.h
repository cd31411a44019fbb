#pragma once
// Finding appointments, todo items and notes by a keyword in the ticked
// calendars: the one search behind the main window's search bar, its "View
// All" lists and tilvaro-cli search.
#include "core/calendar/RowStatement.h"
#include "core/store/Database.h"
#include "core/util/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

/// What is searched; the values are the function panels' numbers.
enum class SearchKind { Appointments = 1, TodoItems = 2, Notes = 3 };

/// One result row.
struct SearchHit {
    SearchKind kind = SearchKind::Appointments;
    std::string key;
    std::string calKey;
    /// The appointment's stored start (a series once, at its first day; a
    /// lunar-dated one at the Gregorian day its lunar date first falls on),
    /// the todo item's creation date, the note's date.
    DateTime date;
    /// The subject; a note's caption.
    std::string subject;
};

struct SearchResult {
    std::vector<SearchHit> hits;
    /// Set when the data file could not be read to the end: `hits` then holds
    /// what was found before, and the caller says the list is incomplete.
    std::optional<std::string> error;
    /// Notes left out because their stored text cannot be read.
    int unreadableNotes = 0;
};

/// The items of one kind in the ticked calendars whose texts hold the
/// keyword, in the order the result list shows them: appointments by start,
/// todo items by creation date, notes by date and caption (each then by
/// calendar key, then as written).
///
/// Appointments match in their subject or notes, todo items in their subject
/// or notes, without regard to letter case (TextMatch.h); notes match in
/// their text or in their date as "yyyy-mm-dd hh:nn:ss", as typed. An empty
/// keyword lists every item; no ticked calendar lists nothing. The keyword is
/// taken as it is (the caller trims it). Rows whose values cannot be read are
/// left out and handed to `onDamaged`.
SearchResult SearchItems(db::Database& db, SearchKind kind, const std::vector<std::string>& tickedCalKeys,
                         std::string_view keyword, const DamagedRowHandler& onDamaged = {});

} // namespace tilvaro
