// The INI reader (config.ini, skin.ini, the sticky notes' places) on any bytes.
#include "FakeSecretProtection.h"
#include "FuzzSupport.h"
#include "core/items/StickyNotePlaces.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <cstdlib>
#include <string>
#include <string_view>

using namespace tilvaro;
using tilvaro::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::FromText(text);

    // Read untouched, the file is written back byte for byte.
    check(ini.text() == text, "an unchanged file is written back as read");

    for (const auto& section : ini.sections())
        for (const auto& key : ini.keys(section)) {
            check(ini.value(section, key).has_value(), "a listed key has a value");
            (void)ini.readInteger(section, key, 7);
            (void)ini.readBool(section, key, true);
        }
    (void)ParseIniInteger(text);

    testing::FakeSecretProtection secrets;
    (void)ReadSettings(ini, fuzz::ScratchFolder(), secrets);
    for (const auto& k : WindowKeys())
        (void)ReadWindowKey(ini, k);
    (void)ReadStickyNotePlaces(ini);

    // A key written into the file reads back with the value written, and the
    // other keys keep theirs.
    const auto sections = ini.sections();
    if (!sections.empty()) {
        const std::string section = sections.front();
        const auto keys = ini.keys(section);
        const std::string key = keys.empty() ? "NewKey" : keys.back();
        const std::string value = "v=1 \xE4\xB8\xAD";
        const auto before = ini.value(sections.back(), "Other");
        if (ini.writeString(section, key, value)) {
            IniFile again = IniFile::FromText(ini.text());
            check(again.value(section, key) == value, "a written key reads back");
            if (!SameName(sections.back(), section) || !SameName(key, "Other"))
                check(again.value(sections.back(), "Other") == before, "another key keeps its value");
        }
    }
    return 0;
}
