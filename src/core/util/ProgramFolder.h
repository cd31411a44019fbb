#pragma once
// Where the program keeps config.ini, Data/, the backups, icons and skins.
#include <string>

namespace tilvaro {

struct ProgramFolderInputs {
    std::string tilvaroHome;   // $TILVARO_HOME, empty when unset
    std::string executableDir; // folder of the running executable
    std::string xdgDataHome;   // $XDG_DATA_HOME, empty when unset
    std::string home;          // $HOME
};

/// Reads the inputs from the environment and /proc/self/exe.
ProgramFolderInputs ProgramFolderInputsFromEnvironment();

/// True when the folder holds the program's read-only files (the build tree,
/// an installation's share folder): a source of resources, not by itself a
/// home for the user's data.
bool HoldsProgramFiles(const std::string& folder);

/// The file whose presence beside the executable makes its folder a portable
/// installation that keeps the user's data beside it.
inline constexpr char kPortableMarker[] = "portable";

/// True when the folder is a portable installation made on purpose: it holds
/// the marker file.
bool IsPortableInstallation(const std::string& folder);

/// $TILVARO_HOME; else the executable's folder when it is a portable
/// installation; else $XDG_DATA_HOME/tilvaro (~/.local/share/tilvaro). A
/// build tree is none of these unless asked: deleting it must not delete the
/// accounts. Always ends in '/'.
std::string ResolveProgramFolder(const ProgramFolderInputs& in);

/// Where the read-only resources come from: the executable's folder when it
/// holds them, else <prefix>/share/tilvaro next to the executable's bin/, else
/// the configured install prefix. Empty when none holds them.
std::string ResolveResourceSource(const ProgramFolderInputs& in);

/// Copies the read-only resources (Res/, icon/, the skin folders) that the
/// program folder lacks from the source; existing files are never replaced.
/// Creates the folder. Returns false when the folder cannot be made.
bool EnsureProgramFolder(const std::string& folder, const std::string& resourceSource);

/// The resolved, prepared program folder of this process.
std::string PrepareProgramFolder();

/// The program holds a shared lock on this file (".running.lock" in the
/// program folder) from its start to its end, so that other tools can tell
/// that it runs there.
class RunningMark {
public:
    /// Takes the mark; a folder where it cannot be made simply has none.
    explicit RunningMark(const std::string& programFolder);
    ~RunningMark();
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    int fd_ = -1;
};

/// Whether a program holds the RunningMark of the folder.
bool ProgramRunsIn(const std::string& programFolder);

} // namespace tilvaro
