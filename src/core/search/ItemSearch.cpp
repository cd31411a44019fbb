#include "core/search/ItemSearch.h"

#include "core/calendar/Lunar.h"
#include "core/calendar/RowDates.h"
#include "core/calendar/SeriesRules.h"
#include "core/search/TextMatch.h"
#include "core/store/NoteCodec.h"
#include "core/util/FormatDateTime.h"

namespace tilvaro {

namespace {

struct KindQuery {
    const char* columns; // key, calendar, date, subject, then the searched text
    const char* table;
    const char* order;
};

KindQuery QueryOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Appointments:
        return {"\"Key\", CalKey, starttime, subject, Notes, BeforeStyle", "Schedules",
                "starttime, CalKey, rowid"};
    case SearchKind::TodoItems:
        return {"\"Key\", CalKey, CreationDate, Subject, Notes", "todolist", "CreationDate, CalKey, rowid"};
    case SearchKind::Notes:
        break;
    }
    return {"\"key\", CalKey, \"date\", sub, note", "notes", "\"date\", sub, CalKey, rowid"};
}

std::string Statement(const KindQuery& q, size_t calendars)
{
    std::string sql =
        std::string("select ") + q.columns + " from " + q.table + " where delflag=0 and CalKey in (";
    for (size_t i = 0; i < calendars; ++i)
        sql += i ? ",?" : "?";
    sql += ") order by ";
    sql += q.order;
    return sql;
}

} // namespace

SearchResult SearchItems(db::Database& db, SearchKind kind, const std::vector<std::string>& tickedCalKeys,
                         std::string_view keyword, const DamagedRowHandler& onDamaged)
{
    SearchResult result;
    if (tickedCalKeys.empty())
        return result;
    const bool notes = kind == SearchKind::Notes;
    const KeywordMatcher matcher(keyword, notes ? KeywordMatcher::Case::Exact : KeywordMatcher::Case::Ignore);
    db::Params params(tickedCalKeys.begin(), tickedCalKeys.end());
    // The texts are matched here, not by the engine: its LIKE folds ASCII
    // letters only and reads % and _ in the keyword as wildcards, and a
    // note's text is stored compressed.
    try {
        RowStatement st(db, Statement(QueryOf(kind), tickedCalKeys.size()), params);
        while (st.step()) {
            const std::string_view key = st.text(0);
            auto date = RowStart(db::FieldRef(st.value(2), db::ColumnKind::DateTime));
            if (!date) {
                if (onDamaged)
                    onDamaged(key, "its date cannot be read");
                continue;
            }
            bool found = matcher.empty();
            if (!notes) {
                found = found || matcher.foundIn(st.text(3)) || matcher.foundIn(st.text(4));
            } else if (!found) {
                // The date text first: it costs no inflating.
                if (matcher.foundIn(FormatDateTime("yyyy-mm-dd hh:nn:ss", *date))) {
                    found = true;
                } else {
                    try {
                        found = matcher.foundIn(NoteTextOfValue(st.bytes(4)));
                    } catch (const NoteCodecError&) {
                        ++result.unreadableNotes;
                        continue;
                    }
                }
            }
            // A lunar row's start holds a lunar month and day: the result shows
            // the Gregorian day that lunar date first falls on.
            if (found && kind == SearchKind::Appointments &&
                db::FieldRef(st.value(5), db::ColumnKind::Integer).asInt() == kLunarDated)
                date = LunarSearch(*date);
            if (found)
                result.hits.push_back(
                    {kind, std::string(key), std::string(st.text(1)), *date, std::string(st.text(3))});
        }
    } catch (const db::DbError& e) {
        result.error = e.what();
    }
    return result;
}

} // namespace tilvaro
