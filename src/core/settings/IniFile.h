#pragma once
// An INI file (config.ini, skin.ini) read and written one key at a time.
//
// Section and key names compare without regard to ASCII case. Writing a key
// touches only that key's line (or adds one); every other line, the byte-order
// mark and the line ends stay exactly as they were read, so foreign sections,
// unknown keys and comments survive. Saving replaces the file in one step.
//
// Several writers share config.ini (the program, tilvaro-cli, windows that
// keep their own keys). A save therefore takes the file's lock
// (".NAME.lock" beside it), reads the file again under it and makes this
// object's writes on what it finds, so a writer never undoes the keys
// another one stored meanwhile.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

/// An integer as the settings file holds it: decimal with an optional sign, or
/// "$" (or "0x") and up to 8 hexadecimal digits taken as a 32-bit pattern
/// ("$FFFFFFFF" is -1). Blanks around the number are allowed. Nothing when the
/// text is not such an integer or a decimal does not fit 32 bits.
std::optional<int32_t> ParseIniInteger(std::string_view text);

/// ASCII case-insensitive equality, as section and key names compare.
bool SameName(std::string_view a, std::string_view b);

class IniFile {
public:
    /// An empty file that has nowhere to be saved (for building text).
    IniFile() = default;
    /// Settings and skin files are small; a larger one is refused unread.
    static constexpr uint64_t kMaxSize = 1u << 20;

    /// Reads the file at the path. A missing file reads as empty; a file that
    /// exists but cannot be read (or is no ordinary file, or is larger than
    /// kMaxSize) marks the object, and save() then refuses, so that its
    /// contents are never replaced by a file that lacks them.
    explicit IniFile(std::string path);
    /// An in-memory file with the given text (no path).
    static IniFile FromText(std::string_view text);

    const std::string& path() const { return path_; }
    bool readFailed() const { return readFailed_; }
    /// Why reading or the last save failed, as a sentence naming the file.
    const std::string& problem() const { return problem_; }

    /// The value of the first key of that name in the first section of that
    /// name that holds it, without blanks around it; nothing when missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, const std::string& def) const;
    /// Text that is not an integer (ParseIniInteger) gives the default.
    int readInteger(std::string_view section, std::string_view key, int def) const;
    /// Any integer but 0 is true, 0 is false, anything else the default.
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    /// Replaces the key's value in place, or appends the key to its section
    /// (after the section's last non-blank line), or appends the section at the
    /// end. False, with nothing changed, when a name or the value cannot stand
    /// in an INI line (line breaks, NUL, "=" in a key, "]" in a section, an
    /// empty name, blanks around a name, a key that would read as a comment or
    /// a section).
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    /// Like writeString, but only when the file holds no such key: at the
    /// save, a value that another writer stored meanwhile stays.
    bool writeDefault(std::string_view section, std::string_view key, std::string_view value);
    bool writeInteger(std::string_view section, std::string_view key, int value);
    bool writeBool(std::string_view section, std::string_view key, bool value);

    /// Section names in file order (the first spelling of each).
    std::vector<std::string> sections() const;
    /// Key names of a section in file order.
    std::vector<std::string> keys(std::string_view section) const;

    /// The bytes save() would write.
    std::string text() const;

    /// Under the file's lock: reads the file again, makes this object's
    /// writes on it, and writes the result through a new file beside the
    /// path (or beside the file a link names) that is flushed and renamed
    /// over it, so the old file stays whole until the new one is complete.
    /// The file keeps its permissions; temporary files of cut-off saves are
    /// removed. False when anything fails (see problem()); the previous file
    /// is then untouched. On success this object holds what was written.
    bool save();

private:
    struct Line {
        std::string content; // without the line end
        std::string eol;     // "\n", "\r\n" or "" for a last line without one
    };
    void parse(std::string_view text);
    std::string defaultEol() const;
    // Index of the line holding the key, or -1.
    long findKey(std::string_view section, std::string_view key) const;

    bool apply(std::string_view section, std::string_view key, std::string_view value, bool onlyIfMissing);
    struct Edit {
        std::string section, key, value;
        bool onlyIfMissing = false;
    };

    std::string path_;
    bool readFailed_ = false;
    std::string problem_;
    std::vector<Edit> edits_;
    std::string bom_;
    std::vector<Line> lines_;
};

/// The lock file that guards a settings file: ".NAME.lock" beside it.
std::string IniLockPath(const std::string& path);

} // namespace tilvaro
