/*
 * Escapes text for HTML in one pass, copying the stretches between special characters and
 * appending to the caller's string, so that output can be built up piece by piece.
 */
#include "core/util/HtmlText.h"

namespace tilvaro {

void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    // Runs without a special character are copied whole: most texts hold none.
    size_t from = 0;
    while (from < text.size()) {
        const size_t at = text.find_first_of("<>&\"", from);
        if (at == std::string_view::npos) {
            out.append(text.data() + from, text.size() - from);
            return;
        }
        out.append(text.data() + from, at - from);
        switch (text[at]) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        // Only the double quote is left of the four characters searched for.
        default:
            out += "&quot;";
        }
        from = at + 1;
    }
}

std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    // A lower bound: each entity makes the text longer.
    out.reserve(text.size());
    AppendHtmlEscaped(out, text);
    return out;
}

} // namespace tilvaro
