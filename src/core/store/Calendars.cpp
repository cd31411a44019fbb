#include "core/store/Calendars.h"

#include "core/util/SoundFiles.h"

namespace tilvaro {

std::vector<CalendarEntry> ListCalendars(db::Database& db)
{
    std::vector<CalendarEntry> out;
    db.forEachRow(kCalendarListSql, {}, [&](const db::Row& r) {
        CalendarEntry c;
        c.key = TrimText(r["CalKey"].asText());
        c.name = TrimText(r["CalName"].asText());
        c.color = TrimText(r["Color"].asText());
        c.shown = r["Show"].asBool();
        out.push_back(std::move(c));
        return true;
    });
    return out;
}

size_t ListPositionForNewKey(const std::vector<std::string>& keys, const std::string& key)
{
    // The first calendar is the file's own (kCalendarListSql), whatever its key.
    for (size_t i = 1; i < keys.size(); ++i)
        if (key < keys[i])
            return i;
    return keys.size();
}

std::vector<std::string> ShownCalendarKeys(db::Database& db)
{
    std::vector<std::string> keys;
    for (CalendarEntry& c : ListCalendars(db))
        if (c.shown)
            keys.push_back(std::move(c.key));
    return keys;
}

} // namespace tilvaro
