/*
 * Builds the text lines of the day's summary in one pass: the formatted time, then each list under
 * its own header. Both headers appear even when their lists are empty, and nothing is sorted or
 * filtered here.
 */
#include "core/tray/TraySummary.h"

#include "core/util/FormatDateTime.h"

namespace tilvaro {

std::vector<std::string> TraySummaryLines(DateTime now, const std::vector<TTodoData>& todayTodos,
                                          const std::vector<TPlanData>& todayAppointments)
{
    std::vector<std::string> lines;
    // The 3 counts the date line and the two headers.
    lines.reserve(3 + todayTodos.size() + todayAppointments.size());
    lines.push_back(FormatDateTime("dddd, mmmm d, yyyy  HH:nn:ss", now));
    lines.emplace_back("----Today Todo List----");
    for (const TTodoData& todo : todayTodos)
        lines.push_back(todo.Subject);
    lines.emplace_back("----Today Appointments----");
    for (const TPlanData& plan : todayAppointments) {
        // The subject is appended, never formatted: it may hold any letters.
        lines.push_back((plan.AllDay ? std::string("[AllDay]") : FormatDateTime("[h:nn]", plan.Start)) +
                        plan.Subject);
    }
    return lines;
}

} // namespace tilvaro
