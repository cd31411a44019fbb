/*
 * Checks the stored form of a note: a four-byte length, low byte first, then a zlib stream of the
 * text. Text passes through NoteLineForm and CompressNoteText on the way in, and through
 * DecompressNoteText or NoteTextOfValue on the way out. The helpers build values with zlib
 * directly, so the decoder also meets streams and lengths that the encoder would not write. A
 * value that does not hold exactly what its length claims must end in NoteCodecError.
 */
#include "core/store/NoteCodec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

using namespace tilvaro;
using db::Bytes;

namespace {

Bytes zlibStream(const std::string& data, int level = Z_DEFAULT_COMPRESSION)
{
    // compressBound gives the worst-case size. compress2 replaces it with the real one, and the
    // buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uLong>(data.size()), level),
              Z_OK);
    out.resize(size);
    return out;
}

// The length is written as given, without checking it against the stream, so false lengths can be
// built. 6 becomes 06 00 00 00.
Bytes withLength(uint32_t length, const Bytes& stream)
{
    Bytes v(4 + stream.size());
    for (size_t i = 0; i < 4; ++i)
        v[i] = static_cast<uint8_t>(length >> (8 * i));
    std::copy(stream.begin(), stream.end(), v.begin() + 4);
    return v;
}

// Needs at least four bytes. The casts come before the shifts because a byte of 0x80 or more,
// promoted to int, would be shifted into the sign bit.
uint32_t storedLength(const Bytes& v)
{
    return static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 |
           static_cast<uint32_t>(v[2]) << 16 | static_cast<uint32_t>(v[3]) << 24;
}

} // namespace

TEST(NoteCodec, LineFormEndsEveryLineWithCrLf)
{
    // CR LF is one break but LF CR is two, so "a\n\rb" gains an empty line in the middle.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb\r\n"},
        // A final break starts an empty last line of its own.
        {"a\n", "a\r\n\r\n"},
        {"a\r\n", "a\r\n\r\n"},
        {"\n", "\r\n\r\n"},
        {"a\n\n", "a\r\n\r\n\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"\xe4\xbe\xbf\xe7\xad\xbe", "\xe4\xbe\xbf\xe7\xad\xbe\r\n"},
    };
    for (const auto& [text, lineForm] : cases)
        EXPECT_EQ(NoteLineForm(text), lineForm) << "text \"" << text << "\"";
    EXPECT_EQ(SplitNoteLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Here a final break ends the last line and starts no new one, so two breaks give two empty
    // lines.
    EXPECT_EQ(SplitNoteLines("\n\n"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(SplitNoteLines("").empty());
}

TEST(NoteCodec, TextSurvivesRepeatedStoreAndRead)
{
    // Texts as the editor hands them over (breaks as LF), leading, inner and
    // trailing empty lines included.
    const char* const texts[] = {"",     "a",   "a\n",    "a\n\n",  "a\n\n\n", "\n",
                                 "\n\n", "\na", "a\n\nb", "a\nb\n", " \t\n",   "\xe4\xbe\xbf\n"};
    for (const char* text : texts) {
        std::string shown = text;
        // Repeating the trip catches a break that is gained or lost on every save.
        for (int round = 0; round < 3; ++round)
            shown = NoteTextOfValue(CompressNoteText(NoteLineForm(shown)));
        EXPECT_EQ(shown, text) << "text \"" << text << "\"";
    }
    // Values stored by earlier writers read as before: one final break ends
    // the last line, and writing the result back gives the same bytes.
    for (const char* stored : {"a\r\n\r\n", "a\r\nb\r\n", "\r\n\r\n", "a\r\n\r\n\r\n"}) {
        // The stored text is compressed as it stands; passing it through NoteLineForm first would
        // add another break.
        const std::string shown = NoteTextOfValue(CompressNoteText(stored));
        EXPECT_EQ(NoteLineForm(shown), stored) << "stored \"" << stored << "\"";
    }
    EXPECT_EQ(NoteTextOfValue(CompressNoteText("a\r\n\r\n")), "a\n");
}

TEST(NoteCodec, EmptyNoteIsLengthZeroAndAStreamOfNoData)
{
    const Bytes v = CompressNoteText(NoteLineForm(""));
    ASSERT_GT(v.size(), 4u);
    EXPECT_EQ(storedLength(v), 0u);
    // A real zlib stream at the default level (header 78 9C) that inflates to nothing.
    EXPECT_EQ(v[4], 0x78);
    EXPECT_EQ(v[5], 0x9C);
    // Holds the buffer's capacity going in and the number of bytes produced coming out.
    uLongf outSize = 16;
    Bytes out(outSize);
    EXPECT_EQ(uncompress(out.data(), &outSize, v.data() + 4, static_cast<uLong>(v.size() - 4)), Z_OK);
    EXPECT_EQ(outSize, 0u);

    EXPECT_EQ(DecompressNoteText(v), "");
    EXPECT_TRUE(SplitNoteLines(DecompressNoteText(v)).empty());
    EXPECT_EQ(NoteTextOfValue(v), "");
}

TEST(NoteCodec, StoredLengthIsThatOfTheLineForm)
{
    const Bytes v = CompressNoteText(NoteLineForm("a\r\nb"));
    // The input has 4 bytes; the closing CR LF makes it 6.
    EXPECT_EQ(storedLength(v), 6u);
    EXPECT_EQ(DecompressNoteText(v), "a\r\nb\r\n");
    EXPECT_EQ(SplitNoteLines(DecompressNoteText(v)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(NoteTextOfValue(v), "a\nb");

    // Not the length of the compressed stream.
    const std::string repetitive = NoteLineForm(std::string(4000, 'x'));
    // The text is 4002 bytes long while the whole value stays under 200, so the two lengths cannot
    // be confused.
    const Bytes big = CompressNoteText(repetitive);
    EXPECT_EQ(storedLength(big), repetitive.size());
    EXPECT_LT(big.size(), 200u);
    EXPECT_EQ(DecompressNoteText(big), repetitive);
}

TEST(NoteCodec, RoundTripsAnyBytes)
{
    // A fixed seed gives the same bytes on every run.
    std::mt19937 rng(7);
    std::string binary;
    for (int i = 0; i < 300000; ++i) // incompressible, larger than one inflate step
        binary += static_cast<char>(rng() & 0xFF);
    // The explicit count is needed because a plain C string would end at the first zero byte.
    binary += std::string("\0\0\xff", 3);
    for (const std::string& s : {std::string("x"), std::string("\r\n\r\n"), binary}) {
        const Bytes v = CompressNoteText(s);
        EXPECT_EQ(storedLength(v), s.size());
        EXPECT_EQ(DecompressNoteText(v), s);
    }
    // Texts written by the old program with other levels read just as well.
    EXPECT_EQ(DecompressNoteText(withLength(6, zlibStream("a\r\nb\r\n", 9))), "a\r\nb\r\n");
}

TEST(NoteCodec, DamagedValuesAreErrors)
{
    const std::string text = "first line\r\nsecond line\r\n";
    const Bytes stream = zlibStream(text);
    ASSERT_GT(stream.size(), 10u);
    const auto len = static_cast<uint32_t>(text.size());
    Bytes truncatedHalf(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2));
    // A zlib stream ends in a four-byte checksum, so one byte of it is left.
    Bytes truncatedTrailer(stream.begin(), stream.end() - 3);
    Bytes badChecksum = stream;
    badChecksum[stream.size() - 1] ^= 0x01;
    Bytes badHeader = stream;
    // The low four bits name the method: 8 is deflate, 9 is not a valid one.
    badHeader[0] = 0x79;
    Bytes flipped = stream;
    flipped[stream.size() / 2] ^= 0xFF;
    // 0x7820 is a multiple of 31, so the header check passes, and bit 5 of the second byte asks
    // for a dictionary.
    const Bytes needsDictionary = {0x78, 0x20, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};
    // Compresses to a small value that would unpack to far more than the 100 bytes claimed for it
    // below.
    const Bytes bomb = zlibStream(std::string(10'000'000, '\0'));

    // The text has 25 bytes, and both 24 and 26 must fail, so the length has to match exactly. The
    // top-bit lengths would be negative if read as signed numbers.
    const std::pair<const char*, Bytes> cases[] = {
        {"no value at all", Bytes{}},
        {"shorter than the length field", Bytes{0x06, 0x00, 0x00}},
        {"length only, no stream", withLength(len, {})},
        {"negative length", withLength(0xFFFFFFFFu, stream)},
        {"most negative length", withLength(0x80000000u, stream)},
        {"length 2^31-1", withLength(0x7FFFFFFFu, stream)},
        {"length just above 64 MiB", withLength(64u * 1024 * 1024 + 1, stream)},
        {"length larger than the stream holds", withLength(len + 1, stream)},
        {"length smaller than the stream holds", withLength(len - 1, stream)},
        {"length 0 with text in the stream", withLength(0, stream)},
        {"stream cut in half", withLength(len, truncatedHalf)},
        {"stream without its checksum", withLength(len, truncatedTrailer)},
        {"wrong checksum", withLength(len, badChecksum)},
        {"wrong header", withLength(len, badHeader)},
        {"flipped byte inside", withLength(len, flipped)},
        {"stream needing a preset dictionary", withLength(len, needsDictionary)},
        {"raw deflate without zlib header", withLength(len, Bytes(stream.begin() + 2, stream.end() - 4))},
        {"10 MB of zeros claimed as 100 bytes", withLength(100, bomb)},
        {"64 MiB claimed, a few bytes held", withLength(64u * 1024 * 1024, stream)},
    };
    for (const auto& [what, value] : cases) {
        EXPECT_THROW(DecompressNoteText(value), NoteCodecError) << what;
        // The error must also pass through the function that prepares text for display, so a
        // damaged note is not shown as a shorter one.
        EXPECT_THROW(NoteTextOfValue(value), NoteCodecError) << what;
    }
}

TEST(NoteCodec, BytesAfterACompleteStreamAreIgnored)
{
    // The length and the stream's own checksum already prove the text whole.
    Bytes v = CompressNoteText("a\r\nb\r\n");
    v.insert(v.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_EQ(DecompressNoteText(v), "a\r\nb\r\n");
}

TEST(NoteCodec, RandomBytesNeverCrashOrOverrun)
{
    std::mt19937 rng(2024);
    const std::string text = NoteLineForm("some note text\nwith two lines");
    const Bytes good = CompressNoteText(text);
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes v;
        if (round % 3 == 0) {
            // Wholly random.
            v.resize(rng() % 64);
            for (auto& b : v)
                b = static_cast<uint8_t>(rng());
        } else {
            // A good value with a few bytes after the length changed.
            v = good;
            // One to four bytes change, all past the length field. A new byte can equal the old
            // one, so some rounds may still decode.
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < flips; ++k)
                v[4 + rng() % (v.size() - 4)] = static_cast<uint8_t>(rng());
        }
        // Any other exception type would escape this block and fail the test.
        try {
            const std::string out = DecompressNoteText(v);
            // Whatever is accepted is exactly as long as it claims.
            EXPECT_EQ(out.size(), storedLength(v));
        } catch (const NoteCodecError&) {
            ++errors;
        }
    }
    // A third of the 3000 rounds, 1000, are wholly random. More than 2000 errors therefore needs
    // over 1000 from the altered good values as well.
    EXPECT_GT(errors, 2000);
}

TEST(NoteCodec, TextTooLongToReadBackIsNotWritten)
{
    // One byte over the limit. The cast comes before the addition, so the sum is done in size_t.
    const std::string tooLong(static_cast<size_t>(kMaxNoteTextLength) + 1, 'n');
    EXPECT_THROW(CompressNoteText(tooLong), NoteCodecError);
}
