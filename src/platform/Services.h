#pragma once
// The operating-system services the start-up and the main window use besides
// the window system: start at logon, the record of the install folder, the
// start of a new copy of the program and the release of unused memory. Each is
// an interface with a Linux implementation (the tests' fakes that record the
// calls are in tests/support/FakeServices.h).
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tilvaro::platform {

/// Start of the program when the user logs on.
class AutoStart {
public:
    virtual ~AutoStart() = default;
    /// Registers (on) or removes (off) the start at logon. Returns false when
    /// the registration could not be changed; it then stays as it was.
    virtual bool setAutoStart(bool on) = 0;
    virtual bool isAutoStart() const = 0;
};

/// Where other programs can find the installation's program folder.
class InstallPath {
public:
    virtual ~InstallPath() = default;
    /// Records the program folder; returns false when it could not.
    virtual bool writeInstallPath() = 0;
};

/// Starting a new copy of the program (logout, account switch, restore).
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    /// Starts the program again, detached, without waiting for it. Returns
    /// false when the new process could not be started.
    virtual bool startNewInstance() = 0;
};

/// Hands unused memory of the process back to the system. No other effect.
class WorkingSet {
public:
    virtual ~WorkingSet() = default;
    virtual void trim() = 0;
    /// trim(), and also lets go of the pages of files the process maps but
    /// never wrote (the code of its libraries, its fonts): they stay in the
    /// system's file cache and come back on the next touch at the cost of a
    /// minor page fault. For a quiet moment, not for each step of a busy one.
    virtual void trimMapped() { trim(); }
};

/// $XDG_CONFIG_HOME, or $HOME/.config when it is unset or not absolute.
std::string XdgConfigHome();

/// The running executable's path (resolved /proc/self/exe).
std::string ExecutablePath();

/// The XDG autostart entry $XDG_CONFIG_HOME/autostart/tilvaro.desktop. Its
/// Exec line starts the executable with TILVARO_HOME set to the program
/// folder, so the program started at logon uses the same folder.
class XdgAutoStart final : public AutoStart {
public:
    XdgAutoStart(std::string configHome, std::string executable, std::string programFolder);
    bool setAutoStart(bool on) override;
    bool isAutoStart() const override;
    std::string entryPath() const;
    /// The text of the entry written while on.
    std::string entryText() const;

private:
    std::string configHome_, executable_, programFolder_;
};

/// $XDG_CONFIG_HOME/tilvaro/AppPath holding the program folder (ending in /).
class XdgInstallPath final : public InstallPath {
public:
    XdgInstallPath(std::string configHome, std::string programFolder);
    bool writeInstallPath() override;
    std::string filePath() const;

private:
    std::string configHome_, programFolder_;
};

/// Starts an executable detached from this process: in a session of its own,
/// not a child of this process (nothing to reap), with the program folder as
/// working folder, TILVARO_HOME set to it, and none of this process's open
/// files (in particular not its display connection).
class LinuxProcessLauncher final : public ProcessLauncher {
public:
    /// executable: by default this process's own (/proc/self/exe).
    LinuxProcessLauncher(std::string programFolder, std::string executable = "/proc/self/exe",
                         std::vector<std::string> arguments = {});
    bool startNewInstance() override;
    /// The process id of the last started process, or -1.
    int lastPid() const { return lastPid_; }

private:
    std::string programFolder_, executable_;
    std::vector<std::string> arguments_;
    int lastPid_ = -1;
};

/// An address range [start, end) of the process.
struct AddressRange {
    uintptr_t start = 0;
    uintptr_t end = 0;
    bool operator==(const AddressRange&) const = default;
};

/// The mappings in a /proc/PID/smaps text whose resident pages can all be let
/// go of without losing anything: mappings of a file, not writable, without
/// a single page of their own (Anonymous 0, so no page was ever copied on a
/// write, as the relocated parts of a library are) and not locked.
std::vector<AddressRange> UnwrittenFileMappings(std::istream& smaps);

/// trim: glibc's malloc_trim(0). trimMapped: that, and the resident pages of
/// UnwrittenFileMappings of /proc/self/smaps dropped (madvise MADV_DONTNEED,
/// which for such a mapping only unmaps pages the file cache keeps): the
/// working set trim of the system the program came from.
class LinuxWorkingSet final : public WorkingSet {
public:
    void trim() override;
    void trimMapped() override;
};

/// Writes a whole file through a flushed temporary beside it and a rename
/// (core's WriteFileAtomically), creating its folder when missing, so a
/// failed write leaves the previous file as it was.
bool WriteFileReplacing(const std::string& path, const std::string& text);

/// The set of services the program uses.
struct Services {
    std::shared_ptr<AutoStart> autoStart;
    std::shared_ptr<InstallPath> installPath;
    std::shared_ptr<ProcessLauncher> launcher;
    std::shared_ptr<WorkingSet> workingSet;

    /// The Linux services for a program folder.
    static Services Linux(const std::string& programFolder);
};

} // namespace tilvaro::platform
