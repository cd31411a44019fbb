/*
 * Exercises autostart, install path, config lookup and process launching against the real file
 * system, environment and process table. Tests that write files use a TempDir as the config or
 * program folder and read the results back with readFile(). The launcher test starts a real shell
 * that reports on itself into a file, which waitForFile() polls for. The config and launcher tests
 * change environment variables that the whole test process shares.
 */
#include "platform/Services.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tilvaro::platform;

namespace {

struct TempDir {
    fs::path path;
    TempDir()
    {
        // mkdtemp() fills in the X's in place, so this has to be a writable array, not a pointer
        // to a literal.
        char tmpl[] = "/tmp/tilvaro-platform-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code form reports failure without throwing; an exception leaving a destructor
        // would end the test run.
        fs::remove_all(path, ec);
    }
};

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
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        // The size is checked too, because a file can exist before its writer has put anything in
        // it.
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
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    // The newlines around the key make this match a whole line, not part of another one.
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
    XdgAutoStart a("/x", "/opt/my apps/tilvaro", "/home/u/50% \"$data\"/");
    // One character traced: a double quote in the home becomes \" by the Exec quoting, then \\"
    // when the backslash is escaped again. In the same way $ ends as \\$, while % becomes %%.
    const std::string text = a.entryText();
    // Quoted for the Exec key, then the backslashes and percent signs escaped
    // once more for the desktop entry's string value.
    EXPECT_NE(
        text.find("Exec=env \"TILVARO_HOME=/home/u/50%% \\\\\"\\\\$data\\\\\"/\" \"/opt/my apps/tilvaro\"\n"),
        std::string::npos)
        << text;
}

// A regular file in the folder's place blocks even root, which permission bits would not stop.
TEST(AutoStartTest, UnwritableFolderReportsFailureAndChangesNothing)
{
    TempDir config;
    // A file where the autostart folder should be.
    std::ofstream(config.path / "autostart") << "x";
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
    // A folder that already ends in a slash gets no second one, and the new path replaces the old
    // instead of being appended.
    XdgInstallPath q(config.path.string(), "/elsewhere/");
    EXPECT_TRUE(q.writeInstallPath());
    EXPECT_EQ(readFile(config.path / "tilvaro" / "AppPath"), "/elsewhere/\n");
}

TEST(XdgConfigHomeTest, FallsBackToDotConfigWhenUnsetOrRelative)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv() calls below may invalidate the pointer getenv()
    // returned.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    const std::string home = std::getenv("HOME");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(XdgConfigHome(), "/cfg");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    // With HOME as /home/u this expects /home/u/.config; the slash is added only when HOME lacks
    // it.
    EXPECT_EQ(XdgConfigHome(), (home.back() == '/' ? home : home + "/") + ".config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgConfigHome(), (home.back() == '/' ? home : home + "/") + ".config");
    // If the variable was unset at the start, the unsetenv() above has already restored that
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
    // A different value in our own environment shows that the launcher replaces it and does not
    // just pass it on.
    setenv("TILVARO_HOME", "/somewhere/else", 1);
    // Prints four lines: folder, home, session id and open descriptors. The report is written
    // under another name and then renamed, so waitForFile() never sees half of it.
    const std::string script = "{ pwd; echo \"$TILVARO_HOME\"; ps -o sid= -p $$; ls /proc/$$/fd | sort -n | "
                               "tr '\\n' ' '; echo; } > report.tmp && mv report.tmp report.txt";
    LinuxProcessLauncher launcher(folder.path.string() + "/", "/bin/sh", {"-c", script});
    ASSERT_TRUE(launcher.startNewInstance());
    ASSERT_GT(launcher.lastPid(), 0);
    // Not our child: nothing to reap.
    int status = 0;
    // For a running child this would return 0, and for an ended one its pid; -1 with ECHILD means
    // it is no child of ours.
    EXPECT_EQ(waitpid(launcher.lastPid(), &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ASSERT_TRUE(waitForFile(out));
    std::istringstream lines(readFile(out));
    std::string cwd, home, sid, fds;
    std::getline(lines, cwd);
    std::getline(lines, home);
    std::getline(lines, sid);
    std::getline(lines, fds);
    // The temporary folder may be reached through a symbolic link, so the expected side is
    // resolved before comparing.
    EXPECT_EQ(fs::path(cwd), fs::canonical(folder.path));
    EXPECT_EQ(home, folder.path.string() + "/");
    // A session of its own (led by the intermediate process that has ended, so
    // the program can never take a controlling terminal).
    EXPECT_NE(std::stoi(sid), getsid(0));
    EXPECT_NE(std::stoi(sid), launcher.lastPid());
    // The blanks on both sides match a whole number, so descriptor 3 is not found inside 13.
    EXPECT_EQ(fds.find(" " + std::to_string(leaked) + " "), std::string::npos) << fds;
    close(leaked);
    unsetenv("TILVARO_HOME");
}

// Each launcher lacks one thing: the first has a folder but no program, the second a folder that
// does not exist.
TEST(ProcessLauncherTest, MissingExecutableOrFolderIsReported)
{
    TempDir folder;
    LinuxProcessLauncher noExe(folder.path.string(), (folder.path / "nope").string());
    EXPECT_FALSE(noExe.startNewInstance());
    LinuxProcessLauncher noDir((folder.path / "gone").string(), "/bin/true");
    EXPECT_FALSE(noDir.startNewInstance());
}
