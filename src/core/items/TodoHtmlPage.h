#pragma once
// The page "Export Todo-Items to HTML Webpage..." writes: a head, then for
// every item of the todo panel, in the panel's order, its nine lines and a
// rule. Lines end in a carriage return and a line feed; the text is UTF-8 and
// the page's head says so, so that Chinese subjects and the priority names
// read the same in any browser.
#include "core/items/TodoQueries.h"
#include "core/util/HtmlText.h"

#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

/// The whole page for the entries (each with its position from 1 and its
/// calendar's name). Subjects, notes and calendar names are escaped; the
/// notes keep their line breaks, each written as "<br>" and a new line.
std::string TodoHtmlPage(const std::vector<TodoExportEntry>& entries);

} // namespace tilvaro
