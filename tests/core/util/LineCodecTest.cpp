/*
 * Checks the line encoding, in which a length character is followed by four characters for each
 * group of three bytes, with both of its tables. Longer texts become several such lines, and
 * PasswordDigest is the MD5 of a text encoded first with XX and then with UU, so a change to the
 * encoding also changes the digests.
 */
#include "core/util/LineCodec.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tilvaro;

TEST(LineCodec, EncodesAndDecodesBothTables)
{
    // The three bytes split into the six-bit values 24, 22, 9 and 35. UU adds 32 to each, giving
    // 8, 6, ) and C, and the length 3 becomes #.
    EXPECT_EQ(EncodeLine("abc", LineTable::UU), "#86)C");
    EXPECT_EQ(EncodeLine("abc", LineTable::XX), "1MK7X");
    for (const std::string& s :
         std::vector<std::string>{"", "a", "ab", "abcd", "Hello, world!", std::string(63, '\xff')}) {
        for (auto t : {LineTable::UU, LineTable::XX}) {
            const std::string line = EncodeLine(s, t);
            // A started group counts in full: 13 bytes make 5 groups, so 1 + 20 characters.
            EXPECT_EQ(line.size(), 1 + (s.size() + 2) / 3 * 4);
            EXPECT_EQ(DecodeLine(line, t), s);
        }
    }
    // A blank stands for the table's first character (old encoders wrote it).
    const std::string line = EncodeLine(std::string("\0\0\0", 3), LineTable::UU);
    std::string blanks = line;
    // Starts at 1 because character 0 holds the length, which decoding still needs.
    for (size_t i = 1; i < blanks.size(); ++i)
        blanks[i] = ' ';
    EXPECT_EQ(DecodeLine(blanks, LineTable::UU), std::string("\0\0\0", 3));
}

TEST(LineCodec, RefusesBrokenLines)
{
    EXPECT_EQ(DecodeLine("", LineTable::UU), std::nullopt);
    EXPECT_EQ(DecodeLine("#86", LineTable::UU), std::nullopt);      // too few groups
    EXPECT_EQ(DecodeLine("1MK7\x01", LineTable::XX), std::nullopt); // not in the table
}

TEST(CheckValues, MatchTheKnownValues)
{
    EXPECT_EQ(NameCheckValue("abc"), "1BC39DCCAECF95757AC1029C44A37FBF");
    // Names compare through their upper case; passwords do not.
    EXPECT_EQ(NameCheckValue("Anna"), NameCheckValue("anna"));
    EXPECT_NE(PasswordDigest("Secret"), PasswordDigest("secret"));
    EXPECT_EQ(PasswordDigest("secret").size(), 32u);
    EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(LineCodec, TextsOfAnyLengthBecomeConsecutiveLines)
{
    // Up to 63 bytes fit one line, and an empty text still gives a line with just its length
    // character.
    for (const size_t n : {size_t{0}, size_t{1}, size_t{45}, size_t{63}})
        EXPECT_EQ(EncodeLines(std::string(n, 'z'), LineTable::XX),
                  EncodeLine(std::string(n, 'z'), LineTable::XX));
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += static_cast<char>(i * 7);
    const std::string lines = EncodeLines(text, LineTable::UU);
    // Three full lines of 63 bytes (1 + 84 characters) and one of 11 (1 + 16).
    ASSERT_EQ(lines.size(), 3u * 85u + 17u);
    std::string back;
    // Nothing separates the lines, so they are cut apart by width, 85 characters for each full
    // one.
    for (size_t at = 0; at < 3 * 85; at += 85)
        back += DecodeLine(lines.substr(at, 85), LineTable::UU).value();
    back += DecodeLine(lines.substr(3 * 85), LineTable::UU).value();
    EXPECT_EQ(back, text);
}

TEST(CheckValues, PasswordsUpTo45BytesKeepTheirDigestAndLongerOnesDependOnEveryByte)
{
    // The single-line form for a short password, computed from the rule itself.
    EXPECT_EQ(PasswordDigest("secret"),
              Md5Hex(EncodeLine(EncodeLine("secret", LineTable::XX), LineTable::UU)));
    EXPECT_EQ(PasswordDigest("secret"), "0F9E4FE2ABB59F79863F015988ECC159");
    // 45 bytes become 1 + 60 = 61 characters in XX, which still fit one UU line of 63. 46 bytes
    // become 65 and need a second line.
    const std::string p45(45, 'k');
    EXPECT_EQ(PasswordDigest(p45), Md5Hex(EncodeLine(EncodeLine(p45, LineTable::XX), LineTable::UU)));
    for (const size_t n : {size_t{46}, size_t{47}, size_t{60}, size_t{63}, size_t{64}, size_t{500}}) {
        std::string a(n, 'a');
        std::string b = a;
        // The two differ in their last byte alone, so a digest that ignored the tail would come
        // out equal.
        b.back() = 'b';
        EXPECT_NE(PasswordDigest(a), PasswordDigest(b)) << n;
    }
}
