#include "core/store/Scrypt.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tilvaro {

namespace {

// Position i of a block holds word (5 i) mod 16: each quarter of a block is
// then one diagonal of Salsa20's 4x4 state, which lets SIMD code mix whole
// rows at a time.
constexpr unsigned wordAt(unsigned position)
{
    return (position * 5) % 16;
}

inline uint32_t loadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void storeLe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

#if defined(__SSE2__)

// The Salsa20/8 double round on the four diagonals; ROTL is the only
// instruction the kinds of processor do differently.
#define TILVARO_SALSA_XOR(ROTL)                                                                              \
    Vec x0 = b[0] = _mm_xor_si128(b[0], x[0]);                                                               \
    Vec x1 = b[1] = _mm_xor_si128(b[1], x[1]);                                                               \
    Vec x2 = b[2] = _mm_xor_si128(b[2], x[2]);                                                               \
    Vec x3 = b[3] = _mm_xor_si128(b[3], x[3]);                                                               \
    for (int i = 0; i < 8; i += 2) {                                                                         \
        x1 = _mm_xor_si128(x1, ROTL(_mm_add_epi32(x0, x3), 7));                                              \
        x2 = _mm_xor_si128(x2, ROTL(_mm_add_epi32(x1, x0), 9));                                              \
        x3 = _mm_xor_si128(x3, ROTL(_mm_add_epi32(x2, x1), 13));                                             \
        x0 = _mm_xor_si128(x0, ROTL(_mm_add_epi32(x3, x2), 18));                                             \
        x1 = _mm_shuffle_epi32(x1, 0x93);                                                                    \
        x2 = _mm_shuffle_epi32(x2, 0x4E);                                                                    \
        x3 = _mm_shuffle_epi32(x3, 0x39);                                                                    \
        x3 = _mm_xor_si128(x3, ROTL(_mm_add_epi32(x0, x1), 7));                                              \
        x2 = _mm_xor_si128(x2, ROTL(_mm_add_epi32(x3, x0), 9));                                              \
        x1 = _mm_xor_si128(x1, ROTL(_mm_add_epi32(x2, x3), 13));                                             \
        x0 = _mm_xor_si128(x0, ROTL(_mm_add_epi32(x1, x2), 18));                                             \
        x1 = _mm_shuffle_epi32(x1, 0x39);                                                                    \
        x2 = _mm_shuffle_epi32(x2, 0x4E);                                                                    \
        x3 = _mm_shuffle_epi32(x3, 0x93);                                                                    \
    }                                                                                                        \
    b[0] = _mm_add_epi32(b[0], x0);                                                                          \
    b[1] = _mm_add_epi32(b[1], x1);                                                                          \
    b[2] = _mm_add_epi32(b[2], x2);                                                                          \
    b[3] = _mm_add_epi32(b[3], x3);

#define TILVARO_VEC_HELPERS                                                                                  \
    inline void xorInto(Vec* t, const Vec* a, const Vec* b)                                                  \
    {                                                                                                        \
        for (int k = 0; k < 4; ++k)                                                                          \
            t[k] = _mm_xor_si128(a[k], b[k]);                                                                \
    }                                                                                                        \
    inline void copyBlock(Vec* to, const Vec* from)                                                          \
    {                                                                                                        \
        for (int k = 0; k < 4; ++k)                                                                          \
            to[k] = from[k];                                                                                 \
    }

namespace sse2 {

using Vec = __m128i;

inline Vec rotl(Vec v, int n)
{
    return _mm_or_si128(_mm_slli_epi32(v, n), _mm_srli_epi32(v, 32 - n));
}

[[gnu::always_inline]] inline void salsaXor(Vec* b, const Vec* x){TILVARO_SALSA_XOR(rotl)}

TILVARO_VEC_HELPERS

#include "core/store/ScryptMix.inc"

} // namespace sse2

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TILVARO_SCRYPT_AVX512 1
// AVX-512 rotates in one instruction instead of three, which shortens the
// chain of dependent steps that Salsa20 is by a quarter. Built for it here
// and chosen at run time.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl")
namespace avx512 {

using Vec = __m128i;

[[gnu::always_inline]] inline void salsaXor(Vec* b, const Vec* x){TILVARO_SALSA_XOR(_mm_rol_epi32)}

TILVARO_VEC_HELPERS

#include "core/store/ScryptMix.inc"

} // namespace avx512
#pragma GCC pop_options
#endif

#undef TILVARO_SALSA_XOR
#undef TILVARO_VEC_HELPERS

#else

namespace portable {

// clang-format off

struct Vec {
    uint32_t w[4];
};

inline uint32_t rotl32(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// The portable form works on the plain word order; blocks are still kept in
// the diagonal order so both forms share the rest of the code.
[[gnu::always_inline]] inline void salsaXor(Vec* b, const Vec* x)
{
    uint32_t* bw = reinterpret_cast<uint32_t*>(b);
    const uint32_t* xw = reinterpret_cast<const uint32_t*>(x);
    uint32_t in[16], s[16];
    for (unsigned pos = 0; pos < 16; ++pos) {
        bw[pos] ^= xw[pos];
        in[wordAt(pos)] = bw[pos];
    }
    std::memcpy(s, in, sizeof s);
    for (int i = 0; i < 8; i += 2) {
        s[4] ^= rotl32(s[0] + s[12], 7);   s[8] ^= rotl32(s[4] + s[0], 9);
        s[12] ^= rotl32(s[8] + s[4], 13);  s[0] ^= rotl32(s[12] + s[8], 18);
        s[9] ^= rotl32(s[5] + s[1], 7);    s[13] ^= rotl32(s[9] + s[5], 9);
        s[1] ^= rotl32(s[13] + s[9], 13);  s[5] ^= rotl32(s[1] + s[13], 18);
        s[14] ^= rotl32(s[10] + s[6], 7);  s[2] ^= rotl32(s[14] + s[10], 9);
        s[6] ^= rotl32(s[2] + s[14], 13);  s[10] ^= rotl32(s[6] + s[2], 18);
        s[3] ^= rotl32(s[15] + s[11], 7);  s[7] ^= rotl32(s[3] + s[15], 9);
        s[11] ^= rotl32(s[7] + s[3], 13);  s[15] ^= rotl32(s[11] + s[7], 18);
        s[1] ^= rotl32(s[0] + s[3], 7);    s[2] ^= rotl32(s[1] + s[0], 9);
        s[3] ^= rotl32(s[2] + s[1], 13);   s[0] ^= rotl32(s[3] + s[2], 18);
        s[6] ^= rotl32(s[5] + s[4], 7);    s[7] ^= rotl32(s[6] + s[5], 9);
        s[4] ^= rotl32(s[7] + s[6], 13);   s[5] ^= rotl32(s[4] + s[7], 18);
        s[11] ^= rotl32(s[10] + s[9], 7);  s[8] ^= rotl32(s[11] + s[10], 9);
        s[9] ^= rotl32(s[8] + s[11], 13);  s[10] ^= rotl32(s[9] + s[8], 18);
        s[12] ^= rotl32(s[15] + s[14], 7); s[13] ^= rotl32(s[12] + s[15], 9);
        s[14] ^= rotl32(s[13] + s[12], 13); s[15] ^= rotl32(s[14] + s[13], 18);
    }
    for (unsigned pos = 0; pos < 16; ++pos)
        bw[pos] = in[wordAt(pos)] + s[wordAt(pos)];
}

inline void xorInto(Vec* t, const Vec* a, const Vec* b)
{
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            t[k].w[j] = a[k].w[j] ^ b[k].w[j];
}

inline void copyBlock(Vec* to, const Vec* from) { std::memcpy(to, from, 64); }

// clang-format on

#include "core/store/ScryptMix.inc"

} // namespace portable

#endif

// The large table, from the system directly so it is handed back at once and
// never lingers in the allocator (the system clears pages before it gives
// them to anyone else, so it needs no wiping of its own). It is placed on
// 2 MiB boundaries and offered huge pages: the second half of scrypt reads
// it at random, and with small pages the address translations and the 8,192
// page faults of 32 MiB cost almost as much as the mixing.
class WorkMemory {
public:
    explicit WorkMemory(size_t bytes) : bytes_(bytes)
    {
        if (bytes > std::numeric_limits<size_t>::max() - kHuge)
            return;
        const bool large = bytes >= kHuge;
        length_ = large ? bytes + kHuge : bytes;
        void* p = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
        mapping_ = p;
        auto at = reinterpret_cast<uintptr_t>(p);
        if (large) {
            at = (at + kHuge - 1) & ~(kHuge - 1);
#ifdef MADV_HUGEPAGE
            ::madvise(reinterpret_cast<void*>(at), bytes, MADV_HUGEPAGE); // only advice
#endif
        }
        base_ = reinterpret_cast<void*>(at);
    }
    ~WorkMemory()
    {
        stop_.store(true, std::memory_order_relaxed);
        if (populator_.joinable())
            populator_.join();
        if (mapping_)
            ::munmap(mapping_, length_);
    }
    WorkMemory(const WorkMemory&) = delete;
    WorkMemory& operator=(const WorkMemory&) = delete;
    void* get() const
    {
        return base_;
    }

    // The system clears every new page before handing it over, which is a
    // third of the derivation's time. The mixing fills the table from its
    // start; a second thread asks for the pages from the end meanwhile, so on
    // a computer with two cores the clearing runs beside the mixing. Asking
    // leaves a page's content alone, so the two never disturb each other.
    void populateFromTheEnd()
    {
#ifdef MADV_POPULATE_WRITE
        if (!base_ || bytes_ < 4 * kHuge || std::thread::hardware_concurrency() < 2)
            return;
        try {
            populator_ = std::thread([this] {
                auto* base = static_cast<uint8_t*>(base_);
                for (size_t end = bytes_; end > kHuge && !stop_.load(std::memory_order_relaxed);
                     end -= kHuge) {
                    const size_t start = end - kHuge;
                    if (::madvise(base + start, kHuge, MADV_POPULATE_WRITE) != 0)
                        return; // an older system: the mixing faults the pages in itself
                }
            });
        } catch (const std::system_error&) {
            // No thread to spare: the mixing faults the pages in itself.
        }
#endif
    }

private:
    static constexpr size_t kHuge = size_t{2} << 20;
    size_t bytes_;
    size_t length_ = 0;
    void* mapping_ = nullptr;
    void* base_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread populator_;
};

} // namespace

bool ScryptWith(ScryptMixer mixer, std::string_view passphrase, std::span<const uint8_t> salt, unsigned log2N,
                uint32_t r, uint32_t p, std::span<uint8_t> out)
{
    if (log2N < 1 || log2N > 63 || r == 0 || p == 0 || out.empty())
        return false;
    const uint64_t n = 1ull << log2N;
    constexpr uint64_t kMax = std::numeric_limits<size_t>::max() / 2;
    if (r > kMax / 128 / p || n > kMax / 128 / r)
        return false;
    if (passphrase.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        salt.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        out.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;
    if (mixer == ScryptMixer::Best)
        mixer = BestScryptMixer();
    if (std::ranges::find(AvailableScryptMixers(), mixer) == AvailableScryptMixers().end())
        return false;

    const size_t blockBytes = 128 * size_t{r};
    std::vector<uint8_t> b(blockBytes * p);
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                          static_cast<int>(salt.size()), 1, EVP_sha256(), static_cast<int>(b.size()),
                          b.data()) != 1)
        return false;

    // Vec is a quarter block (16 bytes) in every mixer.
    WorkMemory v(blockBytes * n);
    v.populateFromTheEnd();
    const size_t xyBytes = 2 * blockBytes; // a multiple of 64
    std::unique_ptr<void, void (*)(void*)> xy(std::aligned_alloc(64, xyBytes), std::free);
    bool ok = v.get() && xy;
    if (ok) {
        for (uint32_t i = 0; i < p; ++i) {
            uint8_t* block = b.data() + blockBytes * i;
            switch (mixer) {
#if defined(__SSE2__)
            case ScryptMixer::Sse2: {
                auto* x = static_cast<sse2::Vec*>(xy.get());
                sse2::roMix(block, r, n, static_cast<sse2::Vec*>(v.get()), x, x + 8 * size_t{r});
                break;
            }
#if defined(TILVARO_SCRYPT_AVX512)
            case ScryptMixer::Avx512: {
                auto* x = static_cast<avx512::Vec*>(xy.get());
                avx512::roMix(block, r, n, static_cast<avx512::Vec*>(v.get()), x, x + 8 * size_t{r});
                break;
            }
#endif
#else
            case ScryptMixer::Portable: {
                auto* x = static_cast<portable::Vec*>(xy.get());
                portable::roMix(block, r, n, static_cast<portable::Vec*>(v.get()), x, x + 8 * size_t{r});
                break;
            }
#endif
            default:
                ok = false;
            }
        }
        if (ok)
            ok = PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), b.data(),
                                   static_cast<int>(b.size()), 1, EVP_sha256(), static_cast<int>(out.size()),
                                   out.data()) == 1;
        OPENSSL_cleanse(xy.get(), xyBytes);
    }
    OPENSSL_cleanse(b.data(), b.size());
    return ok;
}

const std::vector<ScryptMixer>& AvailableScryptMixers()
{
    static const std::vector<ScryptMixer> mixers = [] {
        std::vector<ScryptMixer> m;
#if defined(__SSE2__)
        m.push_back(ScryptMixer::Sse2);
#if defined(TILVARO_SCRYPT_AVX512)
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
            m.push_back(ScryptMixer::Avx512);
#endif
#else
        m.push_back(ScryptMixer::Portable);
#endif
        return m;
    }();
    return mixers;
}

ScryptMixer BestScryptMixer()
{
    return AvailableScryptMixers().back();
}

bool Scrypt(std::string_view passphrase, std::span<const uint8_t> salt, unsigned log2N, uint32_t r,
            uint32_t p, std::span<uint8_t> out)
{
    return ScryptWith(ScryptMixer::Best, passphrase, salt, log2N, r, p, out);
}

} // namespace tilvaro
