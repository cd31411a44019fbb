#pragma once
// Which sticky notes were open when the program last ended, and where: kept
// per account in a small INI file beside its data file, so the notes come
// back at their places after the account's next login.
#include "core/settings/IniFile.h"

#include <string>
#include <vector>

namespace tilvaro {

struct StickyNotePlace {
    std::string key; // the note's key
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const StickyNotePlace&) const = default;
};

/// programFolder + "Data/" + account + ".notes.ini".
std::string StickyNotePlacesPath(const std::string& programFolder, const std::string& account);

/// The places in the order they were written. Entries that are damaged (a key
/// that is no note key, a missing or non-numeric bound, a size that is not
/// positive) are skipped; so is a second entry for the same key.
std::vector<StickyNotePlace> ReadStickyNotePlaces(const IniFile& ini);

/// The whole file's text for the places (the file holds nothing else).
std::string StickyNotePlacesText(const std::vector<StickyNotePlace>& places);

/// Reads the account's file; a missing or unreadable file gives no places.
std::vector<StickyNotePlace> LoadStickyNotePlaces(const std::string& path);
/// Writes the account's file in one step. False when it could not be saved;
/// the previous file is then intact.
bool SaveStickyNotePlaces(const std::string& path, const std::vector<StickyNotePlace>& places);

} // namespace tilvaro
