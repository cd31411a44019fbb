// Writes the data-file template Res/resd.dll that every new account is copied
// from: all tables, no USERINFO row, and one ticked calendar.
//
//   tilvaro_make_template OUT [PASSWORD]
//
// PASSWORD is the installation's database password (the default when left out).
#include "core/store/DataStore.h"

#include <exception>
#include <iostream>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "Usage: tilvaro_make_template OUT [PASSWORD]\n";
        return 2;
    }
    const std::string out = argv[1];
    const std::string password = argc == 3 ? argv[2] : tilvaro::kDefaultDataFilePassword;
    try {
        tilvaro::WriteTemplate(out, password);
    } catch (const std::exception& e) {
        std::cerr << "tilvaro_make_template: " << e.what() << "\n";
        return 1;
    }
    // An installed template is read by every user of the machine.
    ::chmod(out.c_str(), 0644);
    return 0;
}
