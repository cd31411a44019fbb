#include "core/items/TodoHtmlPage.h"

#include "ItemsFixture.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

std::vector<std::string> Lines(const std::string& page)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = page.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(page.substr(from, at - from));
    EXPECT_EQ(from, page.size()) << "the page's last line ends without CR LF";
    return out;
}

} // namespace

TEST(TodoHtmlPage, WritesTheNineLinesOfEveryItemInListOrder)
{
    TTodoData first;
    first.Subject = "Buy <milk> & \"eggs\"";
    first.CreationDate = *DateTime::make(2008, 5, 1, 9, 5, 0);
    first.CompletionDate = *DateTime::make(2008, 5, 13, 17, 30, 0);
    first.Completion = 40;
    first.Priority = 4;
    // Three lines, each kind of line break the editor and older files use.
    first.Notes = "one\r\ntwo <script>alert(1)</script>\nthree";
    TTodoData second;
    second.Subject = "买菜";
    second.CreationDate = *DateTime::make(2027, 1, 3, 0, 0, 0);
    second.CompletionDate = *DateTime::make(2027, 1, 4, 23, 59, 0);
    second.Priority = 0;

    const std::string page = TodoHtmlPage({{&first, 1, "Home & <Work>"}, {&second, 2, "日历"}});
    const std::vector<std::string> want = {
        "<html> <head><meta charset=\"utf-8\"><TITLE>Export Todo list ( Tilvaro 2.3)</TITLE></head>  <BODY> "
        " ",
        "<FONT face=Tahoma size=4>Todo Item 1 - Buy &lt;milk&gt; &amp; &quot;eggs&quot;</FONT><br>",
        "<FONT size=2>.<STRONG>Subject</STRONG>: Buy &lt;milk&gt; &amp; &quot;eggs&quot;<br>",
        ".<STRONG>StartDate</STRONG>: Thursday,May 1,2008 09:05<br>",
        ".<STRONG>EndDate</STRONG>: Tuesday,May 13,2008 17:30<br>",
        ".<STRONG>Percent</STRONG>: 40% <br>",
        ".<STRONG>Priority</STRONG>: 最高<br>",
        ".<STRONG>Calendar</STRONG>: Home &amp; &lt;Work&gt;<br>",
        ".<STRONG>Description</STRONG>: one<br>",
        "two &lt;script&gt;alert(1)&lt;/script&gt;<br>",
        "three<br>",
        "</FONT>",
        "<HR>",
        "<FONT face=Tahoma size=4>Todo Item 2 - 买菜</FONT><br>",
        "<FONT size=2>.<STRONG>Subject</STRONG>: 买菜<br>",
        ".<STRONG>StartDate</STRONG>: Sunday,January 3,2027 00:00<br>",
        ".<STRONG>EndDate</STRONG>: Monday,January 4,2027 23:59<br>",
        ".<STRONG>Percent</STRONG>: 0% <br>",
        ".<STRONG>Priority</STRONG>: 最低<br>",
        ".<STRONG>Calendar</STRONG>: 日历<br>",
        ".<STRONG>Description</STRONG>: <br>",
        "</FONT>",
        "<HR>",
        "</BODY></html>",
    };
    EXPECT_EQ(Lines(page), want);
}

TEST(TodoHtmlPage, NamesEveryPriority)
{
    const std::pair<int, const char*> cases[] = {{0, "最低"}, {1, "低"}, {2, "普通"}, {3, "高"}, {4, "最高"}};
    for (const auto& [priority, name] : cases) {
        TTodoData t;
        t.Subject = "x";
        t.Priority = priority;
        const std::vector<std::string> lines = Lines(TodoHtmlPage({{&t, 1, "Cal"}}));
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[6], std::string(".<STRONG>Priority</STRONG>: ") + name + "<br>") << priority;
    }
}
