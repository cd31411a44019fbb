#include "core/settings/Settings.h"
#include "core/util/LineCodec.h"
#include "platform/LinuxSecretProtection.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tilvaro;
using tilvaro::platform::LinuxSecretProtection;
using tilvaro::testing::ReadBytes;
using tilvaro::testing::TempFolder;
using tilvaro::testing::WriteBytes;

namespace fs = std::filesystem;

namespace {

unsigned modeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

} // namespace

TEST(LinuxSecretProtection, RoundTripWithAFreshNonceEachTime)
{
    TempFolder home;
    LinuxSecretProtection p(home.file("config/tilvaro"));
    for (const std::string& plain :
         {std::string(), std::string("5EBE2294ECD0E0F08EAB7690D2A6EE69"), std::string("pässwörd 密码"),
          std::string("with\0nul", 8), std::string(5000, 'x')}) {
        const std::string stored = p.protect(plain);
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.rfind("tvp1:", 0), 0u);
        EXPECT_TRUE(p.isProtected(stored));
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos); // fits one INI line
        if (plain.size() > 4) {
            EXPECT_EQ(stored.find(plain), std::string::npos);
        }
        EXPECT_EQ(p.unprotect(stored), plain);
        // The same value twice gives two different texts: the nonce is new.
        EXPECT_NE(p.protect(plain), stored);
    }
    EXPECT_FALSE(p.isProtected("5EBE2294ECD0E0F08EAB7690D2A6EE69"));
    EXPECT_EQ(p.unprotect("plain text"), std::nullopt);
}

TEST(LinuxSecretProtection, KeyFileIsTheUsersAlone)
{
    TempFolder home;
    const std::string dir = home.file("cfg/tilvaro");
    LinuxSecretProtection p(dir);
    // Only protecting makes a key; reading never does.
    EXPECT_EQ(p.unprotect("tvp1:AAAA"), std::nullopt);
    EXPECT_FALSE(fs::exists(dir));

    ASSERT_FALSE(p.protect("x").empty());
    EXPECT_EQ(p.keyPath(), dir + "/secret.key");
    EXPECT_EQ(modeOf(p.keyPath()), 0600u);
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(home.file("cfg")), 0700u);
    EXPECT_EQ(fs::file_size(p.keyPath()), 32u);
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "secret.key"); // nothing else left

    // A key someone opened up is put back to the user alone when used.
    const std::string stored = p.protect("y");
    ASSERT_EQ(::chmod(p.keyPath().c_str(), 0644), 0);
    EXPECT_EQ(p.unprotect(stored), "y");
    EXPECT_EQ(modeOf(p.keyPath()), 0600u);

    // A second instance on the same folder uses the same key.
    EXPECT_EQ(LinuxSecretProtection(dir).unprotect(stored), "y");
}

TEST(LinuxSecretProtection, ChangedOrForeignValuesAreRefused)
{
    TempFolder home;
    LinuxSecretProtection p(home.file("a"));
    LinuxSecretProtection other(home.file("b"));
    const std::string stored = p.protect("the proxy password");
    ASSERT_FALSE(other.protect("something").empty());

    std::vector<std::string> bad = {
        "tvp1:",
        "tvp1:!!!!",
        "tvp1:AAAA",                         // shorter than nonce and tag
        stored.substr(0, stored.size() - 4), // cut off
        stored + "AAAA",                     // lengthened
        "tvp2:" + stored.substr(5),          // another marker
    };
    for (size_t i = 5; i < stored.size(); i += 7) { // one character changed anywhere
        std::string t = stored;
        t[i] = t[i] == 'A' ? 'B' : 'A';
        bad.push_back(t);
    }
    for (const std::string& t : bad)
        EXPECT_EQ(p.unprotect(t), std::nullopt) << t;
    EXPECT_EQ(other.unprotect(stored), std::nullopt); // another user's key
    EXPECT_EQ(p.unprotect(stored), "the proxy password");
}

TEST(LinuxSecretProtection, ADamagedKeyOpensNothingAndIsKeptAside)
{
    TempFolder home;
    LinuxSecretProtection p(home.file("t"));
    const std::string stored = p.protect("pw");
    const std::string original = ReadBytes(p.keyPath());

    for (const std::string& damaged : {std::string(), std::string("short"), std::string(33, 'k')}) {
        WriteBytes(p.keyPath(), damaged);
        EXPECT_EQ(p.unprotect(stored), std::nullopt);
    }
    // Protecting again works with a new key; the damaged one is kept.
    const std::string again = p.protect("pw2");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(p.unprotect(again), "pw2");
    EXPECT_EQ(ReadBytes(p.keyPath() + ".damaged"), std::string(33, 'k'));
    EXPECT_EQ(modeOf(p.keyPath()), 0600u);
    EXPECT_EQ(p.unprotect(stored), std::nullopt); // made with the lost key

    // The right bytes back in place open the old value again.
    WriteBytes(p.keyPath(), original);
    EXPECT_EQ(p.unprotect(stored), "pw");

    // A folder in place of the key is damaged too, and kept aside as well.
    fs::remove(p.keyPath());
    fs::create_directory(p.keyPath());
    EXPECT_EQ(p.unprotect(stored), std::nullopt);
    ASSERT_FALSE(p.protect("pw3").empty());
    EXPECT_TRUE(fs::is_directory(p.keyPath() + ".damaged-1"));
}

TEST(LinuxSecretProtection, DefaultFolderFollowsXdgConfigHome)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/some/config", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(LinuxSecretProtection::DefaultConfigDir(), "/some/config/tilvaro");
    EXPECT_EQ(LinuxSecretProtection().configDir(), "/some/config/tilvaro");
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(LinuxSecretProtection::DefaultConfigDir(), "/home/u/.config/tilvaro");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(LinuxSecretProtection::DefaultConfigDir(), "/home/u/.config/tilvaro");
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(LinuxSecretProtection, SettingsReadLegacyPlainSecretsAndWriteThemProtected)
{
    TempFolder program;
    TempFolder config;
    const std::string digest = PasswordDigest("secret");
    const std::string legacy = EncodeLine(digest, LineTable::UU);
    WriteBytes(program.file("config.ini"),
               "[CUSTOM_CONFIG]\r\nbAutoLogin=1\r\nLoginName=Anna\r\nLoginPassWd=" + legacy +
                   "\r\n[NETCONN]\r\nProxyPwd=hunter2\r\n");
    LinuxSecretProtection secrets(config.file("tilvaro"));
    Settings s = LoadSettings(program.str(), secrets);
    EXPECT_EQ(s.LoginPassWd, digest);
    EXPECT_EQ(s.ProxyPwd, "hunter2");

    ASSERT_TRUE(SaveSettings(program.str(), s, secrets));
    const std::string text = ReadBytes(program.file("config.ini"));
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find(digest), std::string::npos) << text;
    EXPECT_EQ(text.find(legacy), std::string::npos) << text;
    const IniFile ini(program.file("config.ini"));
    EXPECT_TRUE(secrets.isProtected(ini.value("CUSTOM_CONFIG", "LoginPassWd").value_or("")));
    EXPECT_TRUE(secrets.isProtected(ini.value("NETCONN", "ProxyPwd").value_or("")));
    EXPECT_EQ(LoadSettings(program.str(), secrets), s);

    // The same file for a user without the key: no remembered digest, no proxy
    // password, everything else as it was.
    LinuxSecretProtection stranger(config.file("someone-else"));
    const Settings seen = LoadSettings(program.str(), stranger);
    EXPECT_EQ(seen.LoginPassWd, "");
    EXPECT_EQ(seen.ProxyPwd, "");
    EXPECT_TRUE(seen.bAutoLogin);
    EXPECT_EQ(seen.LoginName, "Anna");
}
