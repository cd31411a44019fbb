#include "core/items/TodoHtmlPage.h"

#include "core/util/FormatDateTime.h"

namespace tilvaro {

namespace {

constexpr std::string_view kEol = "\r\n";

// Unlike ExportDateText, this starts with the weekday and does not pad the day. The mm after HH
// means minutes.
std::string pageDate(DateTime dt)
{
    return FormatDateTime("dddd,mmmm d,yyyy HH:mm", dt);
}

// The notes as typed: any of CR LF, LF or CR ends a line, and each line but
// the last ends in "<br>" so the browser breaks where the note did.
std::string notesText(std::string_view notes)
{
    std::string out;
    size_t from = 0;
    while (from <= notes.size()) {
        const size_t at = notes.find_first_of("\r\n", from);
        if (at == std::string_view::npos) {
            out += HtmlEscaped(notes.substr(from));
            break;
        }
        out += HtmlEscaped(notes.substr(from, at - from));
        out += "<br>";
        out += kEol;
        // CR LF counts as one break: in "a\r\nb" the break is at 1, so the next line starts at 3.
        // The bounds test covers a CR that ends the text.
        from = at + (notes[at] == '\r' && at + 1 < notes.size() && notes[at + 1] == '\n' ? 2 : 1);
    }
    return out;
}

void line(std::string& out, std::string_view text)
{
    out += text;
    out += kEol;
}

} // namespace

std::string TodoHtmlPage(const std::vector<TodoExportEntry>& entries)
{
    std::string out;
    line(out, "<html> <head><meta charset=\"utf-8\"><TITLE>Export Todo list ( Tilvaro 2.3)</TITLE></head>  "
              "<BODY>  ");
    for (const TodoExportEntry& e : entries) {
        // The entry only points at its item, so item must be non-null and outlive this call.
        const TTodoData& t = *e.item;
        const std::string subject = HtmlEscaped(t.Subject);
        line(out, "<FONT face=Tahoma size=4>Todo Item " + std::to_string(e.position) + " - " + subject +
                      "</FONT><br>");
        // This FONT stays open over all the fields below, until the closing tag before the rule.
        line(out, "<FONT size=2>.<STRONG>Subject</STRONG>: " + subject + "<br>");
        line(out, ".<STRONG>StartDate</STRONG>: " + pageDate(t.CreationDate) + "<br>");
        line(out, ".<STRONG>EndDate</STRONG>: " + pageDate(t.CompletionDate) + "<br>");
        line(out, ".<STRONG>Percent</STRONG>: " + std::to_string(t.Completion) + "% <br>");
        line(out, std::string(".<STRONG>Priority</STRONG>: ") + ExportPriorityName(t.Priority) + "<br>");
        line(out, ".<STRONG>Calendar</STRONG>: " + HtmlEscaped(e.calendarName) + "<br>");
        line(out, ".<STRONG>Description</STRONG>: " + notesText(t.Notes) + "<br>");
        line(out, "</FONT>");
        line(out, "<HR>");
    }
    line(out, "</BODY></html>");
    return out;
}

} // namespace tilvaro
