// The key derivation against RFC 7914's vectors and against OpenSSL's scrypt
// over many shapes of input; the same file also builds with the portable
// (non-SSE2) mixing, so both forms are held to the same results.
#include "core/store/Scrypt.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <random>
#include <string>
#include <vector>

namespace {

using tilvaro::AvailableScryptMixers;
using tilvaro::Scrypt;
using tilvaro::ScryptMixer;
using tilvaro::ScryptWith;

std::vector<uint8_t> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::string hex(const std::vector<uint8_t>& b)
{
    std::string out;
    // Room for two digits and the terminating zero that snprintf writes.
    char two[3];
    for (uint8_t c : b) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

struct Vector {
    const char* passphrase;
    const char* salt;
    // The exponent, not N itself: 10 means N = 1024 and 14 means N = 16384.
    unsigned log2N;
    uint32_t r, p;
    const char* expected;
};

TEST(Scrypt, Rfc7914Vectors)
{
    const Vector vectors[] = {
        {"", "", 4, 1, 1,
         "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
         "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906"},
        {"password", "NaCl", 10, 8, 16,
         "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
         "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"},
        {"pleaseletmein", "SodiumChloride", 14, 8, 1,
         "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
         "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887"},
    };
    for (ScryptMixer mixer : AvailableScryptMixers())
        for (const Vector& v : vectors) {
            std::vector<uint8_t> out(64);
            const auto salt = bytesOf(v.salt);
            // A refusal ends the test here, since out would hold no derived key worth comparing.
            ASSERT_TRUE(ScryptWith(mixer, v.passphrase, salt, v.log2N, v.r, v.p, out)) << v.passphrase;
            EXPECT_EQ(hex(out), v.expected) << v.passphrase << " mixer " << static_cast<int>(mixer);
        }
}

TEST(Scrypt, AgreesWithOpenSslOverManyShapes)
{
    // The fixed seed and plain remainders, with no library distribution in between, give the same
    // 40 cases on every platform, so a failure can be repeated.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 40; ++round) {
        // N runs from 2 to 512, r from 1 to 6 and p from 1 to 3. The largest table is 128 * 512 *
        // 6 bytes, or 384 KiB, which keeps the rounds quick.
        const unsigned log2N = 1 + rng() % 9;
        const uint32_t r = 1 + rng() % 6;
        const uint32_t p = 1 + rng() % 3;
        // Lengths 0 to 79 fall on both sides of SHA-256's 64-byte block; HMAC hashes a longer key
        // before using it. The random bytes may include zeros, so the size has to travel with the
        // data.
        std::string pass(rng() % 80, '\0');
        for (char& c : pass)
            c = static_cast<char>(rng());
        std::vector<uint8_t> salt(rng() % 40);
        for (uint8_t& c : salt)
            c = static_cast<uint8_t>(rng());
        // Lengths 1 to 100 cover part of one 32-byte PBKDF2 block up to four blocks with the last
        // cut short. theirs takes its size from ours, so the order of the two matters.
        std::vector<uint8_t> ours(1 + rng() % 100), theirs(ours.size());
        ASSERT_EQ(EVP_PBE_scrypt(pass.data(), pass.size(), salt.data(), salt.size(), 1ull << log2N, r, p, 0,
                                 theirs.data(), theirs.size()),
                  1);
        for (ScryptMixer mixer : AvailableScryptMixers()) {
            ASSERT_TRUE(ScryptWith(mixer, pass, salt, log2N, r, p, ours));
            EXPECT_EQ(hex(ours), hex(theirs))
                << "log2N " << log2N << " r " << r << " p " << p << " mixer " << static_cast<int>(mixer);
        }
    }
}

TEST(Scrypt, ImpossibleParametersAreRefused)
{
    std::vector<uint8_t> out(32);
    const std::vector<uint8_t> salt = bytesOf("salt");
    // log2N = 0 would mean N = 1, while scrypt needs N above 1; 64 in the next call would shift
    // past a 64-bit N.
    EXPECT_FALSE(Scrypt("pw", salt, 0, 8, 1, out));
    EXPECT_FALSE(Scrypt("pw", salt, 64, 8, 1, out));
    EXPECT_FALSE(Scrypt("pw", salt, 4, 0, 1, out));
    EXPECT_FALSE(Scrypt("pw", salt, 4, 8, 0, out));
    // The table would need 128 * r * N bytes, close to 2^79, which no 64-bit size can hold.
    EXPECT_FALSE(Scrypt("pw", salt, 40, 0xFFFFFFFFu, 1, out));
    std::vector<uint8_t> none;
    EXPECT_FALSE(Scrypt("pw", salt, 4, 8, 1, none));
    // A mixer this build or processor lacks is refused, never replaced.
    const auto& have = AvailableScryptMixers();
    for (ScryptMixer m : {ScryptMixer::Portable, ScryptMixer::Sse2, ScryptMixer::Avx512}) {
        if (std::find(have.begin(), have.end(), m) == have.end()) {
            EXPECT_FALSE(ScryptWith(m, "pw", salt, 4, 8, 1, out));
        }
    }
    // Best names no particular mixer, so the loop leaves it out; it has to work on every machine.
    EXPECT_TRUE(ScryptWith(ScryptMixer::Best, "pw", salt, 4, 8, 1, out));
}

} // namespace
