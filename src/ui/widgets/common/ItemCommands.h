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
};

} // namespace tilvaro::ui
