/*
 * Turns plain text into marked, encrypted text and back. protect() reads the key, makes one when
 * there is none it can use, then seals the text and encodes it in base64; unprotect() takes the
 * reverse path but never makes a key. The key is read from its file on each call and held in a
 * KeyBuffer, so the object itself keeps only the folder. A failure at any step gives an empty
 * string from protect() and no value from unprotect().
 */
#include "platform/LinuxSecretProtection.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tilvaro::platform {

namespace {

// The key size doubles as the exact length demanded of the key file. Nonce and tag size fix the
// layout of stored text, so changing either makes values already stored unreadable.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as a 24-bit number and writes four 6-bit digits, with '=' for the
// missing bytes of the last group. "Man" gives "TWFu", and "M" alone gives "TQ==".
std::string base64Encode(const std::string& in)
{
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        const size_t n = std::min<size_t>(3, in.size() - i);
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << 16;
        if (n > 1)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(in[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
        out += n > 2 ? kBase64[v & 63] : '=';
    }
    return out;
}

// Gives -1 for characters outside the alphabet, '=' among them, which is how the decoder refuses
// padding in a wrong place.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Strict: whole groups of four, padding only at the end.
std::optional<std::string> base64Decode(std::string_view in)
{
    if (in.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        const bool last = i + 4 == in.size();
        int pad = 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = in[i + k];
            int d;
            // Padding counts as a zero digit so that the shifts stay in step. It is taken only in
            // the last two places of the last group; in "TQ=A" the 'A' is refused because pad is
            // already 1.
            if (c == '=' && last && k >= 2) {
                d = 0;
                ++pad;
            } else {
                if (pad > 0)
                    return std::nullopt;
                d = base64Value(c);
                if (d < 0)
                    return std::nullopt;
            }
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // "TQ==" gives v = 0x4D0000 with pad 2, so only the byte 0x4D is written.
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Wipes the key when it goes out of scope.
struct KeyBuffer {
    std::string bytes;
    ~KeyBuffer()
    {
        // Wipes size() bytes, so bytes must not be shortened while it still holds a key.
        if (!bytes.empty())
            OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

const unsigned char* u8(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* u8(std::string& s)
{
    return reinterpret_cast<unsigned char*>(s.data());
}

// Returns nonce, ciphertext and tag in one string. The aad is authenticated but not included, so
// unseal needs the very same aad.
std::optional<std::string> seal(const std::string& key, const std::string& plain, const std::string& aad)
{
    // Each call draws a new nonce, because GCM loses its protection when a nonce is used twice
    // under one key.
    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(u8(nonce), static_cast<int>(kNonceSize)) != 1)
        return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new());
    std::string out(plain.size() + 16, '\0');
    std::string tag(kTagSize, '\0');
    int len = 0;
    int fin = 0;
    // The order matters: the nonce length is set before key and nonce are given, the aad goes in
    // (with a null output) before the plain text, and the tag can be fetched only after the final
    // step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u8(key), u8(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, u8(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u8(out), &len, u8(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), u8(out) + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), u8(tag)) != 1)
        return std::nullopt;
    // GCM output is as long as its input; this drops the spare 16 bytes.
    out.resize(static_cast<size_t>(len + fin));
    return nonce + out + tag;
}

std::optional<std::string> unseal(const std::string& key, const std::string& sealed, const std::string& aad)
{
    // Without this check the size computed for body would wrap below zero. Exactly 28 bytes is
    // accepted and means an empty body.
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const std::string nonce = sealed.substr(0, kNonceSize);
    const std::string body = sealed.substr(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    std::string tag = sealed.substr(sealed.size() - kTagSize);
    Ctx ctx(EVP_CIPHER_CTX_new());
    std::string out(body.size() + 16, '\0');
    int len = 0;
    int fin = 0;
    // The tag has to be set before the final step, which compares it. Until that step succeeds,
    // the bytes in out are not authenticated.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u8(key), u8(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, u8(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u8(out), &len, u8(body), static_cast<int>(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), u8(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u8(out) + len, &fin) != 1) {
        // Text that failed the check is wiped and never handed to the caller.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(len + fin));
    return out;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Creates every missing folder of the path with mode 0700: the folders of a
// user's configuration are the user's alone.
bool makeFolders(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Parents come first: for /home/u/.config/tilvaro the call for /home/u/.config runs before
    // this mkdir. The test slash > 0 ends the recursion below the root.
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    // EEXIST covers a folder that another process made after the stat above.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Flushes the folder itself, so that a newly linked name survives a crash. Failure is not
// reported.
void syncFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

LinuxSecretProtection::LinuxSecretProtection(std::string configDir)
    : dir_(configDir.empty() ? DefaultConfigDir() : std::move(configDir))
{
    // "/a//" becomes "/a", while a lone "/" stays.
    while (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
}

std::string LinuxSecretProtection::DefaultConfigDir()
{
    const std::string xdg = env("XDG_CONFIG_HOME");
    // XDG base directories must be absolute; a relative XDG_CONFIG_HOME is ignored.
    if (!xdg.empty() && xdg.front() == '/')
        return xdg + "/tilvaro";
    return env("HOME") + "/.config/tilvaro";
}

std::string LinuxSecretProtection::keyPath() const
{
    return dir_ + "/" + kKeyFileName;
}

LinuxSecretProtection::KeyState LinuxSecretProtection::readKey(std::string& key) const
{
    // A symbolic link is not followed; like every open error but a missing file, it counts as
    // Damaged.
    const int fd = ::open(keyPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Damaged;
    struct stat st {};
    KeyState state = KeyState::Damaged;
    // Checks the opened descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size == static_cast<off_t>(kKeySize)) {
        // A key someone made readable to others is put back to the user alone.
        if ((st.st_mode & 077) != 0)
            ::fchmod(fd, 0600);
        key.assign(kKeySize, '\0');
        size_t got = 0;
        // read may deliver fewer bytes than asked for, so it is repeated until the key is full,
        // the file ends or an error other than EINTR occurs.
        while (got < kKeySize) {
            const ssize_t n = ::read(fd, key.data() + got, kKeySize - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got == kKeySize) {
            state = KeyState::Ok;
        } else {
            // An incomplete key is wiped and the caller's string left empty.
            OPENSSL_cleanse(key.data(), key.size());
            key.clear();
        }
    }
    ::close(fd);
    return state;
}

bool LinuxSecretProtection::createKey(std::string& key)
{
    if (!makeFolders(dir_))
        return false;
    KeyBuffer fresh;
    fresh.bytes.assign(kKeySize, '\0');
    if (RAND_bytes(u8(fresh.bytes), static_cast<int>(kKeySize)) != 1)
        return false;
    // Written whole under a temporary name and linked into place, so no one
    // ever reads half a key, and a key another process made first wins.
    const std::string tmp = keyPath() + ".tmp-" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    // O_EXCL demands a free name, which is why a leftover of the same name is unlinked first.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, fresh.bytes.data(), kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // link fails when the key file already exists, where rename would replace it and make values
    // sealed with that key unreadable.
    const bool linked = written && closed && ::link(tmp.c_str(), keyPath().c_str()) == 0;
    // Saved at once, because the unlink that follows may change errno.
    const int linkErr = errno;
    ::unlink(tmp.c_str());
    if (linked) {
        syncFolder(dir_);
        key = fresh.bytes;
        return true;
    }
    // Another process made its key first: the fresh one is dropped and the existing one read, so
    // both seal with the same key.
    if (written && closed && linkErr == EEXIST)
        return readKey(key) == KeyState::Ok;
    return false;
}

std::string LinuxSecretProtection::protect(const std::string& plain)
{
    KeyBuffer key;
    switch (readKey(key.bytes)) {
    case KeyState::Ok:
        break;
    case KeyState::Damaged: {
        // Keep the damaged key for whoever wants to look at it; values made
        // with it cannot be opened any more either way.
        std::string aside = keyPath() + ".damaged";
        struct stat st {};
        // Looks for a free name: .damaged, then .damaged-1, .damaged-2 and so on, with a bound on
        // the search.
        for (int n = 1; ::lstat(aside.c_str(), &st) == 0 && n < 100; ++n)
            aside = keyPath() + ".damaged-" + std::to_string(n);
        if (::rename(keyPath().c_str(), aside.c_str()) != 0)
            return {};
        [[fallthrough]];
    }
    case KeyState::Missing:
        if (!createKey(key.bytes))
            return {};
        break;
    }
    // With the marker as aad, the tag covers it too. Five plain bytes become 12 + 5 + 16 = 33
    // sealed bytes, 44 base64 characters and 49 with the marker.
    const auto sealed = seal(key.bytes, plain, kMarker);
    if (!sealed)
        return {};
    return kMarker + base64Encode(*sealed);
}

std::optional<std::string> LinuxSecretProtection::unprotect(const std::string& stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    const auto sealed = base64Decode(std::string_view(stored).substr(std::string_view(kMarker).size()));
    if (!sealed)
        return std::nullopt;
    KeyBuffer key;
    // A damaged key file stays where it is here; only protect() moves it aside.
    if (readKey(key.bytes) != KeyState::Ok)
        return std::nullopt;
    return unseal(key.bytes, *sealed, kMarker);
}

bool LinuxSecretProtection::isProtected(const std::string& stored) const
{
    // Tests the prefix only, so true does not promise that unprotect() can open the text.
    return stored.rfind(kMarker, 0) == 0;
}

} // namespace tilvaro::platform
