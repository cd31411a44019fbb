#include "core/store/DataFile.h"

#include "core/util/AtomicFile.h"
#include "core/util/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <optional>
#include <sodium.h>
#include <span>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace tilvaro {

namespace {

using Kind = DataFileError::Kind;

constexpr uint8_t kMagic[8] = {'T', 'L', 'V', 'D', 'A', 'T', 'A', 0x02};
constexpr size_t kMarkSize = 7; // "TLVDATA" without the version byte
constexpr size_t kSaltOffset = 20;
constexpr size_t kNonceOffset = 36;
constexpr size_t kNonceSize = 12;
constexpr size_t kKeyCheckOffset = 48;
constexpr size_t kKeyCheckSize = 16;
constexpr size_t kHeaderCheckOffset = 64;
constexpr size_t kHeaderCheckSize = 16;
constexpr size_t kHeaderSize = 80;
constexpr size_t kTagSize = 16;

// The fixed text whose keyed hash under the file's key is the key check.
constexpr std::string_view kKeyCheckText = "Tilvaro data file key check";

// Bounds on what a file may ask of the key derivation. The program writes
// 2^15 x 8 x 1 (32 MiB, a tenth of a second); these allow sixty-four times
// the work and eight times the memory, and refuse a file that would have the
// machine swap or spin for minutes before saying the password is wrong.
constexpr uint32_t kMaxLog2N = 20;
constexpr uint64_t kMaxKdfMemory = 256ull << 20;
constexpr uint64_t kMaxKdfWork = 1ull << 24; // N * r * p

std::string systemError(int err)
{
    return std::system_category().message(err);
}

DataFileError ioError(const std::string& what, const std::string& path, int err)
{
    return DataFileError(Kind::Io, what + " " + path + ": " + systemError(err));
}

void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t kdfMemory(const KdfParams& k)
{
    // What the derivation allocates: 128 r p for B and 128 r (N + 2) for V and its scratch.
    const uint64_t n = 1ull << k.log2N;
    return 128ull * k.r * k.p + 128ull * k.r * (n + 2);
}

/// Opens a regular file for reading; its size in size.
Fd openForReading(const std::string& path, size_t& size)
{
    // Non-blocking: a named pipe in the file's place must not hang the program.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int err = errno;
        if (err == ENOENT)
            throw DataFileError(Kind::Missing, "The data file " + path + " does not exist");
        throw ioError("Cannot read", path, err);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw ioError("Cannot read", path, errno);
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxDataFileSize)
        throw DataFileError(
            Kind::NotADataFile,
            OrdinaryFileProblem(path, kMaxDataFileSize).value_or(path + " is not a Tilvaro data file"));
    size = static_cast<size_t>(st.st_size);
    return fd;
}

/// Reads up to size bytes; how many there were.
size_t readInto(int fd, uint8_t* out, size_t size, const std::string& path)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, std::min<size_t>(size - got, 1u << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ioError("Cannot read", path, errno);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

db::Bytes readWholeFile(const std::string& path)
{
    size_t size = 0;
    const Fd fd = openForReading(path, size);
    db::Bytes out(size);
    out.resize(readInto(fd.get(), out.data(), size, path));
    return out;
}

/// Memory from SQLite's allocator, so that a decrypted image can be handed
/// to the database as it is: a large file is then in memory once, not three
/// times (fresh pages are what opening a large file mostly costs).
class SqliteBuffer {
public:
    explicit SqliteBuffer(size_t size) : size_(size)
    {
        p_ = static_cast<uint8_t*>(sqlite3_malloc64(std::max<size_t>(size, 1)));
        if (!p_)
            throw DataFileError(Kind::Io, "Out of memory");
    }
    ~SqliteBuffer()
    {
        if (p_) {
            OPENSSL_cleanse(p_, size_);
            sqlite3_free(p_);
        }
    }
    SqliteBuffer(SqliteBuffer&& other) noexcept : size_(other.size_) { p_ = other.release(); }
    SqliteBuffer(const SqliteBuffer&) = delete;
    SqliteBuffer& operator=(const SqliteBuffer&) = delete;
    uint8_t* data() const { return p_; }
    size_t size() const { return size_; }
    void shrinkTo(size_t size) { size_ = std::min(size, size_); }
    uint8_t* release() { return std::exchange(p_, nullptr); }

private:
    uint8_t* p_ = nullptr;
    size_t size_ = 0;
};

void checkMark(const uint8_t* file, size_t size, const std::string& path);

/// A data file as read for opening: its header apart, and everything after
/// it (the sealed image and its tag) at the start of a buffer from SQLite's
/// allocator, so that the image is decrypted where it lies and handed over
/// as it is: the whole image is never moved or copied.
struct SealedFile {
    SealedFile(Fd file, size_t size) : fileSize(size), fd(std::move(file)) {}
    uint8_t head[kHeaderSize] = {};
    size_t headSize = 0; // how many bytes of the header the file has
    size_t fileSize = 0; // as the file's size said when it was opened
    Fd fd;
    std::optional<SqliteBuffer> body;
    /// The bytes read: the file's size unless it changed under the read.
    size_t size() const { return body ? kHeaderSize + body->size() : headSize; }
};

/// Opens the file and reads its header; the mark is checked, so a foreign
/// file is turned away before memory is taken for all of it.
SealedFile openSealed(const std::string& path)
{
    size_t size = 0;
    Fd fd = openForReading(path, size);
    SealedFile f(std::move(fd), size);
    const ssize_t got = ::pread(f.fd.get(), f.head, sizeof f.head, 0);
    if (got < 0)
        throw ioError("Cannot read", path, errno);
    if (f.fileSize == 0)
        throw DataFileError(Kind::NotADataFile, path + " is empty; it holds no Tilvaro data");
    f.headSize = static_cast<size_t>(got);
    checkMark(f.head, f.headSize, path);
    return f;
}

/// Reads what follows the header into the body buffer.
void readBody(SealedFile& f, const std::string& path)
{
    const size_t want = f.fileSize > kHeaderSize ? f.fileSize - kHeaderSize : 0;
    SqliteBuffer body(want);
    if (::lseek(f.fd.get(), static_cast<off_t>(kHeaderSize), SEEK_SET) < 0)
        throw ioError("Cannot read", path, errno);
    body.shrinkTo(readInto(f.fd.get(), body.data(), want, path));
    f.body.emplace(std::move(body));
    f.fd.reset();
}

fs::path folderOf(const std::string& path)
{
    fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

void writeFileWhole(const std::string& path, const uint8_t* data, size_t size, IfExists ifExists)
{
    try {
        // A new data file is the user's alone.
        WriteFileAtomically(path, std::span<const uint8_t>(data, size), ifExists, 0600);
    } catch (const FileWriteError& e) {
        throw DataFileError(e.exists() ? Kind::Exists : Kind::Io, e.what());
    }
}

class CipherCtx {
public:
    CipherCtx() : ctx_(EVP_CIPHER_CTX_new())
    {
        if (!ctx_)
            throw DataFileError(Kind::Io, "Out of memory");
    }
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx_); }
    CipherCtx(const CipherCtx&) = delete;
    CipherCtx& operator=(const CipherCtx&) = delete;
    EVP_CIPHER_CTX* get() const { return ctx_; }

private:
    EVP_CIPHER_CTX* ctx_;
};

/// The first bytes of HMAC-SHA-256 of the fixed text under the key: tells the
/// right key from a wrong one before the whole file is authenticated, and
/// reveals nothing of the key.
void keyCheck(const DataFileKey& key, uint8_t* out)
{
    uint8_t mac[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const uint8_t*>(kKeyCheckText.data()), kKeyCheckText.size(), mac, &len))
        throw DataFileError(Kind::Io, "Cannot compute the key check");
    std::memcpy(out, mac, kKeyCheckSize);
}

/// The first bytes of SHA-256 of the header before it: a changed parameter,
/// salt, nonce or key check shows as damage, not as a wrong password.
void headerCheck(const uint8_t* header, uint8_t* out)
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(header, kHeaderCheckOffset, digest);
    std::memcpy(out, digest, kHeaderCheckSize);
}

/// The whole file: header, ciphertext of the image, tag.
void seal(std::span<const uint8_t> image, const KdfParams& params, const DataFileSalt& salt,
          const DataFileKey& key, db::Bytes& out)
{
    // The buffer is kept from save to save: touching fresh memory costs more
    // than sealing it.
    out.resize(kHeaderSize + image.size() + kTagSize);
    uint8_t* h = out.data();
    std::memcpy(h, kMagic, sizeof kMagic);
    putU32(h + 8, params.log2N);
    putU32(h + 12, params.r);
    putU32(h + 16, params.p);
    std::memcpy(h + kSaltOffset, salt.data(), salt.size());
    if (RAND_bytes(h + kNonceOffset, static_cast<int>(kNonceSize)) != 1)
        throw DataFileError(Kind::Io, "No random numbers available");
    keyCheck(key, h + kKeyCheckOffset);
    headerCheck(h, h + kHeaderCheckOffset);

    CipherCtx ctx;
    int len = 0;
    bool ok =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), h + kNonceOffset) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, h, static_cast<int>(kHeaderSize)) == 1;
    uint8_t* dst = out.data() + kHeaderSize;
    for (size_t done = 0; ok && done < image.size();) {
        const int chunk = static_cast<int>(std::min<size_t>(image.size() - done, 1u << 30));
        ok = EVP_EncryptUpdate(ctx.get(), dst + done, &len, image.data() + done, chunk) == 1;
        done += static_cast<size_t>(chunk);
    }
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), dst + image.size(), &len) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                             out.data() + out.size() - kTagSize) == 1;
    if (!ok)
        throw DataFileError(Kind::Io, "Cannot encrypt the data file");
}

struct Header {
    KdfParams params;
    DataFileSalt salt{};
};

DataFileError damaged(const std::string& path, const std::string& how)
{
    return DataFileError(Kind::Damaged, "The data file " + path + " is damaged: " + how);
}

/// A file whose first bytes are not the mark but whose header check holds
/// once the mark is put back is a data file with a damaged beginning: the
/// user is pointed to the backups, not told it is some other file.
bool onlyTheMarkIsChanged(const uint8_t* file, size_t size)
{
    if (size < kHeaderSize)
        return false;
    uint8_t header[kHeaderCheckOffset];
    std::memcpy(header, file, sizeof header);
    std::memcpy(header, kMagic, sizeof kMagic);
    uint8_t check[kHeaderCheckSize];
    headerCheck(header, check);
    return CRYPTO_memcmp(check, file + kHeaderCheckOffset, kHeaderCheckSize) == 0;
}

/// Turns away a file that does not begin with the mark: a foreign one, or one
/// whose beginning alone is damaged. `size` is how many of its first bytes
/// `file` holds.
void checkMark(const uint8_t* file, size_t size, const std::string& path)
{
    if (size > 0 && std::memcmp(file, kMagic, std::min(size, kMarkSize)) == 0)
        return;
    if (onlyTheMarkIsChanged(file, size))
        throw damaged(path, "its first bytes are changed");
    throw DataFileError(Kind::NotADataFile, path + " is not a Tilvaro data file");
}

Header readHeader(const uint8_t* file, size_t size, const std::string& path)
{
    checkMark(file, size, path);
    if (size > kMarkSize && file[7] == 1)
        throw DataFileError(Kind::Unsupported,
                            "The data file " + path + " has format version " + std::to_string(file[7]) +
                                ", written before this version of Tilvaro; it cannot be read");
    if (size < kHeaderSize + kTagSize)
        throw damaged(path, "it is cut short");
    uint8_t check[kHeaderCheckSize];
    headerCheck(file, check);
    if (CRYPTO_memcmp(check, file + kHeaderCheckOffset, kHeaderCheckSize) != 0)
        throw damaged(path, "its header does not match its check value");
    if (file[7] != kMagic[7])
        throw DataFileError(Kind::Unsupported, "The data file " + path + " has format version " +
                                                   std::to_string(file[7]) +
                                                   ", which this version of Tilvaro cannot read");
    Header h;
    h.params = {getU32(file + 8), getU32(file + 12), getU32(file + 16)};
    if (auto why = CheckKdfParams(h.params))
        throw DataFileError(Kind::Unsupported, "The data file " + path + " cannot be opened: " + *why);
    std::memcpy(h.salt.data(), file + kSaltOffset, h.salt.size());
    return h;
}

/// Throws WrongKey when the key is not the one the file was sealed with.
void checkKey(const uint8_t* file, const DataFileKey& key, const std::string& path)
{
    uint8_t check[kKeyCheckSize];
    keyCheck(key, check);
    if (CRYPTO_memcmp(check, file + kKeyCheckOffset, kKeyCheckSize) != 0)
        throw DataFileError(Kind::WrongKey, "The password does not open the data file " + path);
}

/// Decrypts the image where it lies, at the start of the body; the image's
/// size. Only a file that is authentic as a whole under the key gets that far.
size_t unsealBody(SealedFile& f, const DataFileKey& key, const std::string& path)
{
    if (!f.body || f.body->size() < kTagSize)
        throw damaged(path, "it is cut short");
    uint8_t* text = f.body->data();
    const size_t imageSize = f.body->size() - kTagSize;
    uint8_t tag[kTagSize];
    std::memcpy(tag, text + imageSize, kTagSize);
    uint8_t nonce[kNonceSize];
    std::memcpy(nonce, f.head + kNonceOffset, kNonceSize);
    CipherCtx ctx;
    int len = 0;
    bool ok =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, f.head, static_cast<int>(kHeaderSize)) == 1;
    for (size_t done = 0; ok && done < imageSize;) {
        const int chunk = static_cast<int>(std::min<size_t>(imageSize - done, 1u << 30));
        ok = EVP_DecryptUpdate(ctx.get(), text + done, &len, text + done, chunk) == 1;
        done += static_cast<size_t>(chunk);
    }
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), text + imageSize, &len) == 1;
    if (!ok) {
        OPENSSL_cleanse(text, imageSize);
        // The key is the right one (its check matched): the content was changed.
        throw damaged(path, "its content does not match its authentication tag");
    }
    return imageSize;
}

/// A database made of the decrypted image, which it takes over.
std::unique_ptr<db::Database> adoptImage(SqliteBuffer& buf, size_t imageSize, const std::string& path)
{
    auto db = std::make_unique<db::Database>();
    if (imageSize == 0)
        return db;
    const size_t alloc = buf.size();
    // From here SQLite owns the buffer, and frees it even when it fails.
    const int rc = sqlite3_deserialize(
        db->handle(), "main", buf.release(), static_cast<sqlite3_int64>(imageSize),
        static_cast<sqlite3_int64>(alloc), SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    try {
        if (rc != SQLITE_OK)
            throw db::DbError(sqlite3_errmsg(db->handle()));
        // Reading the schema proves the image is a database at all.
        (void)db->query("select count(*) from sqlite_master");
    } catch (const db::DbError& e) {
        throw DataFileError(Kind::Damaged,
                            "The data file " + path + " holds no usable database: " + e.what());
    }
    return db;
}

DataFileSalt newSalt()
{
    DataFileSalt salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw DataFileError(Kind::Io, "No random numbers available");
    return salt;
}

// What tells one version of a file from the next: every save renames a new
// file into place, so the inode changes with each of them.
std::array<int64_t, 4> fileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int acquireLock(const std::string& dataPath, std::chrono::milliseconds wait)
{
    const std::string lockPath = DataFileLockPath(dataPath);
    Fd fd(OpenLockFile(lockPath));
    if (fd.get() < 0)
        throw ioError("Cannot open the lock file " + lockPath + " of", dataPath, errno);
    // Polled rather than blocking, so the wait has an end. A restart overlaps
    // the copy that is ending, which lets go within a few seconds.
    constexpr std::chrono::milliseconds step(50);
    auto left = std::max(wait, std::chrono::milliseconds(0));
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            return fd.release();
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw ioError("Cannot lock", dataPath, errno);
        if (left.count() <= 0)
            break;
        const auto nap = std::min(step, left);
        std::this_thread::sleep_for(nap);
        left -= nap;
    }
    throw DataFileError(Kind::InUse, "The data file " + dataPath + " is in use by another copy of Tilvaro");
}

} // namespace

std::optional<std::string> CheckKdfParams(const KdfParams& k)
{
    if (k.log2N < 1 || k.log2N > kMaxLog2N || k.r < 1 || k.p < 1 || k.r > 1024 || k.p > 1024)
        return "unreasonable key parameters (log2 N " + std::to_string(k.log2N) + ", r " +
               std::to_string(k.r) + ", p " + std::to_string(k.p) + ")";
    const uint64_t work = (1ull << k.log2N) * k.r * k.p;
    if (kdfMemory(k) > kMaxKdfMemory || work > kMaxKdfWork)
        return "the key parameters (log2 N " + std::to_string(k.log2N) + ", r " + std::to_string(k.r) +
               ", p " + std::to_string(k.p) + ") ask for more memory or time than allowed";
    return std::nullopt;
}

bool ScryptDerive(std::string_view passphrase, std::span<const uint8_t> salt, const KdfParams& params,
                  std::span<uint8_t> out)
{
    static const bool ready = sodium_init() >= 0;
    if (!ready || params.log2N < 1 || params.log2N > 63 || params.r == 0 || params.p == 0 || out.empty())
        return false;
    return crypto_pwhash_scryptsalsa208sha256_ll(
               reinterpret_cast<const uint8_t*>(passphrase.data()), passphrase.size(), salt.data(),
               salt.size(), uint64_t{1} << params.log2N, params.r, params.p, out.data(), out.size()) == 0;
}

DataFileKey DeriveDataFileKey(const std::string& passphrase, const DataFileSalt& salt,
                              const KdfParams& params)
{
    if (auto why = CheckKdfParams(params))
        throw DataFileError(Kind::Unsupported, "Cannot derive the key: " + *why);
    DataFileKey key{};
    if (!ScryptDerive(passphrase, salt, params, key))
        throw DataFileError(Kind::Io, "Cannot derive the data file's key (out of memory?)");
    return key;
}

std::string DataFileLockPath(const std::string& dataFilePath)
{
    return (folderOf(dataFilePath) / ("." + fs::path(dataFilePath).filename().string() + ".lock")).string();
}

void CopyFileSafely(const std::string& from, const std::string& to, IfExists ifExists)
{
    db::Bytes bytes;
    try {
        bytes = readWholeFile(from);
    } catch (const DataFileError& e) {
        throw DataFileError(e.kind() == Kind::Missing ? Kind::Missing : Kind::Io, e.what());
    }
    writeFileWhole(to, bytes.data(), bytes.size(), ifExists);
}

// ---- DataFile ---------------------------------------------------------------

std::unique_ptr<DataFile> DataFile::open(const std::string& path, const std::string& passphrase,
                                         const DataFileOptions& options)
{
    std::unique_ptr<DataFile> f(new DataFile());
    f->path_ = path;
    f->lockWait_ = options.lockWait;
    std::error_code ec;
    if (!fs::exists(path, ec))
        throw DataFileError(Kind::Missing, "The data file " + path + " does not exist");
    // Read under the lock, so no other writer's save falls between this read
    // and the first save.
    if (options.lock)
        f->lockFd_ = acquireLock(path, options.lockWait);
    f->readIdentity_ = fileIdentity(path); // before the read: a later change shows
    SealedFile file = openSealed(path);
    const Header h = readHeader(file.head, file.headSize < kHeaderSize ? file.headSize : file.fileSize, path);
    f->params_ = h.params;
    f->salt_ = h.salt;
    // The key is derived on a second thread while this one reads the rest of
    // the file: neither needs the other, and for a large file the read (fresh
    // pages for all of it) is a good part of the derivation's time. The key
    // goes straight into its place, so no copy of it is left in freed memory.
    DataFileKey& key = f->key_;
    std::future<void> derived;
    try {
        derived = std::async(std::launch::async, [&key, &passphrase, &h] {
            key = DeriveDataFileKey(passphrase, h.salt, h.params);
        });
    } catch (const std::system_error&) {
        // No thread to spare: one after the other.
    }
    readBody(file, path);
    if (derived.valid())
        derived.get();
    else
        key = DeriveDataFileKey(passphrase, h.salt, h.params);
    checkKey(file.head, f->key_, path);
    const size_t imageSize = unsealBody(file, f->key_, path);
    f->db_ = adoptImage(*file.body, imageSize, path);
    f->installHook();
    if (f->lockFd_ >= 0)
        f->removeLeftovers();
    return f;
}

std::unique_ptr<DataFile> DataFile::create(const std::string& path, const std::string& passphrase,
                                           std::unique_ptr<db::Database> database, IfExists ifExists,
                                           const DataFileOptions& options, KdfParams params)
{
    if (!database)
        throw DataFileError(Kind::Io, "No database to write");
    std::unique_ptr<DataFile> f(new DataFile());
    f->path_ = path;
    f->lockWait_ = options.lockWait;
    f->params_ = params;
    f->salt_ = newSalt();
    f->key_ = DeriveDataFileKey(passphrase, f->salt_, params);
    if (options.lock)
        f->lockFd_ = acquireLock(path, options.lockWait);
    f->db_ = std::move(database);
    f->writeSealed(path, ifExists);
    f->installHook();
    return f;
}

DataFile::~DataFile()
{
    if (db_ && savePending_ && !released_) {
        // The owner was to make the owed save (and say if it failed); one
        // forgotten is still better made than lost.
        try {
            writeSealed(path_, IfExists::Replace);
        } catch (const std::exception&) {
            // Nothing to tell anybody now; the file holds the previous version.
        }
    }
    if (db_)
        db_->setChangeHook({});
    OPENSSL_cleanse(key_.data(), key_.size());
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

void DataFile::installHook()
{
    db_->setChangeHook([this] { onChange(); });
}

void DataFile::writeSealed(const std::string& path, IfExists ifExists) const
{
    // The in-memory database's own buffer, sealed without a plain copy. A
    // database without a single page (nothing ever created in it) is the
    // empty image.
    sqlite3_int64 size = 0;
    const unsigned char* own = sqlite3_serialize(db_->handle(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (own || size == 0) {
        seal(std::span<const uint8_t>(own, own ? static_cast<size_t>(size) : 0), params_, salt_, key_,
             sealBuffer_);
    } else {
        db::Bytes image = db_->image();
        seal(image, params_, salt_, key_, sealBuffer_);
        OPENSSL_cleanse(image.data(), image.size());
    }
    writeFileWhole(path, sealBuffer_.data(), sealBuffer_.size(), ifExists);
}

void DataFile::save()
{
    if (released_)
        throw DataFileError(Kind::InUse, "The data file " + path_ + " is closed; nothing was written");
    try {
        writeSealed(path_, IfExists::Replace);
        inSync_ = true;
        savePending_ = false;
    } catch (...) {
        inSync_ = false;
        throw;
    }
}

void DataFile::setSaveScheduler(std::function<void()> schedule)
{
    saveScheduler_ = std::move(schedule);
    saveScheduled_ = false;
    if (!saveScheduler_)
        flushPendingSave();
    else if (savePending_) {
        saveScheduled_ = true;
        saveScheduler_();
    }
}

void DataFile::flushPendingSave()
{
    saveScheduled_ = false;
    if (!savePending_)
        return;
    savePending_ = false;
    if (released_) {
        // release() makes the owed save first; a change after it failed then.
        inSync_ = false;
        throw DataFileError(Kind::InUse,
                            "The data file " + path_ + " is closed; the changes were not stored");
    }
    saveOrGoBack();
}

void DataFile::lock(std::chrono::milliseconds wait)
{
    if (lockFd_ >= 0)
        return;
    Fd held(acquireLock(path_, wait));
    const auto now = fileIdentity(path_);
    if (now != readIdentity_ || now == std::array<int64_t, 4>{}) {
        reloadFromDisk();
        readIdentity_ = now;
    }
    lockFd_ = held.release();
    lockWait_ = wait;
    released_ = false;
    removeLeftovers();
}

void DataFile::removeLeftovers() const
{
    // Only the lock's holder writes the file, so no save is under way: what
    // is left are the temporary files of saves that were cut off, whole
    // earlier versions that would still open with the key they had then.
    RemoveStaleTemporaries(path_);
    // So is a restore's transient copy beside the file: the restore holds
    // this lock while it writes one.
    const fs::path transient = RestoreTransientPath(path_);
    struct stat st {};
    if (::lstat(transient.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(transient.c_str());
    // An account's file in Data/ shares the folder with Data/~tmp, the file a
    // restore replaced; a restore cut off while copying it leaves a temporary
    // copy that may be sealed under a password given up since. Such copies are
    // made under the lock of Data/: when another holds it, one may be under
    // way, and they are left for the next time.
    if (fs::path(path_).extension() != ".qvdat")
        return;
    const fs::path folder = fs::path(path_).parent_path();
    // Every copy of ~tmp takes that lock first, so without its lock file
    // there is no such copy, and no lock file is made in a folder that has none.
    struct stat lockStat {};
    if (::lstat((folder / ".accounts.lock").c_str(), &lockStat) != 0)
        return;
    try {
        const FileLock accounts((folder / ".accounts.lock").string(), 0);
        if (accounts.held())
            RemoveStaleTemporaries((folder / "~tmp").string());
    } catch (const FileWriteError&) {
        // No lock file can be made here: nothing is removed.
    }
}

std::string RestoreTransientPath(const std::string& dataPath)
{
    const fs::path p(dataPath);
    return (p.parent_path() / (p.stem().string() + ".~tmpbak")).string();
}

void DataFile::release()
{
    // Whoever copies or replaces the file now gets every change made so far.
    flushPendingSave();
    released_ = true;
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

void DataFile::reloadFromDisk()
{
    SealedFile file = openSealed(path_);
    readBody(file, path_);
    const Header h = readHeader(file.head, file.size(), path_);
    if (h.salt != salt_ || !(h.params == params_))
        throw DataFileError(Kind::WrongKey, "The data file " + path_ + " was changed by someone else");
    checkKey(file.head, key_, path_);
    const size_t imageSize = unsealBody(file, key_, path_);
    if (imageSize == 0) {
        try {
            db_->clear();
        } catch (const db::DbError&) {
            throw DataFileError(Kind::Io, "Cannot reload the data file " + path_);
        }
        return;
    }
    db::Bytes image(file.body->data(), file.body->data() + imageSize);
    try {
        db_->replaceImage(image);
    } catch (const db::DbError& e) {
        OPENSSL_cleanse(image.data(), image.size());
        throw DataFileError(Kind::Damaged,
                            "The data file " + path_ + " holds no usable database: " + e.what());
    }
    OPENSSL_cleanse(image.data(), image.size());
}

void DataFile::onChange()
{
    if (hookPaused_)
        return;
    if (released_) {
        inSync_ = false;
        throw DataFileError(Kind::InUse, "The data file " + path_ + " is closed; the change was not stored");
    }
    if (saveScheduler_) {
        savePending_ = true;
        if (!saveScheduled_) {
            saveScheduled_ = true;
            saveScheduler_();
        }
        return;
    }
    saveOrGoBack();
}

void DataFile::saveOrGoBack()
{
    try {
        writeSealed(path_, IfExists::Replace);
        inSync_ = true;
    } catch (const std::exception& e) {
        const auto* dfe = dynamic_cast<const DataFileError*>(&e);
        const Kind kind = dfe ? dfe->kind() : Kind::Io;
        // The file still holds the previous version. Take memory back to it,
        // so nothing shows a change that is not stored.
        std::string what = e.what();
        try {
            reloadFromDisk();
            inSync_ = true;
            what += ". The change was not stored.";
        } catch (const std::exception& again) {
            inSync_ = false;
            what += ". The change is not stored, and the stored data could not be read back: ";
            what += again.what();
        }
        throw DataFileError(kind, what);
    }
}

void DataFile::rekey(const std::string& newPassphrase, const std::function<void(db::Database&)>& alongWith,
                     KdfParams params)
{
    const DataFileSalt salt = newSalt();
    DataFileKey key = DeriveDataFileKey(newPassphrase, salt, params);
    if (alongWith) {
        hookPaused_ = true;
        try {
            db::Database::Batch batch(*db_);
            alongWith(*db_);
            batch.commit();
        } catch (...) {
            hookPaused_ = false;
            OPENSSL_cleanse(key.data(), key.size());
            throw;
        }
        hookPaused_ = false;
    }
    const KdfParams oldParams = params_;
    const DataFileSalt oldSalt = salt_;
    const DataFileKey oldKey = key_;
    params_ = params;
    salt_ = salt;
    key_ = key;
    OPENSSL_cleanse(key.data(), key.size());
    try {
        writeSealed(path_, IfExists::Replace);
        inSync_ = true;
        savePending_ = false;
        if (lockFd_ >= 0)
            removeLeftovers();
    } catch (const DataFileError& e) {
        params_ = oldParams;
        salt_ = oldSalt;
        key_ = oldKey;
        if (alongWith) {
            try {
                reloadFromDisk();
            } catch (const std::exception&) {
                inSync_ = false;
            }
        }
        throw;
    }
}

void DataFile::saveAs(const std::string& newPath, IfExists ifExists)
{
    std::error_code ec;
    const bool sameFile = fs::equivalent(newPath, path_, ec);
    Fd newLock(lockFd_ >= 0 && !sameFile ? acquireLock(newPath, lockWait_) : -1);
    writeSealed(newPath, ifExists);
    if (newLock.get() >= 0) {
        ::close(lockFd_);
        lockFd_ = newLock.release();
    }
    path_ = newPath;
    inSync_ = true;
    savePending_ = false;
}

void DataFile::compact()
{
    // The vacuum is a change like any other: the change hook saves it, now.
    db_->vacuum();
    flushPendingSave();
}

namespace {

// The header's own bytes checked, and the file's size for its length.
Header readContainerHeader(const std::string& path, size_t& size)
{
    const Fd fd = openForReading(path, size);
    uint8_t head[kHeaderSize];
    const ssize_t got = ::pread(fd.get(), head, sizeof head, 0);
    if (got < 0)
        throw ioError("Cannot read", path, errno);
    const size_t have = static_cast<size_t>(got);
    return readHeader(head, have < kHeaderSize ? have : size, path);
}

} // namespace

DataFileSalt ReadDataFileSalt(const std::string& path)
{
    size_t size = 0;
    return readContainerHeader(path, size).salt;
}

void CheckDataFileContainer(const std::string& path)
{
    size_t size = 0;
    (void)readContainerHeader(path, size);
    // SQLite's images are whole pages of at least 512 bytes: a file cut
    // anywhere else cannot be one.
    if ((size - kHeaderSize - kTagSize) % 512 != 0)
        throw DataFileError(Kind::Damaged, "The data file " + path + " is damaged: it is cut short");
}

} // namespace tilvaro
