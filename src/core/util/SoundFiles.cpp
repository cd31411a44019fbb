/*
 * Lists the playable files of a folder and turns a stored sound text into the path of an existing
 * file. ResolveSoundFile trims the text first, then looks below SoundFolder; a file system error
 * counts as a file that is not there.
 */
#include "core/util/SoundFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tilvaro {

namespace {

std::string lower(std::string s)
{
    // Taking unsigned char keeps bytes from 0x80 up from reaching tolower as negative values,
    // which it does not allow.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

} // namespace

std::string TrimText(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    // The cast makes UTF-8 bytes compare above the blank, so accented letters at the ends stay.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::vector<std::string> ListSoundFiles(const std::string& folder)
{
    static const char* const kEndings[] = {".wav", ".mp3", ".mid"};
    std::vector<std::string> groups[3];
    std::error_code ec;
    // An error in opening or stepping ends the loop, and the names found so far are kept.
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        const std::string name = it->path().filename().string();
        const std::string l = lower(name);
        for (int g = 0; g < 3; ++g) {
            // A file named just ".wav" has four characters and is left out.
            if (l.size() > 4 && l.ends_with(kEndings[g])) {
                groups[g].push_back(name);
                break;
            }
        }
    }
    std::vector<std::string> out;
    for (auto& g : groups) {
        std::stable_sort(g.begin(), g.end(),
                         [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
        out.insert(out.end(), g.begin(), g.end());
    }
    return out;
}

std::string SoundFolder(const std::string& programFolder)
{
    // programFolder must already end in '/', since none is added here.
    return programFolder + "Res/Sound/";
}

std::optional<std::string> ResolveSoundFile(const std::string& programFolder, const std::string& text)
{
    const std::string t = TrimText(text);
    if (t.empty())
        return std::nullopt;
    if (fs::path(t).is_absolute() && isRegularFile(t))
        return t;
    const std::string inFolder = SoundFolder(programFolder) + t;
    if (isRegularFile(inFolder))
        return inFolder;
    return std::nullopt;
}

} // namespace tilvaro
