#pragma once
// Text written into HTML: the pages the program exports and the month grid's
// markup.
#include <string>
#include <string_view>

namespace tilvaro {

/// Appends the text as HTML character data or attribute text: "&", "<", ">"
/// and '"' become entities, so a subject such as "Buy <milk> & eggs" shows as
/// typed, a "<script>" stays text and a quoted attribute cannot be ended.
void AppendHtmlEscaped(std::string& out, std::string_view text);

/// The same, as a new string.
std::string HtmlEscaped(std::string_view text);

} // namespace tilvaro
