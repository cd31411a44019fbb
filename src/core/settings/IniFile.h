#pragma once
// An INI file (config.ini, skin.ini) read and written one key at a time.
//
// Section and key names compare without regard to ASCII case. Writing a key
// touches only that key's line (or adds one); every other line, the byte-order
// mark and the line ends stay exactly as they were read, so foreign sections,
// unknown keys and comments survive. Saving replaces the file in one step.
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
    /// Reads the file at the path. A missing file reads as empty; a file that
    /// exists but cannot be read marks the object, and save() then refuses, so
    /// that its contents are never replaced by a file that lacks them.
    explicit IniFile(std::string path);
    /// An in-memory file with the given text (no path).
    static IniFile FromText(std::string_view text);

    const std::string& path() const { return path_; }
    bool readFailed() const { return readFailed_; }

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
    bool writeInteger(std::string_view section, std::string_view key, int value);
    bool writeBool(std::string_view section, std::string_view key, bool value);

    /// Section names in file order (the first spelling of each).
    std::vector<std::string> sections() const;
    /// Key names of a section in file order.
    std::vector<std::string> keys(std::string_view section) const;

    /// The bytes save() would write.
    std::string text() const;

    /// Writes text() to a new file beside the path, flushes it to disk and
    /// renames it over the path, so the old file stays whole until the new one
    /// is complete. The file keeps its permissions. False when anything fails;
    /// the previous file is then untouched.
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

    std::string path_;
    bool readFailed_ = false;
    std::string bom_;
    std::vector<Line> lines_;
};

/// Writes the bytes to path through a temporary file in the same folder that is
/// flushed and renamed over it. An existing file keeps its mode. False on any
/// failure, with the previous file untouched and no temporary file left.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace tilvaro
