#pragma once
// The notes panel's data: which notes it lists, reading, storing and deleting
// one note, and how a note's caption follows its text.
#include "core/items/TodoQueries.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/Messages.h"

#include <optional>
#include <string>
#include <vector>

namespace tilvaro {

/// The list's statement: the ticked calendars' notes, all of them or only
/// those dated on the selected day, oldest first. Nothing when no calendar is
/// ticked. The text column is left out: the list never shows it.
std::optional<SqlStatement> NotesListStatement(const std::vector<std::string>& tickedCalKeys, bool showAll,
                                               Date selected);

/// The notes of NotesListStatement without their texts.
std::vector<TNoteData> LoadNoteItems(db::Database& db, const std::vector<std::string>& tickedCalKeys,
                                     bool showAll, Date selected);

/// One note that is not deleted, text included. Nothing when there is no such
/// row; throws NoteCodecError when its stored text cannot be read.
std::optional<TNoteData> ReadNote(db::Database& db, const std::string& key);

/// Appends a note. "Save notes erro " when it cannot be stored.
bool InsertNote(db::Database& db, const TNoteData& note, MessageSink& messages);

/// What UpdateNote leaves alone.
inline const std::string kKeepCalendar = "-1";

/// Changes a stored note: an empty text, the calendar key "-1", a date on day 0
/// and an empty subject each keep what is stored. On success `current` gets
/// the key, the stored subject, calendar and date and the given text. "Save
/// notes erro" when the change cannot be stored; false then. A note that is
/// gone changes nothing and counts as done.
bool UpdateNote(db::Database& db, const std::string& key, const std::string& text, const std::string& calKey,
                DateTime date, const std::string& subject, MessageSink& messages, TNoteData& current);

/// Soft-deletes a note. "Delete note error.\rPlease try again  " on failure.
bool DeleteNote(db::Database& db, const std::string& key, MessageSink& messages);

/// The question asked before a note is deleted.
std::string DeleteNoteQuestion(const std::string& subject);

/// The caption a note's list row takes after its text changed: "[blank]" for a
/// text of blanks only, else its first line trimmed, else (the first line is
/// empty) the caption it had.
std::string NoteCaption(const std::string& text, const std::string& previousCaption);

/// "New Note " + the date as yymmdd.
std::string NewNoteSubject(DateTime date);

/// "yyyy-mm-dd hh:nn:ss", as the list keeps a note's date.
std::string NoteDateText(DateTime date);

} // namespace tilvaro
