#pragma once
// The commands on appointments that every view offers: the month grid, its
// menu and, as they come, the desktop calendar and the reminder window call
// them through this interface rather than through the main window.
#include "core/util/DateTime.h"

#include <string>

namespace tilvaro::ui {

class ItemCommands {
public:
    virtual ~ItemCommands() = default;
    /// Opens the editor on a new appointment starting at `at`.
    virtual void newAppointment(DateTime at) = 0;
    /// Opens the editor on a stored appointment (a message when it is gone).
    virtual void editAppointment(const std::string& key) = 0;
    /// Asks, then deletes the appointment.
    virtual void deleteAppointment(const std::string& subject, const std::string& key) = 0;
    /// The same for its occurrence on `day`, so that a series offers "this
    /// occurrence only"; by default as above.
    virtual void editOccurrence(const std::string& key, Date day)
    {
        (void)day;
        editAppointment(key);
    }
    virtual void deleteOccurrence(const std::string& subject, const std::string& key, Date day)
    {
        (void)day;
        deleteAppointment(subject, key);
    }
};

} // namespace tilvaro::ui
