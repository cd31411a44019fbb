/*
 * Converts sticky-note places to INI text and back. Saving builds the complete text in memory and
 * passes it to an atomic write; loading parses the file, then filters its entries by key and
 * bounds. Writer and reader share the section name, the "Count" key and the "Note1", "Note2"
 * numbering, so a change of format has to be made on both sides.
 */
#include "core/items/StickyNotePlaces.h"

#include "core/store/Schema.h"
#include "core/util/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace tilvaro {

namespace {

constexpr const char* kSection = "OpenNotes";

// "left,top,width,height" after the key and its comma.
bool parseBounds(std::string_view text, StickyNotePlace& place)
{
    int* fields[] = {&place.left, &place.top, &place.width, &place.height};
    size_t pos = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The last field runs to the end of the text, so an extra value spoils it:
        // "10,20,300,200,5" leaves "200,5" as the height, which is rejected below.
        const size_t end = i < 3 ? text.find(',', pos) : text.size();
        if (end == std::string_view::npos)
            return false;
        const std::string_view field = text.substr(pos, end - pos);
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), *fields[i]);
        // from_chars stops at the first character it can't use and still reports success, so
        // "12px" is caught only by checking that the whole field was consumed.
        if (ec != std::errc() || ptr != field.data() + field.size() || field.empty())
            return false;
        pos = end + 1;
    }
    return place.width > 0 && place.height > 0;
}

} // namespace

std::string StickyNotePlacesPath(const std::string& programFolder, const std::string& account)
{
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "Data/" + account + ".notes.ini";
}

std::vector<StickyNotePlace> ReadStickyNotePlaces(const IniFile& ini)
{
    std::vector<StickyNotePlace> places;
    // A negative count reads nothing, and a damaged huge one costs at most 10000 lookups.
    const int count = std::clamp(ini.readInteger(kSection, "Count", 0), 0, 10000);
    for (int i = 1; i <= count; ++i) {
        const auto value = ini.value(kSection, "Note" + std::to_string(i));
        if (!value)
            continue;
        const size_t comma = value->find(',');
        if (comma == std::string::npos)
            continue;
        StickyNotePlace place;
        place.key = value->substr(0, comma);
        if (!IsKeyText(place.key) || !parseBounds(std::string_view(*value).substr(comma + 1), place))
            continue;
        // The first entry for a key wins.
        const bool seen = std::any_of(places.begin(), places.end(),
                                      [&](const StickyNotePlace& p) { return p.key == place.key; });
        if (!seen)
            places.push_back(std::move(place));
    }
    return places;
}

std::string StickyNotePlacesText(const std::vector<StickyNotePlace>& places)
{
    std::ostringstream out;
    out << '[' << kSection << "]\n"
        << "Count=" << places.size() << '\n';
    int i = 0;
    for (const StickyNotePlace& p : places)
        out << "Note" << ++i << '=' << p.key << ',' << p.left << ',' << p.top << ',' << p.width << ','
            << p.height << '\n';
    return out.str();
}

std::vector<StickyNotePlace> LoadStickyNotePlaces(const std::string& path)
{
    const IniFile ini(path);
    if (ini.readFailed())
        return {};
    return ReadStickyNotePlaces(ini);
}

bool SaveStickyNotePlaces(const std::string& path, const std::vector<StickyNotePlace>& places)
{
    try {
        WriteFileAtomically(path, std::string_view(StickyNotePlacesText(places)));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tilvaro
