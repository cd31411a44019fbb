#include "core/store/NoteCodec.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace tilvaro {

namespace {

constexpr size_t kLengthBytes = 4;
// Output is produced in steps of this size, so a value that claims a large
// length but holds little costs only what it really inflates to.
constexpr size_t kInflateStep = 64 * 1024;

// Owns a z_stream set up for inflating, so every exit path ends it.
class Inflater {
public:
    Inflater()
    {
        std::memset(&zs_, 0, sizeof zs_);
        if (inflateInit(&zs_) != Z_OK)
            throw NoteCodecError("cannot start decompressing the note");
    }
    ~Inflater() { inflateEnd(&zs_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream* operator->() { return &zs_; }
    z_stream* get() { return &zs_; }

private:
    z_stream zs_;
};

// One deflater per thread, reset between notes: setting one up costs far more
// than compressing a typical note (its state is some 270 KB that the allocator
// would otherwise hand back to the system and fault in again for every note).
class Deflater {
public:
    static Deflater& forThisThread()
    {
        thread_local Deflater d;
        return d;
    }
    ~Deflater() { deflateEnd(&zs_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* operator->() { return &zs_; }
    z_stream* get() { return &zs_; }

private:
    Deflater()
    {
        std::memset(&zs_, 0, sizeof zs_);
        if (deflateInit(&zs_, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw NoteCodecError("cannot start compressing the note");
    }
    z_stream zs_;
};

} // namespace

std::vector<std::string> SplitNoteLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        if (text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

std::string NoteLineForm(std::string_view text)
{
    std::string out;
    if (text.empty())
        return out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (const std::string& line : SplitNoteLines(text)) {
        out += line;
        out += "\r\n";
    }
    // A final line break starts one more (empty) line: reading drops exactly
    // one final break, so without this "a\n" would come back as "a".
    const char last = text.back();
    if (last == '\n' || last == '\r')
        out += "\r\n";
    return out;
}

db::Bytes CompressNoteText(std::string_view bytes)
{
    if (static_cast<uint64_t>(bytes.size()) > static_cast<uint64_t>(kMaxNoteTextLength))
        throw NoteCodecError("the note is too long to be stored");
    const auto length = static_cast<uint32_t>(bytes.size());
    Deflater& zs = Deflater::forThisThread();
    const uLong bound = deflateBound(zs.get(), static_cast<uLong>(bytes.size()));
    db::Bytes out(kLengthBytes + bound);
    for (size_t i = 0; i < kLengthBytes; ++i)
        out[i] = static_cast<uint8_t>(length >> (8 * i));
    // zlib takes the input through a non-const pointer but never writes to it.
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs->avail_in = static_cast<uInt>(bytes.size());
    zs->next_out = out.data() + kLengthBytes;
    zs->avail_out = static_cast<uInt>(bound);
    const int rc = deflate(zs.get(), Z_FINISH);
    const uLong written = zs->total_out;
    deflateReset(zs.get());
    if (rc != Z_STREAM_END)
        throw NoteCodecError("compressing the note failed");
    out.resize(kLengthBytes + written);
    return out;
}

std::string DecompressNoteText(const db::Bytes& value)
{
    if (value.size() < kLengthBytes)
        throw NoteCodecError("the note value is shorter than its length field");
    uint32_t raw = 0;
    for (size_t i = 0; i < kLengthBytes; ++i)
        raw |= static_cast<uint32_t>(value[i]) << (8 * i);
    const auto length = static_cast<int64_t>(static_cast<int32_t>(raw));
    if (length < 0 || length > kMaxNoteTextLength)
        throw NoteCodecError("the note value holds an impossible length (" + std::to_string(length) + ")");
    const auto expected = static_cast<size_t>(length);

    Inflater zs;
    // zlib takes the input through a non-const pointer but never writes to it.
    zs->next_in = const_cast<Bytef*>(value.data() + kLengthBytes);
    const size_t streamSize = value.size() - kLengthBytes;
    zs->avail_in = static_cast<uInt>(streamSize);
    if (static_cast<size_t>(zs->avail_in) != streamSize)
        throw NoteCodecError("the note value is too large");

    std::string out;
    out.reserve(std::min(expected, kInflateStep));
    for (;;) {
        // Room for the rest of the expected bytes and one more, so a stream
        // that holds more than it should is caught without inflating it all.
        const size_t room = std::min(kInflateStep, expected - out.size() + 1);
        const size_t before = out.size();
        out.resize(before + room);
        zs->next_out = reinterpret_cast<Bytef*>(out.data() + before);
        zs->avail_out = static_cast<uInt>(room);
        const int rc = inflate(zs.get(), Z_NO_FLUSH);
        out.resize(before + (room - zs->avail_out));
        if (out.size() > expected)
            throw NoteCodecError("the note inflates to more than its stored length");
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK)
            continue;
        if (rc == Z_BUF_ERROR && zs->avail_in == 0)
            throw NoteCodecError("the note's compressed data ends early");
        throw NoteCodecError(std::string("the note's compressed data is damaged") +
                             (zs->msg ? std::string(" (") + zs->msg + ")" : std::string()));
    }
    if (out.size() != expected)
        throw NoteCodecError("the note inflates to fewer bytes than its stored length");
    return out;
}

std::string NoteTextOfValue(const db::Bytes& value)
{
    const std::vector<std::string> lines = SplitNoteLines(DecompressNoteText(value));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace tilvaro
