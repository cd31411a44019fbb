#pragma once
// Finding a keyword inside a text the way a user means it.
//
// Appointments and todo items are found without regard to letter case in any
// script: both sides are put into Unicode's NFKC case-folded form (ICU), so
// "müller" finds "Müller", "ΣΟΦΊΑ" finds "σοφία" and a full-width "ＡＢＣ"
// finds "abc". Notes are found as typed, byte for byte. In both, the keyword
// is plain text: no character of it is a pattern.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tilvaro {

/// The text in NFKC case-folded form. Bytes that are not well-formed UTF-8
/// each become U+FFFD, so a damaged value still folds to something stable.
std::string FoldCase(std::string_view utf8);

/// A keyword prepared once and looked for in many texts.
class KeywordMatcher {
public:
    enum class Case { Ignore, Exact };

    KeywordMatcher(std::string_view keyword, Case mode);
    ~KeywordMatcher();
    KeywordMatcher(const KeywordMatcher&) = delete;
    KeywordMatcher& operator=(const KeywordMatcher&) = delete;

    /// An empty keyword is found in every text.
    bool empty() const { return needle_.empty(); }
    bool foundIn(std::string_view text) const;

private:
    Case mode_;
    std::string needle_;
    // Reused for the folded form of each text, so a search over thousands
    // of rows does not allocate for each one.
    mutable std::string folded_;
};

} // namespace tilvaro
