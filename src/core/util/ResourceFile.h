#pragma once
// Reading the pictures, sounds and skin files the program shows or plays.
//
// These files come from skin folders and sound folders that anyone can fill,
// so a file there may be a named pipe, a device or a huge file. Every loader
// reads them through here: only an ordinary file of a sane size is opened,
// without blocking, and checked on the open descriptor, so that nothing can
// swap it between the check and the read. The toolkit then decodes the bytes
// from memory and never opens the file itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tilvaro {

enum class ResourceKind { Picture, Sound };

/// The largest file of the kind that is read: far above any skin picture or
/// reminder sound, far below what would exhaust memory.
uint64_t MaxResourceSize(ResourceKind kind);

/// The whole content of the file at path when it is an ordinary file of at
/// most MaxResourceSize(kind) bytes; nothing otherwise (missing, a folder, a
/// named pipe, a device, too large, unreadable). With `problem`, a file that
/// exists but is not read leaves there a sentence naming it and why.
std::optional<std::string> ReadResourceFile(const std::string& path, ResourceKind kind,
                                            std::string* problem = nullptr);

/// Whether a skin name from the settings is one folder name, and so names a
/// folder inside its skins folder: not empty, not "." or "..", no '/', no
/// backslash (a path separator of earlier Windows files), no NUL.
bool IsSkinFolderName(std::string_view name);

} // namespace tilvaro
