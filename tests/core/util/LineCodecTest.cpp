#include "core/util/LineCodec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tilvaro;

TEST(LineCodec, EncodesAndDecodesBothTables)
{
    EXPECT_EQ(EncodeLine("abc", LineTable::UU), "#86)C");
    EXPECT_EQ(EncodeLine("abc", LineTable::XX), "1MK7X");
    for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abcd", "Hello, world!", std::string(63, '\xff')}) {
        for (auto t : {LineTable::UU, LineTable::XX}) {
            const std::string line = EncodeLine(s, t);
            EXPECT_EQ(line.size(), 1 + (s.size() + 2) / 3 * 4);
            EXPECT_EQ(DecodeLine(line, t), s);
        }
    }
    // A blank stands for the table's first character (old encoders wrote it).
    const std::string line = EncodeLine(std::string("\0\0\0", 3), LineTable::UU);
    std::string blanks = line;
    for (size_t i = 1; i < blanks.size(); ++i)
        blanks[i] = ' ';
    EXPECT_EQ(DecodeLine(blanks, LineTable::UU), std::string("\0\0\0", 3));
}

TEST(LineCodec, RefusesBrokenLines)
{
    EXPECT_EQ(DecodeLine("", LineTable::UU), std::nullopt);
    EXPECT_EQ(DecodeLine("#86", LineTable::UU), std::nullopt);     // too few groups
    EXPECT_EQ(DecodeLine("1MK7\x01", LineTable::XX), std::nullopt);  // not in the table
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
