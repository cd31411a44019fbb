#include "cli/Commands.h"
#include "core/calendar/Lunar.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace tilvaro::cli {

namespace {

// A day as YYYY-MM-DD (unpadded numbers accepted); nothing for anything else.
std::optional<Date> ParseDay(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || !IsValidDate(y, m, d))
        return std::nullopt;
    return Date{y, m, d};
}

std::string DayText(const Date& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace

int LunarCommand(Context& ctx, const Args& args)
{
    if (args.empty() || args.size() > 2) {
        ctx.err << "Usage: tilvaro-cli lunar FROM [TO]   (dates as YYYY-MM-DD)\n";
        return 2;
    }
    const auto from = ParseDay(args[0]);
    const auto to = args.size() == 2 ? ParseDay(args[1]) : from;
    if (!from || !to) {
        ctx.err << "tilvaro-cli: not a date (YYYY-MM-DD): " << (from ? args[1] : args[0]) << "\n";
        return 2;
    }
    if (*to < *from) {
        ctx.err << "tilvaro-cli: TO lies before FROM\n";
        return 2;
    }
    std::string out;
    for (int64_t n = DayNumberOf(*from), last = DayNumberOf(*to); n <= last; ++n) {
        const Date d = DateOfDayNumber(n);
        out += DayText(d);
        out += '\t';
        out += std::to_string(PackLunarDate(LunarDateOf(d)));
        out += '\t';
        out += LunarDateText(d);
        out += '\t';
        out += LunarYearName(d);
        out += '\n';
        if (out.size() > (1u << 16)) {
            ctx.out << out;
            out.clear();
        }
    }
    ctx.out << out;
    return ctx.out ? 0 : 1;
}

int AgendaCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: agenda is not available yet\n";
    return 2;
}

int TodayCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: today is not available yet\n";
    return 2;
}

}  // namespace tilvaro::cli
