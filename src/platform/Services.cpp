/*
 * Implements the start-up services on Linux with XDG files, fork and exec, and the kernel's memory
 * calls. Services::Linux builds them all for one program folder, which reaches a later process as
 * TILVARO_HOME, through the autostart entry or through the launcher's environment. The two
 * file-based services share WriteFileReplacing and the configuration folder. The launcher learns
 * through a pipe whether exec succeeded, and the working set parses the process's own memory map
 * to choose what it can drop.
 */
#include "platform/Services.h"

#include "core/util/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace tilvaro::platform {

namespace {

std::string withSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

// One argument of a desktop entry's Exec key: quoted when it holds anything
// but plain characters, with the quoting's own escapes, then the escapes of a
// desktop entry string value.
std::string execArgument(const std::string& arg)
{
    // An empty argument counts as not plain, so it is written as "" and does not vanish from the
    // command line.
    bool plain = !arg.empty();
    for (char c : arg) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+=,:@", c)))
            plain = false;
    }
    std::string quoted;
    if (plain) {
        quoted = arg;
    } else {
        quoted = "\"";
        for (char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    // The second pass works on the quoted text, so backslashes added above are doubled again: a$b
    // becomes "a\$b" and then "a\\$b". A percent sign is doubled because a single one starts a
    // field code in Exec.
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // A failed folder creation is not checked above, as the write into the absent folder then
    // fails and ends here as false.
    try {
        WriteFileAtomically(path, std::string_view(text));
        return true;
    } catch (const FileWriteError&) {
        return false;
    }
}

std::string XdgConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG rules ask, and the choice falls back to HOME.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return withSlash(home ? home : "") + ".config";
}

std::string ExecutablePath()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

XdgAutoStart::XdgAutoStart(std::string configHome, std::string executable, std::string programFolder)
    : configHome_(std::move(configHome)), executable_(std::move(executable)),
      programFolder_(std::move(programFolder))
{
}

std::string XdgAutoStart::entryPath() const
{
    return withSlash(configHome_) + "autostart/tilvaro.desktop";
}

std::string XdgAutoStart::entryText() const
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tilvaro\n"
           "Comment=Personal desktop organizer\n"
           "Exec=env " +
           execArgument("TILVARO_HOME=" + programFolder_) + " " + execArgument(executable_) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool XdgAutoStart::setAutoStart(bool on)
{
    std::error_code ec;
    if (!on) {
        // Removing an entry that is not there sets no error, so switching off twice still returns
        // true.
        fs::remove(entryPath(), ec);
        return !ec;
    }
    return WriteFileReplacing(entryPath(), entryText());
}

bool XdgAutoStart::isAutoStart() const
{
    std::error_code ec;
    return fs::is_regular_file(entryPath(), ec);
}

XdgInstallPath::XdgInstallPath(std::string configHome, std::string programFolder)
    : configHome_(std::move(configHome)), programFolder_(withSlash(std::move(programFolder)))
{
}

std::string XdgInstallPath::filePath() const
{
    return withSlash(configHome_) + "tilvaro/AppPath";
}

bool XdgInstallPath::writeInstallPath()
{
    return WriteFileReplacing(filePath(), programFolder_ + "\n");
}

LinuxProcessLauncher::LinuxProcessLauncher(std::string programFolder, std::string executable,
                                           std::vector<std::string> arguments)
    : programFolder_(std::move(programFolder)), executable_(std::move(executable)),
      arguments_(std::move(arguments))
{
}

bool LinuxProcessLauncher::startNewInstance()
{
    // Cleared first, so that after a failed start lastPid() does not report an earlier process.
    lastPid_ = -1;
    // Everything the new process needs is built before fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<std::string> argStore;
    argStore.push_back("tilvaro");
    for (const auto& a : arguments_)
        argStore.push_back(a);
    std::vector<char*> argv;
    // Pointers are taken only once argStore is complete; a later push_back could move the strings
    // and leave them dangling. The same order holds for envStore and envp.
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; e && *e; ++e) {
        // The inherited value is left out, so the new environment has exactly one TILVARO_HOME; 13
        // is the length of the name with its equals sign.
        if (std::strncmp(*e, "TILVARO_HOME=", 13) != 0)
            envStore.emplace_back(*e);
    }
    envStore.push_back("TILVARO_HOME=" + programFolder_);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The process's own executable by its real name, so the new process is
    // listed as the program; the link itself when the file was replaced or
    // removed since this process started (the link still reaches it).
    std::string exe = executable_;
    if (exe == "/proc/self/exe") {
        std::error_code ec;
        const fs::path real = fs::read_symlink(exe, ec);
        if (!ec && fs::is_regular_file(real, ec))
            exe = real.string();
    }
    const std::string dir = programFolder_;
    struct rlimit lim {};
    // Upper bound for the loop that closes descriptors one by one when close_range fails.
    const int maxFd = (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
                          ? static_cast<int>(lim.rlim_cur)
                          : 65536;

    // The grandchild reports its pid, then (only when exec fails) its errno,
    // through a pipe that exec closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // The child leads a new session and exits right after the second fork. The grandchild is
        // thus no session leader, cannot pick up a controlling terminal by opening one, and is not
        // this process's child to reap.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0)
            _exit(grandchild < 0 ? 1 : 0);
        const pid_t self = getpid();
        (void)!write(report[1], &self, sizeof self);
        int err = 0;
        if (chdir(dir.c_str()) != 0) {
            err = errno;
        } else {
            // Closes every descriptor from 3 up except the report pipe, which must stay open to
            // carry an exec error. With keep at 7, the first call closes 3 to 6 and the second
            // starts at 8; with keep at 3 there is nothing below to close.
            const unsigned int keep = static_cast<unsigned int>(report[1]);
            if (keep > 3)
                close_range(3, keep - 1, 0);
            if (close_range(keep + 1, ~0u, 0) != 0) {
                for (int fd = static_cast<int>(keep) + 1; fd < maxFd; ++fd)
                    close(fd);
            }
            execve(exe.c_str(), argv.data(), envp.data());
            err = errno;
        }
        (void)!write(report[1], &err, sizeof err);
        _exit(127);
    }
    // The parent must drop its own write end; otherwise the second read below would wait forever,
    // as the pipe would never reach its end.
    close(report[1]);
    int status = 0;
    // Collects only the short-lived middle process, so the wait does not last as long as the new
    // program runs.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t started = -1;
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &started, sizeof started)) < 0 && errno == EINTR) {
    }
    bool ok = n == static_cast<ssize_t>(sizeof started);
    if (ok) {
        // After the pid, either an errno arrives, meaning chdir or exec failed, or the pipe ends
        // with no data because exec closed the last write end.
        while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
        ok = n == 0; // closed by a successful exec
    }
    close(report[0]);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    lastPid_ = started;
    return true;
}

std::vector<AddressRange> UnwrittenFileMappings(std::istream& smaps)
{
    std::vector<AddressRange> out;
    AddressRange range;
    bool candidate = false;
    // Stores the mapping read so far if nothing ruled it out. It runs at each new header line and
    // once after the loop, since the last mapping has no header following it.
    const auto finish = [&] {
        if (candidate)
            out.push_back(range);
        candidate = false;
    };
    std::string line;
    while (std::getline(smaps, line)) {
        // A mapping's first line: "start-end perms offset dev inode path";
        // the others are "Name: value" and never have a '-' before a ':'.
        const size_t dash = line.find('-');
        unsigned long long start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        // In "7f00-8f00 r-xp 0 08:01 12 /lib/x.so" the dash comes before the first colon, three
        // fields are stored, and %n, which is not counted in the result, gives the offset of the
        // path.
        if (dash != std::string::npos && dash < line.find(':') &&
            std::sscanf(line.c_str(), "%llx-%llx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) >= 3 &&
            pathAt > 0) {
            finish();
            range = {static_cast<uintptr_t>(start), static_cast<uintptr_t>(end)};
            // A path, not a pseudo mapping ([vdso], [heap]) nor an anonymous
            // one; a deleted file is still in the cache as long as it is mapped.
            candidate = pathAt < static_cast<int>(line.size()) && line[static_cast<size_t>(pathAt)] == '/' &&
                        perms[0] == 'r' && perms[1] != 'w';
            continue;
        }
        if (!candidate)
            continue;
        long long kb = 0;
        // Anonymous pages are private copies that the file does not hold, so dropping them would
        // lose data; a single nonzero count rules out the whole mapping.
        if (line.rfind("Anonymous:", 0) == 0 && std::sscanf(line.c_str(), "Anonymous: %lld kB", &kb) == 1 &&
            kb != 0)
            candidate = false;
        else if (line.rfind("VmFlags:", 0) == 0 && line.find(" lo") != std::string::npos)
            candidate = false;
    }
    finish();
    return out;
}

void LinuxWorkingSet::trim()
{
    malloc_trim(0);
}

void LinuxWorkingSet::trimMapped()
{
    trim();
    std::ifstream smaps("/proc/self/smaps");
    if (!smaps)
        return;
    // The ranges are collected in full before the first madvise, so the map is not read while it
    // is being changed. A refused call is ignored, as that range merely stays resident.
    for (const AddressRange& r : UnwrittenFileMappings(smaps))
        (void)::madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_DONTNEED);
}

Services Services::Linux(const std::string& programFolder)
{
    Services s;
    const std::string config = XdgConfigHome();
    // The entry needs the resolved path, since /proc/self/exe in an Exec line would name whichever
    // process opens it. The launcher can keep that link as its default because it resolves it
    // within this process.
    s.autoStart = std::make_shared<XdgAutoStart>(config, ExecutablePath(), programFolder);
    s.installPath = std::make_shared<XdgInstallPath>(config, programFolder);
    s.launcher = std::make_shared<LinuxProcessLauncher>(programFolder);
    s.workingSet = std::make_shared<LinuxWorkingSet>();
    return s;
}

} // namespace tilvaro::platform
