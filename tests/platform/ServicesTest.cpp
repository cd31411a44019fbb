/*
 * Runs the Linux desktop services against the real system: files in temporary folders, environment
 * variables, a detached shell and this process's own memory mappings. Tests that write files hand
 * a fresh folder to the service and read back what it left there. The launched shell is no child
 * of the test, so its report file is polled for instead of waiting on the process. The memory
 * tests first check the choice of mappings on made-up smaps text, then trim real mappings and
 * measure what stays resident.
 */
#include "platform/Services.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tilvaro::platform;

namespace {

// Owns one folder for the length of a test. Do not copy it: the copy's destructor would delete the
// folder while the original still uses it.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tilvaro-platform-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        // With an error code, a failed removal is ignored instead of throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits for a file another process writes.
bool waitForFile(const fs::path& p, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        // A file that exists but is still empty does not count as written yet.
        if (fs::exists(p, ec) && fs::file_size(p, ec) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

TEST(AutoStartTest, EntryExistsExactlyWhileOn)
{
    TempDir config;
    XdgAutoStart a(config.path.string(), "/opt/tilvaro/bin/tilvaro", "/home/u/.local/share/tilvaro/");
    const fs::path entry = config.path / "autostart" / "tilvaro.desktop";
    EXPECT_FALSE(a.isAutoStart());
    EXPECT_TRUE(a.setAutoStart(false)); // removing what is not there is fine
    EXPECT_TRUE(a.setAutoStart(true));
    ASSERT_TRUE(fs::is_regular_file(entry));
    EXPECT_TRUE(a.isAutoStart());
    const std::string text = readFile(entry);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The newlines around the keys below make sure each one fills a line of its own.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=env TILVARO_HOME=/home/u/.local/share/tilvaro/ /opt/tilvaro/bin/tilvaro\n"),
              std::string::npos);
    EXPECT_TRUE(a.setAutoStart(true)); // again: still one entry, same text
    EXPECT_EQ(readFile(entry), text);
    EXPECT_TRUE(a.setAutoStart(false));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(config.path / "autostart" / "tilvaro.desktop.tmp"));
}

TEST(AutoStartTest, ExecLineQuotesPathsWithBlanksAndSpecialCharacters)
{
    // Only the text is built here, so none of these paths has to exist.
    XdgAutoStart a("/x", "/opt/my apps/tilvaro", "/home/u/50% \"$data\"/");
    // In the resulting text, 50% becomes 50%%, and each inner quote or dollar sign gets two
    // backslashes before it. The blank puts the whole assignment in quotes, variable name
    // included.
    const std::string text = a.entryText();
    // Quoted for the Exec key, then the backslashes and percent signs escaped
    // once more for the desktop entry's string value.
    EXPECT_NE(
        text.find("Exec=env \"TILVARO_HOME=/home/u/50%% \\\\\"\\\\$data\\\\\"/\" \"/opt/my apps/tilvaro\"\n"),
        std::string::npos)
        << text;
}

TEST(AutoStartTest, UnwritableFolderReportsFailureAndChangesNothing)
{
    TempDir config;
    // A file where the autostart folder should be.
    std::ofstream(config.path / "autostart") << "x";
    // A regular file in the way makes this fail for root too, whom permission bits would not stop.
    XdgAutoStart a(config.path.string(), "/bin/tilvaro", "/p/");
    EXPECT_FALSE(a.setAutoStart(true));
    EXPECT_EQ(readFile(config.path / "autostart"), "x");
}

TEST(InstallPathTest, WritesTheProgramFolderWithTrailingSlash)
{
    TempDir config;
    XdgInstallPath p(config.path.string(), "/home/u/tilvaro");
    EXPECT_TRUE(p.writeInstallPath());
    EXPECT_EQ(readFile(config.path / "tilvaro" / "AppPath"), "/home/u/tilvaro/\n");
    // The second path already ends in a slash and must not get another. Its text also has to
    // replace the first line, not follow it.
    XdgInstallPath q(config.path.string(), "/elsewhere/");
    EXPECT_TRUE(q.writeInstallPath());
    EXPECT_EQ(readFile(config.path / "tilvaro" / "AppPath"), "/elsewhere/\n");
}

TEST(XdgConfigHomeTest, FallsBackToDotConfigWhenUnsetOrRelative)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may not survive the setenv calls below.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    const std::string home = std::getenv("HOME");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(XdgConfigHome(), "/cfg");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    // Joined with exactly one slash: /home/u gives /home/u/.config, and a home of / gives
    // /.config.
    EXPECT_EQ(XdgConfigHome(), (home.back() == '/' ? home : home + "/") + ".config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgConfigHome(), (home.back() == '/' ? home : home + "/") + ".config");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(ProcessLauncherTest, StartsDetachedInTheProgramFolderWithItsHomeAndNoInheritedFiles)
{
    TempDir folder;
    const fs::path out = folder.path / "report.txt";
    // An open descriptor without close-on-exec, like a display connection.
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // Differs from the launcher's folder, so the report shows whether the child gets its own value
    // or merely inherits this one.
    setenv("TILVARO_HOME", "/somewhere/else", 1);
    // Reports four lines: working folder, TILVARO_HOME, session id and open descriptors. Writing
    // to another name and renaming at the end means report.txt never appears half written.
    const std::string script = "{ pwd; echo \"$TILVARO_HOME\"; ps -o sid= -p $$; ls /proc/$$/fd | sort -n | "
                               "tr '\\n' ' '; echo; } > report.tmp && mv report.tmp report.txt";
    LinuxProcessLauncher launcher(folder.path.string() + "/", "/bin/sh", {"-c", script});
    ASSERT_TRUE(launcher.startNewInstance());
    ASSERT_GT(launcher.lastPid(), 0);
    // Not our child: nothing to reap.
    int status = 0;
    // For a direct child this would return 0 or its pid; -1 with ECHILD shows that the process
    // belongs to another parent.
    EXPECT_EQ(waitpid(launcher.lastPid(), &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ASSERT_TRUE(waitForFile(out));
    std::istringstream lines(readFile(out));
    std::string cwd, home, sid, fds;
    std::getline(lines, cwd);
    std::getline(lines, home);
    std::getline(lines, sid);
    std::getline(lines, fds);
    // The expected side is resolved because the temporary path may itself run through a symbolic
    // link.
    EXPECT_EQ(fs::path(cwd), fs::canonical(folder.path));
    EXPECT_EQ(home, folder.path.string() + "/");
    // A session of its own (led by the intermediate process that has ended, so
    // the program can never take a controlling terminal).
    EXPECT_NE(std::stoi(sid), getsid(0));
    EXPECT_NE(std::stoi(sid), launcher.lastPid());
    // The blanks on both sides keep descriptor 3 from matching 13 or 30.
    EXPECT_EQ(fds.find(" " + std::to_string(leaked) + " "), std::string::npos) << fds;
    close(leaked);
    unsetenv("TILVARO_HOME");
}

TEST(ProcessLauncherTest, MissingExecutableOrFolderIsReported)
{
    TempDir folder;
    // Here the folder exists and the program does not; below it is the folder that is missing.
    // Each failure thus has a single cause.
    LinuxProcessLauncher noExe(folder.path.string(), (folder.path / "nope").string());
    EXPECT_FALSE(noExe.startNewInstance());
    LinuxProcessLauncher noDir((folder.path / "gone").string(), "/bin/true");
    EXPECT_FALSE(noDir.startNewInstance());
}

namespace {

// One mapping of /proc/PID/smaps with the lines the choice reads.
std::string smapsEntry(const std::string& head, int anonymousKb, const std::string& flags = "rd mr mw me")
{
    // Size and Rss are the same in every entry, so only the header, the Anonymous count and the
    // flags can decide a case.
    return head + "\nSize:                 64 kB\nRss:                  64 kB\nAnonymous:      " +
           std::to_string(anonymousKb) + " kB\nVmFlags: " + flags + "\n";
}

// The resident kilobytes of the mapping that starts at p, from this process's smaps.
long residentKbAt(const void* p)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long start = 0, end = 0;
        // Tells header lines from field lines: a header has its first blank before its first
        // colon, as in "7f00-7f01 r--p 0 fe:00", while "Rss: 64 kB" has the colon first. Each
        // header sets the flag anew, so it drops again at the next mapping.
        if (std::sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2 && line.find(' ') < line.find(':'))
            inside = start == reinterpret_cast<uintptr_t>(p);
        long kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1)
            return kb;
    }
    // Distinguishes a mapping that was not found from one with nothing resident, which gives 0.
    return -1;
}

} // namespace

TEST(WorkingSetTest, OnlyFileMappingsThatWereNeverWrittenAreLetGo)
{
    struct Case {
        const char* what;
        std::string entry;
        bool chosen;
    };
    const Case cases[] = {
        {"library code", smapsEntry("7f0000000000-7f0000010000 r-xp 00001000 fe:00 42   /usr/lib/libx.so", 0),
         true},
        {"read-only data of a library, never relocated",
         smapsEntry("7f0000010000-7f0000020000 r--p 00000000 fe:00 42   /usr/lib/libx.so", 0), true},
        {"a font mapped shared and read-only",
         smapsEntry("7f0000020000-7f0000030000 r--s 00000000 fe:00 43   /usr/share/fonts/a b.ttf", 0), true},
        {"relocated data made read-only again (copied pages)",
         smapsEntry("7f0000030000-7f0000040000 r--p 00010000 fe:00 42   /usr/lib/libx.so", 12), false},
        {"writable data of a library",
         smapsEntry("7f0000040000-7f0000050000 rw-p 00020000 fe:00 42   /usr/lib/libx.so", 0), false},
        {"shared writable memory of the X server",
         smapsEntry("7f0000050000-7f0000060000 rw-s 00000000 00:01 9   /memfd:xorg (deleted)", 0), false},
        {"anonymous memory", smapsEntry("7f0000060000-7f0000070000 r--p 00000000 00:00 0 ", 0), false},
        {"the heap", smapsEntry("55d000000000-55d000010000 rw-p 00000000 00:00 0   [heap]", 0), false},
        {"the vDSO", smapsEntry("7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0   [vdso]", 0), false},
        {"a locked mapping",
         smapsEntry("7f0000070000-7f0000080000 r--p 00000000 fe:00 44   /opt/key.bin", 0, "rd mr mw me lo"),
         false},
    };
    std::string all;
    std::vector<AddressRange> expected;
    for (const Case& c : cases) {
        std::istringstream one(c.entry);
        // Judged alone first, so that a failure names its case.
        EXPECT_EQ(UnwrittenFileMappings(one).size(), c.chosen ? 1u : 0u) << c.what;
        all += c.entry;
        if (c.chosen) {
            unsigned long long start = 0, end = 0;
            std::sscanf(c.entry.c_str(), "%llx-%llx", &start, &end);
            expected.push_back({static_cast<uintptr_t>(start), static_cast<uintptr_t>(end)});
        }
    }
    // Together, each mapping is judged by its own lines, not its neighbour's.
    std::istringstream together(all);
    // The three chosen ranges touch, the first ending at 7f0000010000 where the second begins, yet
    // they are expected as separate entries in input order.
    EXPECT_EQ(UnwrittenFileMappings(together), expected);
}

TEST(WorkingSetTest, MappedTrimLetsGoOfFilePagesAndKeepsWhatWasWritten)
{
    TempDir dir;
    const fs::path file = dir.path / "pages.bin";
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t size = 32 * page;
    {
        // The inner scope closes the stream, so all bytes have reached the file before it is
        // mapped.
        std::ofstream out(file, std::ios::binary);
        out << std::string(size, 'f');
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Read only: its pages are the file cache's.
    auto* cached = static_cast<char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    // Written and then made read-only, as a library's relocated data is: its
    // pages are copies that exist nowhere else.
    auto* copied = static_cast<char*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    ::close(fd);
    ASSERT_NE(cached, MAP_FAILED);
    ASSERT_NE(copied, MAP_FAILED);
    long sum = 0;
    // One access per page is enough: the read brings in the cached page, the write makes a private
    // copy of it.
    for (size_t i = 0; i < size; i += page) {
        sum += cached[i];
        copied[i] = 'w';
    }
    // Both mappings are now private and read-only, so their permissions no longer tell them apart;
    // only the copied pages do.
    ASSERT_EQ(::mprotect(copied, size, PROT_READ), 0);
    EXPECT_GT(sum, 0);
    EXPECT_GT(residentKbAt(cached), 0);

    LinuxWorkingSet().trimMapped();

    // Must be measured before the loop below, whose reads bring the pages back in.
    EXPECT_EQ(residentKbAt(cached), 0);
    // With 4096-byte pages this is 32 * 4096 / 1024 = 128 kB, so not one copied page may be gone.
    EXPECT_EQ(residentKbAt(copied), static_cast<long>(size / 1024));
    size_t kept = 0;
    for (size_t i = 0; i < size; i += page)
        kept += copied[i] == 'w' && cached[i] == 'f';
    // A page counts only if both bytes are right: the written one kept, the dropped one read again
    // from the file.
    EXPECT_EQ(kept, size / page);
    ::munmap(cached, size);
    ::munmap(copied, size);
}
