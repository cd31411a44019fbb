/*
 * Turns bytes into printable lines of 6-bit characters and back, and builds MD5 check values on
 * top. EncodeLine and DecodeLine share tableChars, so both tables use the same layout of a count
 * character followed by groups of four. NameCheckValue and PasswordDigest encode with EncodeLines
 * first and hash that text, not the raw bytes.
 */
#include "core/util/LineCodec.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace tilvaro {

namespace {

const std::string& tableChars(LineTable t)
{
    // Value 0 is character 96, where the plain rule 32 + value would give a blank; values 1 to 63
    // are characters 33 to 95.
    static const std::string uu = [] {
        std::string s(1, static_cast<char>(96));
        for (int c = 33; c <= 95; ++c)
            s += static_cast<char>(c);
        return s;
    }();
    static const std::string xx = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return t == LineTable::UU ? uu : xx;
}

int indexIn(const std::string& table, char c)
{
    if (c == ' ')
        return 0;
    const auto p = table.find(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

} // namespace

std::string EncodeLine(const std::string& input, LineTable table)
{
    const std::string& T = tableChars(table);
    const std::string bytes = input.substr(0, 63);
    std::string out(1, T[bytes.size()]);
    // Cat in uu: the bits 010000 110110 000101 110100 are 16, 54, 5 and 52, so the line is #0V%T.
    // Missing bytes at the end count as zero, and the count character lets DecodeLine drop them.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const auto c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
        out += T[a >> 2];
        out += T[((a & 3u) << 4) | (b >> 4)];
        out += T[((b & 15u) << 2) | (c >> 6)];
        out += T[c & 63u];
    }
    return out;
}

std::string EncodeLines(const std::string& bytes, LineTable table)
{
    // The loop below would give no text for empty input; this way it is still one count character.
    if (bytes.empty())
        return EncodeLine(bytes, table);
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 63)
        out += EncodeLine(bytes.substr(at, 63), table);
    return out;
}

std::optional<std::string> DecodeLine(const std::string& line, LineTable table)
{
    const std::string& T = tableChars(table);
    if (line.empty())
        return std::nullopt;
    const int n = indexIn(T, line[0]);
    if (n < 0)
        return std::nullopt;
    std::string out;
    size_t pos = 1;
    // A count of 0 skips the loop and gives an empty string, not nullopt. Characters past the last
    // group needed are not looked at.
    while (out.size() < static_cast<size_t>(n)) {
        if (pos + 4 > line.size())
            return std::nullopt;
        int v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = indexIn(T, line[pos + static_cast<size_t>(k)]);
            if (v[k] < 0)
                return std::nullopt;
        }
        out += static_cast<char>((v[0] << 2) | (v[1] >> 4));
        out += static_cast<char>(((v[1] & 15) << 4) | (v[2] >> 2));
        out += static_cast<char>(((v[2] & 3) << 6) | v[3]);
        pos += 4;
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string AsciiUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string NameCheckValue(const std::string& name)
{
    return Md5Hex(EncodeLines(AsciiUpper(name), LineTable::XX));
}

std::string PasswordDigest(const std::string& password)
{
    // 46 bytes make an xx line of 65 characters, which the uu step splits into lines for 63 and 2.
    return Md5Hex(EncodeLines(EncodeLines(password, LineTable::XX), LineTable::UU));
}

} // namespace tilvaro
