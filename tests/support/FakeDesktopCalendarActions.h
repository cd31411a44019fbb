#pragma once
// The main window as the desktop calendar's tests see it: every operation
// handed over is recorded as one line, in order, with what was passed.
#include "core/util/FormatDateTime.h"
#include "ui/widgets/desktop/DesktopCalendarActions.h"

#include <set>
#include <string>
#include <vector>

namespace tilvaro::test {

class FakeDesktopCalendarActions : public ui::DesktopCalendarActions {
public:
    void newTodoItem(Date day) override { add("newTodoItem " + DateToStr(DateTime::fromDate(day))); }
    void openTodoItem(const std::string& key) override { add("openTodoItem " + key); }
    void deleteTodoItem(const std::string& key) override { add("deleteTodoItem " + key); }
    void setTodoCompleted(const std::string& key, bool completed) override
    {
        add("setTodoCompleted " + key + (completed ? " 1" : " 0"));
    }
    void newAppointment(DateTime at) override { add("newAppointment " + DateTimeToStr(at)); }
    void editAppointment(const std::string& key) override { add("editAppointment " + key); }
    void deleteAppointment(const std::string& subject, const std::string& key) override
    {
        add("deleteAppointment " + subject + " " + key);
    }
    void newNote(DateTime at) override { add("newNote " + DateTimeToStr(at)); }
    void openNote(const std::string& key) override { add("openNote " + key); }
    void deleteNote(const std::string& subject, const std::string& key) override
    {
        add("deleteNote " + subject + " " + key);
    }
    void showMainWindow() override { add("showMainWindow"); }
    void search(SearchKind kind, const std::string& prompt) override
    {
        add("search " + std::to_string(static_cast<int>(kind)) + " " + prompt);
    }
    void todoListSettingsChanged() override { add("todoListSettingsChanged"); }
    void noteFilterChanged() override { add("noteFilterChanged"); }
    bool offers(MainCommand command) const override { return !withheld.contains(command); }
    void run(MainCommand command) override { add("run " + std::to_string(static_cast<int>(command))); }

    /// Commands the fake main window does not offer.
    std::set<MainCommand> withheld;

    /// Everything handed over since the last take, oldest first.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with an empty vector hands over the lines and clears calls in one step.
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;

private:
    void add(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace tilvaro::test
