#pragma once
// Strict UTF-8 decoding and the Unicode notion of white space, for names
// that must not hide anything at their ends.
#include <optional>
#include <string>
#include <string_view>

namespace tilvaro {

/// The code points of the text; nothing when it is not well-formed UTF-8
/// (stray or missing continuation bytes, overlong forms, surrogates, or
/// beyond U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

/// White space of any kind (Unicode's White_Space: blanks, tabs, line
/// breaks, the no-break and other spaces) and the invisible characters that
/// look like nothing at the end of a name (zero-width spaces and joiners,
/// the byte-order mark).
bool IsUnicodeSpace(char32_t c);

} // namespace tilvaro
