// The data file's key derivation is scrypt (RFC 7914): its test vectors, and
// a data file's key as an independent scrypt (OpenSSL's) gives it.
#include "core/store/DataFile.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace {

using namespace tilvaro;

// The buffer holds two digits and the terminating null. %02x keeps leading zeros, so byte 0x0a
// gives "0a" and the text has two digits per byte.
std::string hex(const uint8_t* b, size_t n)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", b[i]);
        out += two;
    }
    return out;
}

// Returns a view, not a copy, so the string must outlive its use. Callers therefore pass named
// strings.
std::span<const uint8_t> bytesOf(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(KeyDerivation, Rfc7914Vectors)
{
    const struct {
        std::string passphrase, salt;
        // The order is log2N, r, p: {10, 8, 16} means N = 1024.
        KdfParams params;
        const char* expected;
    } vectors[] = {
        {"",
         "",
         {4, 1, 1},
         "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
         "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906"},
        {"password",
         "NaCl",
         {10, 8, 16},
         "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
         "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"},
        {"pleaseletmein",
         "SodiumChloride",
         {14, 8, 1},
         "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
         "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887"},
    };
    for (const auto& v : vectors) {
        // The buffer size sets the output length; 64 bytes match the 128 hex digits expected.
        std::vector<uint8_t> out(64);
        ASSERT_TRUE(ScryptDerive(v.passphrase, bytesOf(v.salt), v.params, out)) << v.passphrase;
        EXPECT_EQ(hex(out.data(), out.size()), v.expected) << v.passphrase;
    }
}

TEST(KeyDerivation, TheDataFileKeyIsScryptOfThePassphraseWithTheProgramsParameters)
{
    const DataFileSalt salt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::string passphrase = "bluemarsh41537260:0FD2FEA571E6FA7436CF18BB4F08E864";
    // Default parameters must equal the 2^15, 8, 1 spelled out for OpenSSL below, so changing a
    // default fails here.
    const DataFileKey ours = DeriveDataFileKey(passphrase, salt, KdfParams{});
    uint8_t theirs[32];
    // scrypt's table takes 128 * 8 * 32768 bytes = 32 MiB, and the 64 MiB limit leaves room for
    // its other buffers.
    ASSERT_EQ(EVP_PBE_scrypt(passphrase.data(), passphrase.size(), salt.data(), salt.size(), 1u << 15, 8, 1,
                             64u << 20, theirs, sizeof theirs),
              1);
    EXPECT_EQ(hex(ours.data(), ours.size()), hex(theirs, sizeof theirs));
}

TEST(KeyDerivation, ImpossibleParametersAreRefused)
{
    std::vector<uint8_t> out(32);
    const std::string salt = "salt";
    // Each set has one bad value: N = 1, N = 2^64, r = 0, p = 0.
    for (const KdfParams& k :
         {KdfParams{0, 8, 1}, KdfParams{64, 8, 1}, KdfParams{4, 0, 1}, KdfParams{4, 8, 0}})
        EXPECT_FALSE(ScryptDerive("pw", bytesOf(salt), k, out)) << k.log2N << " " << k.r << " " << k.p;
    // Valid parameters, but no room for output.
    std::vector<uint8_t> none;
    EXPECT_FALSE(ScryptDerive("pw", bytesOf(salt), KdfParams{4, 8, 1}, none));
    // With N = 2^21 the table would need 2 GiB. This function returns the key itself, so it
    // reports refusal by throwing.
    EXPECT_THROW(DeriveDataFileKey("pw", DataFileSalt{}, KdfParams{21, 8, 1}), DataFileError);
}

} // namespace
