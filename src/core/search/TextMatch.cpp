#include "core/search/TextMatch.h"

#include <algorithm>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/utf8.h>

namespace tilvaro {

namespace {

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// NFKC case folding leaves every ASCII character but A-Z as it is, so the
// common all-ASCII text needs no trip through ICU.
void FoldAscii(std::string_view s, std::string& out)
{
    out.resize(s.size());
    std::transform(s.begin(), s.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
}

// Ill-formed sequences replaced by U+FFFD one byte at a time: the normaliser
// wants well-formed input, and a foreign write may hold anything.
std::string WellFormed(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(p, i, n, c);
        if (c < 0) {
            out += "\xEF\xBF\xBD";
            i = start + 1;
        } else {
            out.append(s.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        }
    }
    return out;
}

void FoldInto(std::string_view s, std::string& out)
{
    if (IsAscii(s)) {
        FoldAscii(s, out);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || !fold) {
        // ICU's data is part of the library; without it, ASCII still folds.
        FoldAscii(s, out);
        return;
    }
    const std::string clean = WellFormed(s);
    out.clear();
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(clean.size()));
    fold->normalizeUTF8(0, icu::StringPiece(clean.data(), static_cast<int32_t>(clean.size())), sink, nullptr,
                        status);
    if (U_FAILURE(status))
        FoldAscii(s, out);
}

} // namespace

std::string FoldCase(std::string_view utf8)
{
    std::string out;
    FoldInto(utf8, out);
    return out;
}

KeywordMatcher::KeywordMatcher(std::string_view keyword, Case mode)
    : mode_(mode), needle_(mode == Case::Ignore ? FoldCase(keyword) : std::string(keyword))
{
}

KeywordMatcher::~KeywordMatcher() = default;

bool KeywordMatcher::foundIn(std::string_view text) const
{
    if (needle_.empty())
        return true;
    if (text.size() < needle_.size() && mode_ == Case::Exact)
        return false;
    if (mode_ == Case::Exact)
        return text.find(needle_) != std::string_view::npos;
    FoldInto(text, folded_);
    return folded_.find(needle_) != std::string::npos;
}

} // namespace tilvaro
