#include "core/tray/TraySummary.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tilvaro;

namespace {

TPlanData plan(const std::string& subject, DateTime start, bool allDay)
{
    TPlanData p;
    p.Subject = subject;
    p.Start = start;
    p.AllDay = allDay;
    return p;
}

TTodoData todo(const std::string& subject)
{
    TTodoData t;
    t.Subject = subject;
    return t;
}

} // namespace

TEST(TraySummary, LinesForADay)
{
    // Hour, minute and second are single digits, so the heading has to show its padding: 07:04:09,
    // unlike the [9:05] of an appointment.
    const DateTime now = *DateTime::make(2008, 3, 5, 7, 4, 9);
    const DateTime day = *DateTime::make(2008, 3, 5);
    struct Case {
        const char* what;
        std::vector<TTodoData> todos;
        std::vector<TPlanData> plans;
        std::vector<std::string> lines;
    };
    // Seconds are dropped, not rounded: 23:59:59 gives [23:59]. Holiday and Midnight start at the
    // same instant, so AllDay alone decides between [AllDay] and [0:00].
    const Case cases[] = {
        {"an empty day",
         {},
         {},
         {"Wednesday, March 5, 2008  07:04:09", "----Today Todo List----", "----Today Appointments----"}},
        {"todo items only, in their order",
         {todo("Pay rent"), todo("Call Anna")},
         {},
         {"Wednesday, March 5, 2008  07:04:09", "----Today Todo List----", "Pay rent", "Call Anna",
          "----Today Appointments----"}},
        {"all-day and timed appointments: no blank after the bracket, hour without zero",
         {},
         {plan("Holiday", day, true), plan("Dentist", day.withSecondOfDay(9 * 3600 + 5 * 60), false),
          plan("Late call", day.withSecondOfDay(23 * 3600 + 59 * 60 + 59), false),
          plan("Midnight", day, false)},
         {"Wednesday, March 5, 2008  07:04:09", "----Today Todo List----", "----Today Appointments----",
          "[AllDay]Holiday", "[9:05]Dentist", "[23:59]Late call", "[0:00]Midnight"}},
        {"subjects are copied, never read as a format",
         {todo("dddd 'q' \"hh\"")},
         {plan("yyyy [mm]", day.withSecondOfDay(10 * 3600), false)},
         {"Wednesday, March 5, 2008  07:04:09", "----Today Todo List----", "dddd 'q' \"hh\"",
          "----Today Appointments----", "[10:00]yyyy [mm]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraySummaryLines(now, c.todos, c.plans), c.lines) << c.what;
}
