#pragma once
// Reminder sounds: the files offered in the editors' sound boxes and how a
// stored sound text finds its file.
#include <optional>
#include <string>
#include <vector>

namespace tilvaro {

/// The names (without folder) of the folder's regular files ending in ".wav",
/// then ".mp3", then ".mid" (endings compared without regard to case), each
/// group sorted by name without regard to case. Empty for a missing folder.
std::vector<std::string> ListSoundFiles(const std::string& folder);

/// The folder of the shipped sounds: programFolder + "Res/Sound/".
std::string SoundFolder(const std::string& programFolder);

/// The file a sound text names: the text trimmed; an absolute path to an
/// existing file is used as it is, else the file of that name in the sound
/// folder when it exists; otherwise there is no sound.
std::optional<std::string> ResolveSoundFile(const std::string& programFolder, const std::string& text);

/// Blanks and control characters removed from both ends.
std::string TrimText(const std::string& s);

} // namespace tilvaro
