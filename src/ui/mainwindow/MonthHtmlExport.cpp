/*
 * Turns the month grid into an HTML page in separate steps: the cell texts are read from the model
 * into a plain array, written as a table, patched by text replacement into the page's look, then
 * framed with a head and a title line. Once the model has been read, the steps up to the finished
 * page work on UTF-8 strings alone and need no widget. The replacements look for the exact text
 * that the cell markup and the table step write, so a change to that text has to be followed in
 * them.
 */
#include "ui/mainwindow/MonthHtmlExport.h"

#include "core/calendar/MonthGrid.h"
#include "core/util/FormatDateTime.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/widgets/common/HtmlPageFile.h"

#include <QAbstractItemModel>

#include <string_view>

namespace tilvaro::ui {

namespace {

constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kTableStart =
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">";
constexpr std::string_view kPageTableStart =
    "<TABLE borderColorDark=#ffffff  borderColorLight=#000000 "
    "cellSpacing=0 cellPadding=0 width=\"90%\" height=\"90%\" border=1>";

// Copies the stretches between hits into a new string, so what `to` puts in is not searched again.
// `from` must not be empty, or the scan position would not advance.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t hit = text.find(from, at);
        if (hit == std::string::npos)
            break;
        out.append(text, at, hit - at);
        out += to;
        at = hit + from.size();
    }
    // `at` leaves 0 only after a hit, so a text without a match is kept as it is.
    if (at == 0)
        return;
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

// Every piece from `start` through the first `end` after it becomes `to`; a
// start without its end is left as it is.
void replaceSpans(std::string& text, std::string_view start, std::string_view end, std::string_view to)
{
    size_t at = 0;
    for (;;) {
        const size_t hit = text.find(start, at);
        if (hit == std::string::npos)
            return;
        const size_t stop = text.find(end, hit + start.size());
        if (stop == std::string::npos)
            return;
        text.replace(hit, stop + end.size() - hit, to);
        // Going on behind the replacement keeps `to` itself out of the search.
        at = hit + to.size();
    }
}

// A cell text as table cell: its background out of the BODY tag, its
// carriage returns as line breaks.
std::string tableCell(std::string_view text)
{
    std::string body(text);
    std::string background;
    constexpr std::string_view kBody = "<BODY bgcolor=\"";
    if (const size_t b = body.find(kBody); b != std::string::npos) {
        const size_t valueEnd = body.find('"', b + kBody.size());
        const size_t tagEnd = valueEnd == std::string::npos ? std::string::npos : body.find('>', valueEnd);
        // Both the closing quote and the end of the tag must be found before anything is cut; an
        // unfinished tag leaves the text whole and the cell without a background.
        if (tagEnd != std::string::npos) {
            // A BODY tag with bgcolor="#FFFF00" around the text 12 gives the background #FFFF00
            // and leaves 12 as the body.
            background = body.substr(b + kBody.size(), valueEnd - b - kBody.size());
            body.erase(b, tagEnd + 1 - b);
            replaceAll(body, "</BODY>", "");
        }
    }
    replaceAll(body, "\r", "<br>");
    // Tested after the BODY tag is gone, so a cell that held only a background gets its line break
    // too.
    if (body.empty())
        body = "<br>";
    std::string cell = "<td width=\"14%\" valign=\"top\"";
    if (!background.empty())
        cell += " bgcolor=\"" + background + "\"";
    return cell + ">" + body + "</td>";
}

} // namespace

MonthGridCells MonthGridCellTexts(const QAbstractItemModel& grid)
{
    MonthGridCells cells;
    for (int row = 0; row < kGridRows; ++row) {
        for (int col = 0; col < kGridColumns; ++col) {
            // Row 2, column 3 lands at 2 * 7 + 3 = 17, the same order MonthGridHtmlTable reads. An
            // index the model does not have gives an empty text.
            cells[static_cast<size_t>(row * kGridColumns + col)] =
                grid.index(row, col).data(MonthGridModel::MarkupRole).toString().toStdString();
        }
    }
    return cells;
}

std::string MonthGridHtmlTable(const MonthGridCells& cells)
{
    // The grid's markup escapes every subject it writes (EscapeCellText), so
    // the texts go out as they are: escaping them here once more would show
    // "&amp;" where the subject had "&".
    std::string out(kTableStart);
    out += kEol;
    for (int row = 0; row < kGridRows; ++row) {
        out += "<tr>";
        for (int col = 0; col < kGridColumns; ++col)
            out += tableCell(cells[static_cast<size_t>(row * kGridColumns + col)]);
        out += "</tr>";
        out += kEol;
    }
    out += "</table>";
    return out;
}

// The patterns match only with the same case, quotes and spacing; markup spelt otherwise passes
// through unchanged.
std::string RewriteMonthTable(std::string table)
{
    replaceAll(table, "size=\"10\"", "size=\"3\"");
    replaceAll(table, "size=\"9\"", "size=\"2\"");
    replaceAll(table, "color=\"clBlack\"", "color=#000000");
    replaceAll(table, "color=\"clGray\"", "color=#808080");
    // MonthGridHtmlTable opens its table with this same constant, which is why the search finds
    // it. Only the first match is changed.
    if (const size_t at = table.find(kTableStart); at != std::string::npos)
        table.replace(at, kTableStart.size(), kPageTableStart);
    // The key inside the link is attribute-escaped, so the tag ends at the
    // first ">" after it ("}\">" or "}\" >").
    replaceSpans(table, "<a href=\"key", ">", ".");
    replaceAll(table, "</a>", "</font>");
    // The span runs to the first quote followed directly by a closing bracket, so a picture tag
    // has to end in a quoted attribute.
    replaceSpans(table, "<IMG", "\">", "");
    return table;
}

std::string MonthHtmlPage(const MonthGridCells& cells, const Date& today)
{
    std::string page = "<head><meta charset=\"utf-8\"></head>";
    page += kEol;
    // The paragraph opened here is closed by the last line of the page, after the table.
    page += "<br><P align=center><FONT face=Tahoma color=#000000 size=5>";
    page += FormatDateTime("mmmm,yyyy", DateTime::fromDate(today));
    page += "\t Appointmens</FONT>";
    page += kEol;
    page += RewriteMonthTable(MonthGridHtmlTable(cells));
    page += kEol;
    page += "</p>";
    page += kEol;
    return page;
}

void ExportMonthToHtml(QWidget* owner, const QAbstractItemModel& grid, const Date& today,
                       const QString& programFolder)
{
    const QString file = AskHtmlPageFile(
        owner, QStringLiteral("Export Appointments of current month to HTML webpage:"), programFolder);
    if (file.isEmpty())
        return;
    // The cells are read only once a file has been chosen, so cancelling costs no work.
    WriteHtmlPageFile(owner, file, MonthHtmlPage(MonthGridCellTexts(grid), today));
}

} // namespace tilvaro::ui
