#pragma once
// What the account windows and the program's life know of the installation.
#include <QString>

#include <string>

namespace tilvaro::ui {

/// What the account windows need to know of the installation.
struct AccountContext {
    std::string programFolder;   // ends in '/'
    std::string installPassword; // the installation's database password
    QString skinFolder;          // program folder + mainskins/ + skin name + '/'
    std::string backupFolder;    // the backups' folder (BakupDir), named when a data file is damaged
};

} // namespace tilvaro::ui
