// config list | config set SECTION KEY VALUE
#include "cli/Commands.h"
#include "core/settings/FontColor.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/util/ProgramFolder.h"
#include "platform/LinuxSecretProtection.h"

#include <ostream>

namespace tilvaro::cli {

namespace {

// Prints the settings, or writes a single one back to the ini file. A listing goes through
// ReadSettings, so defaults show where the file gives nothing usable, while a write works on the
// raw file: the key is looked up in two tables of known keys, the value is checked against the
// key's type, a secret is put into its protected form, and the IniFile is changed and then saved.
// Each refusal before the save leaves the ini file as it was. The notes printed after a save are
// advice and leave the status at 0.
const char* const kConfigUsage = "Usage: tilvaro-cli config list\n"
                                 "       tilvaro-cli config set SECTION KEY VALUE\n";

// A file that cannot be read is reported on ctx.err but does not end the listing: the lines still
// go to ctx.out and the status is 0, so a script has to look at standard error to notice.
int listSettings(Context& ctx)
{
    const std::string path = ConfigPath(ctx.programFolder);
    const IniFile ini(path);
    if (ini.readFailed())
        ctx.err << "tilvaro-cli: " << ini.problem() << "; showing the defaults\n";
    platform::LinuxSecretProtection secrets;
    const Settings s = ReadSettings(ini, ctx.programFolder, secrets);
    for (const SettingKey& k : SettingKeys()) {
        if (k.source == SettingSource::FrameInset) // written for the skin, never read
            continue;
        std::string v = SettingText(s, k);
        // An empty secret stays visibly empty; a non-empty one is replaced, so that its text does
        // not end up on a screen or in a redirected listing.
        if (k.type == SettingType::Secret && !v.empty())
            v = "<protected>";
        ctx.out << k.section << '.' << k.key << '=' << v << '\n';
    }
    // Window keys are not part of Settings, so each is read straight from the ini object.
    for (const WindowKey& k : WindowKeys())
        ctx.out << k.section << '.' << k.key << '=' << ReadWindowKey(ini, k) << '\n';
    return 0;
}

// A value the program would not read as given (it would silently take the
// default) is refused rather than stored.
bool acceptable(SettingType type, const std::string& value)
{
    // A Boolean goes through the integer parser as well, so it is given as a number such as 0 or
    // 1. Ranges are not looked at here: setSetting stores an integer outside its range and only
    // mentions it afterwards.
    switch (type) {
    case SettingType::Integer:
    case SettingType::Boolean:
        return ParseIniInteger(value).has_value();
    case SettingType::ColourText:
        return TextToColor(value).has_value();
    default:
        return true;
    }
}

// Returns 0 once the value is saved, 1 when it is refused or cannot be saved, and 2 when the ini
// format cannot hold the text. The value is a copy because a secret is replaced by its protected
// form, and the steps after that see only this form.
int setSetting(Context& ctx, const std::string& section, const std::string& key, std::string value)
{
    // At most one of the two pointers is set, and the choices further down rely on it. A key in
    // neither table counts as a String, so its value passes the check unchanged.
    const SettingKey* known = FindSettingKey(section, key);
    const WindowKey* window = known ? nullptr : FindWindowKey(section, key);
    const SettingType type = known ? known->type : window ? window->type : SettingType::String;
    if (!acceptable(type, value)) {
        ctx.err << "tilvaro-cli: " << section << '.' << key << " needs "
                << (type == SettingType::ColourText ? "a colour (a name such as clRed, or $00BBGGRR)"
                                                    : "an integer (decimal, or $ and hexadecimal)")
                << "; '" << value << "' would be read as the default\n";
        return 1;
    }
    // An empty secret skips the protection, which lets the user clear one. For the others an empty
    // result means that protecting failed; storing it would wipe the secret already in the file.
    if (known && known->type == SettingType::Secret && !value.empty()) {
        platform::LinuxSecretProtection secrets;
        value = secrets.protect(value);
        if (value.empty()) {
            ctx.err << "tilvaro-cli: cannot protect " << known->key << " (no key in " << secrets.configDir()
                    << "); nothing was written\n";
            return 1;
        }
    }
    const std::string path = ConfigPath(ctx.programFolder);
    // The existing file has to be loaded first, because the save writes this object back: going on
    // after a failed read could replace contents that were never seen.
    IniFile ini(path);
    if (ini.readFailed()) {
        ctx.err << "tilvaro-cli: " << ini.problem() << "; nothing was written\n";
        return 1;
    }
    // The program would never use a digest without automatic login, and with
    // the user's key file it opens the data file: it is not stored.
    if (known && known->textField == &Settings::LoginPassWd && !value.empty() &&
        !ini.readBool(known->section, "bAutoLogin", Settings{}.bAutoLogin)) {
        ctx.err << "tilvaro-cli: " << known->section << '.' << known->key
                << " is remembered only while automatic login is on; set " << known->section
                << ".bAutoLogin 1 first. Nothing was written\n";
        return 1;
    }
    // Known keys keep the program's spelling when they are added.
    const std::string sec = known ? known->section : window ? window->section : section;
    const std::string name = known ? known->key : window ? window->key : key;
    if (!ini.writeString(sec, name, value)) {
        ctx.err << "tilvaro-cli: a section, key or value cannot hold a line break, NUL or blanks around a "
                   "name, a key cannot hold '=' and a section cannot hold ']'\n";
        return 2;
    }
    // The digest is remembered only for automatic login: turning it off
    // forgets it.
    if (known && known->boolField == &Settings::bAutoLogin && ParseIniInteger(value).value_or(1) == 0)
        ini.writeString(known->section, "LoginPassWd", "");
    // One save carries both the new value and, when automatic login was turned off, the emptied
    // digest, so the two changes reach the file together.
    if (!ini.save()) {
        ctx.err << "tilvaro-cli: cannot write " << path << " (" << ini.problem()
                << "); the file was left as it was\n";
        return 1;
    }
    if (ProgramRunsIn(ctx.programFolder)) {
        if (known && known->source != SettingSource::Field)
            ctx.err << "tilvaro-cli: note: Tilvaro is running on this folder; it will write its own value of "
                    << sec << '.' << name << " when it ends\n";
        else
            ctx.err << "tilvaro-cli: note: Tilvaro is running on this folder; it will write its own values "
                       "when it ends, for the settings it changed meanwhile (this one stays unless it "
                       "changes it too)\n";
    }
    if (!known && !window)
        ctx.err << "tilvaro-cli: note: " << section << '.' << key
                << " is not a setting of the program; written as given\n";
    // Written as given (a hand edit can do the same), but said: the program
    // keeps every number in its key's range when it reads the file.
    if (type == SettingType::Integer && (known || window)) {
        // The default passed to keep() comes from a freshly built Settings through the member
        // pointer, or from the window key. The final 0 serves a known key without an intField.
        const IntRange range = known ? known->range : window->range;
        if (const auto n = ParseIniInteger(value); n && (*n < range.min || *n > range.max))
            ctx.err << "tilvaro-cli: note: " << sec << '.' << name << " takes " << range.min << " to "
                    << range.max << "; the program reads " << value << " as "
                    << range.keep(*n, known && known->intField ? Settings{}.*(known->intField)
                                      : window                 ? window->defaultValue
                                                               : 0)
                    << "\n";
    }
    return 0;
}

} // namespace

// The counts must match exactly, so "config list x" gets the usage text and status 2. A value with
// blanks has to be quoted in the shell to arrive as the one fourth argument.
int ConfigCommand(Context& ctx, const Args& args)
{
    if (args.size() == 1 && args[0] == "list")
        return listSettings(ctx);
    if (args.size() == 4 && args[0] == "set")
        return setSetting(ctx, args[1], args[2], args[3]);
    ctx.err << kConfigUsage;
    return 2;
}

} // namespace tilvaro::cli
