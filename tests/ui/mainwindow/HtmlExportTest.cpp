// The month grid's "Export Current Calendar to Html file..." and "Print", and
// the todo panel's "Export Todo-Items to HTML Webpage...", run from their menus.
// The pages are read back with a real HTML parser (html5lib, as a browser
// reads them) and the printed page with poppler's tools.
#include "Fixture.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MonthPrint.h"
#include "ui/mainwindow/TodoNotesMainHost.h"

#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <map>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Dereferences the result of make without testing it, so callers must pass a real date and time;
// the hour and minute default to midnight.
DateTime At(int y, int m, int d, int h = 0, int mi = 0)
{
    return *DateTime::make(y, m, d, h, mi);
}

// Prints the page's table cells and body text as JSON. Text is whitespace
// collapsed as a browser shows it, a <br> is a line break and an <hr> a line
// "----". The file is given to the parser as bytes: it finds the encoding
// where a browser would, in the page's head.
const char* const kReadPage = R"(
import html5lib, json, re, sys
doc = html5lib.parse(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False)
def walk(e, out):
    if e.tag == 'br': out.append('\x01')
    elif e.tag == 'hr': out.append('\x02')
    if e.text: out.append(e.text)
    for c in e:
        walk(c, out)
        if c.tail: out.append(c.tail)
def text(e):
    out = []
    walk(e, out)
    s = re.sub(r'[ \t\r\n]+', ' ', ''.join(out))
    s = s.replace('\x01', '\n').replace('\x02', '\n----\n')
    return re.sub(r' *\n *', '\n', s).strip(' ')
print(json.dumps({
    'rows': [[text(td) for td in tr.iter('td')] for tr in doc.iter('tr')],
    'body': text(doc.find('body')),
    'charset': [m.get('charset') for m in doc.iter('meta')],
}))
)";

// The script goes to Python through -c, which makes the target path sys.argv[1]. The EXPECT checks
// record a failure without stopping, so a run that printed no JSON yields an empty object and the
// caller's checks on rows or body fail after it. The python3 at this path must have html5lib
// installed.
QJsonObject ReadPage(const QString& target)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadPage), target});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Returns only the standard output; the error output is read just for the failure message. A name
// without a folder is looked up in PATH, and a failed run still returns whatever was printed.
QByteArray RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Anything that is not an array becomes an empty list, and an element that is not a string becomes
// an empty string. A meta tag without a charset arrives as null, so comparing with a list of just
// "utf-8" also shows that the page has no other meta tag.
QStringList Strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

// Opens without the Text flag, so each "\r\n" stays as it was written and the tests can check line
// ends byte by byte.
QByteArray ReadAll(const QString& target)
{
    QFile f(target);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << target.toStdString();
    return f.readAll();
}

// findChildren searches the whole object tree below the menu, so actions owned by submenus are
// found too. The text must match exactly; nullptr means no match, which callers assert on before
// they trigger anything.
QAction* FindAction(const QWidget* menu, const QString& text)
{
    for (QAction* a : menu->findChildren<QAction*>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Gives each test its own temporary folder, removed with the fixture, so exported files are kept
// apart from the data folder that the dialogs start in.
class HtmlExportTest : public MainWindowTest {
protected:
    QString pageFile(const char* name) const { return out.path() + "/" + name; }
    QTemporaryDir out;
};

// Starts with Sunday because that is column 0 of the grid, so the index of a name is its column.
const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

} // namespace

TEST_F(HtmlExportTest, TheMonthPageHoldsTheShownMonthUnderTodaysMonth)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    // Every Wednesday from 4 May on; June 2005 begins on a Wednesday.
    addPlan(db(), cals[0], At(2005, 5, 4, 9), "Gym & swim", true, 2);
    // No alarm here, so the entry has no icon and its link text must follow the "." directly, as
    // checked in the bytes below.
    addPlan(db(), cals[0], At(2005, 6, 10, 9), "a < b", false);
    // The subject has both non-Latin letters and markup: it comes back from the parser unchanged
    // only if the charset is declared and the tags were escaped.
    addPlan(db(), cals[0], At(2005, 6, 20, 14), "会议 <i>not italic</i>", true);
    // 1 July would fall in row 5, column 5 of this grid, right after 30 June. That cell must stay
    // empty, which shows that entries of the next month are left out.
    addPlan(db(), cals[0], At(2005, 7, 1, 9), "July");
    // The page is the grid's: the lunar days beside the numbers are looked at
    // at the end.
    settings.bShowLunarDays = false;
    start();
    window->SelectDate(Date{2005, 6, 15});
    const QString target = pageFile("june.html");
    // The answer is queued before the trigger because the dialog takes it while the export runs.
    ui::FileDialogs::setNextAnswer(target);
    QAction* exportItem = window->menus()->action(ui::MenuCommand::ExportCalendarToHtml);
    ASSERT_TRUE(exportItem->isEnabled());
    exportItem->trigger();

    // The size is asserted first, since the next line takes element 0.
    ASSERT_EQ(ui::FileDialogs::asked().size(), 1u);
    const auto& asked = ui::FileDialogs::asked()[0];
    EXPECT_EQ(asked.kind, ui::FileDialogs::Kind::SaveFile);
    EXPECT_EQ(asked.caption, "Export Appointments of current month to HTML webpage:");
    EXPECT_EQ(asked.startPath, folder.qpath());
    EXPECT_EQ(asked.filter, "HTML WebPage File (*.html)");
    EXPECT_EQ(asked.defaultSuffix, "html");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();

    const QByteArray bytes = ReadAll(target);
    // Splitting at "\n" leaves the "\r" at the end of each piece, which is why the expected lines
    // end in it.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "<head><meta charset=\"utf-8\"></head>\r");
    // Today (10 May) names the title, not the shown June.
    EXPECT_EQ(lines[1],
              "<br><P align=center><FONT face=Tahoma color=#000000 size=5>May,2005\t Appointmens</FONT>\r");
    EXPECT_TRUE(lines[2].startsWith("<TABLE borderColorDark=#ffffff  borderColorLight=#000000 cellSpacing=0 "
                                    "cellPadding=0 width=\"90%\" height=\"90%\" border=1>"))
        << lines[2].toStdString();
    EXPECT_TRUE(bytes.endsWith("</table>\r\n</p>\r\n"));
    // The links, the icons and the point sizes are gone; escaped once only.
    for (const char* gone : {"<a ", "</a>", "<IMG", "idx:", "key:", "size=\"9\"", "size=\"10\"", "clBlack",
                             "&amp;amp;", "&amp;lt;", "<BODY"})
        EXPECT_FALSE(bytes.contains(gone)) << gone;
    EXPECT_TRUE(bytes.contains(".<FONT face=\"Tahoma\" size=\"2\" color=\"#FF0000\">a &lt; b</font><BR>"));
    // Weekly from 4 May, the entry falls on 1, 8, 15, 22 and 29 June, hence five.
    EXPECT_EQ(bytes.count("Gym &amp; swim</font><BR>"), 5);
    // A weekend day number keeps its colour name.
    EXPECT_TRUE(bytes.contains("<font face=\"Tahoma\" size=\"2\" color=\"clred\">4</font>"));

    // As a browser reads it: the cells are the grid's, row by row.
    const QJsonObject page = ReadPage(target);
    EXPECT_EQ(Strings(page["charset"]), QStringList{"utf-8"});
    const QJsonArray rows = page["rows"].toArray();
    // One header row and six weeks. The assertion guards the fixed indexes 0 to 6 used below.
    ASSERT_EQ(rows.size(), 7);
    // The grid may use short or full weekday names, so the test asks its model and expects the
    // same form in the page.
    const bool shortNames = part<ui::MonthGridView>("gd_cal")->gridModel()->shortWeekdayNames();
    QStringList header;
    for (const char* name : kWeekdays)
        header << (shortNames ? QString::fromLatin1(name).left(3) : QString::fromLatin1(name));
    EXPECT_EQ(Strings(rows[0]), header);
    const std::map<int, QString> entries = {{1, "Gym & swim"},
                                            {8, "Gym & swim"},
                                            {10, "a < b"},
                                            {15, "Gym & swim"},
                                            {20, "会议 <i>not italic</i>"},
                                            {22, "Gym & swim"},
                                            {29, "Gym & swim"}};
    // Qt numbers Monday to Sunday 1 to 7; the remainder by 7 turns Sunday into 0 and leaves the
    // others, which gives the grid's column.
    const int firstColumn = QDate(2005, 6, 1).dayOfWeek() % 7; // Wednesday: 3
    for (int row = 1; row < 7; ++row) {
        QStringList want;
        for (int col = 0; col < 7; ++col) {
            // Row 1, column 3 gives 0 + 3 - 3 + 1 = 1, the first of June; row 5, column 4 gives 28
            // + 4 - 3 + 1 = 30, the last. Results outside 1 to 30 are cells without a day.
            const int day = (row - 1) * 7 + col - firstColumn + 1;
            if (day < 1 || day > 30) {
                want << QStringLiteral("\n"); // an empty cell is one line break
                continue;
            }
            const auto e = entries.find(day);
            // A day with an entry reads as number, dot, subject and line break, for example "10.a
            // < b\n"; a day without one is the bare number.
            want << QString::number(day) + (e == entries.end() ? QString() : "." + e->second + "\n");
        }
        EXPECT_EQ(Strings(rows[row]), want) << "row " << row;
    }
    // The leading line break is the <br> before the title, and the tab inside the title has
    // collapsed to one blank.
    EXPECT_TRUE(page["body"].toString().startsWith("\nMay,2005 Appointmens "))
        << page["body"].toString().toStdString();

    // With the lunar days shown, the page has them as the grid does: 1 June
    // 2005 was the 25th day of the fourth lunar month.
    settings.bShowLunarDays = true;
    // The month is shown again after the setting changes and before the export, so the grid's
    // texts are built with the lunar days in them.
    window->ShowMonth(Date{2005, 6, 15});
    const QString lunarTarget = pageFile("june-lunar.html");
    ui::FileDialogs::setNextAnswer(lunarTarget);
    exportItem->trigger();
    const QJsonArray lunarRows = ReadPage(lunarTarget)["rows"].toArray();
    ASSERT_EQ(lunarRows.size(), 7);
    EXPECT_EQ(Strings(lunarRows[1])[firstColumn], QStringLiteral("1 廿五.Gym & swim\n"));
}

TEST_F(HtmlExportTest, TheMonthPageReplacesAFileWholeOrReportsWhyItCannot)
{
    start();
    const QString target = pageFile("month.html");
    {
        // The inner block closes the file, so all its bytes are on disk before the first export.
        // They are many and all alike, so a remainder left behind a shorter page would show up.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    const QString missing = pageFile("no such folder/month.html");
    // The three exports take these answers in turn: the null string is a cancelled dialog, then
    // comes a file that exists, then one whose folder does not.
    ui::FileDialogs::setNextAnswers({QString(), target, missing});
    QAction* exportItem = window->menus()->action(ui::MenuCommand::ExportCalendarToHtml);

    exportItem->trigger(); // Cancel
    EXPECT_EQ(ReadAll(target), QByteArray(100000, 'x'));
    EXPECT_TRUE(messages().isEmpty());

    exportItem->trigger();
    const QByteArray page = ReadAll(target);
    EXPECT_TRUE(page.startsWith("<head><meta charset=\"utf-8\"></head>\r\n")) << page.left(80).toStdString();
    // Looks for a run of five because a single x may well occur in the page's own text or markup.
    EXPECT_FALSE(page.contains(QByteArray(5, 'x'))) << "nothing of the old file is left";
    EXPECT_TRUE(messages().isEmpty());

    exportItem->trigger();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(missing)) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("No such file or directory")) << messages()[0].toStdString();
    EXPECT_EQ(ui::MessageBox::shown()[0].kind, MessageKind::Error);
    EXPECT_FALSE(QFile::exists(missing));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the comparison.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"month.html"})
        << "no temporary file is left";
}

TEST_F(HtmlExportTest, TheTodoPageListsThePanelsItemsInItsOrder)
{
    // With this setting off the panel lists items of other dates than the current one; the five
    // items below span 1 to 10 May and all have to appear.
    settings.bOnlycurrentdateTodo = false;
    // The calendar's name needs escaping as well, and must read the same again in the ".Calendar:"
    // line of each item.
    const auto cals = addCalendars(db(), {{"Home & <Garden>", "clGreen"}});
    struct Item {
        const char* key;
        const char* subject;
        const char* notes;
        int priority;
        int percent;
        DateTime created, end;
        const char* dates; // as the page writes them: start, then end
        const char* priorityName;
    };
    // The items run through priorities 0 to 4 and percentages 0 to 100 in step, so each priority
    // name is seen once. The first has notes of several lines with markup in them, the second has
    // none, and only the first has a time other than midnight.
    const Item items[] = {
        {"{T0}", "Buy <milk> & eggs", "first line\r\nsecond <script>alert(1)</script>\r\nthird", 0, 0,
         At(2005, 5, 1, 8, 5), At(2005, 5, 2), "Sunday,May 1,2005 08:05\n.EndDate: Monday,May 2,2005 00:00",
         "最低"},
        {"{T1}", "买菜", "", 1, 25, At(2005, 5, 3), At(2005, 5, 4),
         "Tuesday,May 3,2005 00:00\n.EndDate: Wednesday,May 4,2005 00:00", "低"},
        {"{T2}", "Normal", "n", 2, 50, At(2005, 5, 5), At(2005, 5, 6),
         "Thursday,May 5,2005 00:00\n.EndDate: Friday,May 6,2005 00:00", "普通"},
        {"{T3}", "High", "h", 3, 75, At(2005, 5, 7), At(2005, 5, 8),
         "Saturday,May 7,2005 00:00\n.EndDate: Sunday,May 8,2005 00:00", "高"},
        {"{T4}", "Highest", "x", 4, 100, At(2005, 5, 9), At(2005, 5, 10),
         "Monday,May 9,2005 00:00\n.EndDate: Tuesday,May 10,2005 00:00", "最高"},
    };
    for (const Item& i : items) {
        TTodoData t;
        t.Key = i.key;
        t.CalKey = cals[0];
        t.Subject = i.subject;
        t.Notes = i.notes;
        t.Priority = i.priority;
        t.Completion = i.percent;
        t.CreationDate = i.created;
        t.CompletionDate = i.end;
        SilentMessageSink sink;
        ASSERT_TRUE(InsertTodoItem(db(), t, sink));
    }
    start();
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    ui::TodoPanel* todo = window->itemPanels()->todoPanel();
    ASSERT_NE(todo, nullptr);
    // Asserted before the export so that a missing item is reported here and not as a long
    // difference between page texts.
    ASSERT_EQ(todo->model().count(), 5);
    QAction* exportItem =
        FindAction(todo->listMenu(), QStringLiteral("Export Todo-Items to HTML Webpage..."));
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    const QString target = pageFile("todo.html");
    ui::FileDialogs::setNextAnswer(target);
    exportItem->trigger();

    ASSERT_EQ(ui::FileDialogs::asked().size(), 1u);
    EXPECT_EQ(ui::FileDialogs::asked()[0].caption, "Save \"Todo List \" to file:");
    EXPECT_EQ(ui::FileDialogs::asked()[0].startPath, folder.qpath());
    EXPECT_EQ(ui::FileDialogs::asked()[0].filter, "HTML WebPage File (*.html)");
    EXPECT_EQ(ui::FileDialogs::asked()[0].defaultSuffix, "html");
    EXPECT_EQ(messages(), QStringList{"Export Todo list succeed :\r\"\r" + target + "\""});

    // The three lines of the notes are three lines of the file.
    const QByteArray bytes = ReadAll(target);
    // Each line of the notes ends in <br> and "\r\n", the last one included, and the script tag
    // appears only in escaped form.
    EXPECT_TRUE(bytes.contains(".<STRONG>Description</STRONG>: first line<br>\r\nsecond "
                               "&lt;script&gt;alert(1)&lt;/script&gt;<br>\r\nthird<br>\r\n</FONT>\r\n"));

    // In the panel's order, as a browser shows it.
    std::map<std::string, const Item*> byKey;
    for (const Item& i : items)
        byKey[i.key] = &i;
    QString want;
    for (int row = 0; row < todo->model().count(); ++row) {
        const Item& i = *byKey.at(todo->model().item(row).Key);
        const QString subject = QString::fromUtf8(i.subject);
        // The arg calls fill the lowest open numbers in turn: the row takes %1, subject and dates
        // %2 and %3, the percentage %4, and the last call %5 and %6. The "%" after %4 stays
        // literal, giving "25%". Text already filled in is scanned again by the later calls, so a
        // subject holding something like "%4" would spoil the result.
        want += QStringLiteral("Todo Item %1 - %2\n.Subject: %2\n.StartDate: %3\n.Percent: %4%\n"
                               ".Priority: %5\n.Calendar: Home & <Garden>\n.Description:%6\n\n----\n")
                    .arg(row + 1)
                    .arg(subject, QString::fromUtf8(i.dates))
                    .arg(i.percent)
                    .arg(QString::fromUtf8(i.priorityName),
                         // A browser shows no blank before the line break of empty notes.
                         (*i.notes ? " " : "") + QString::fromUtf8(i.notes).replace(QStringLiteral("\r\n"),
                                                                                    QStringLiteral("\n")));
    }
    const QJsonObject page = ReadPage(target);
    EXPECT_EQ(Strings(page["charset"]), QStringList{"utf-8"});
    // Compared as UTF-8 std::string so that a failure prints readable text.
    EXPECT_EQ(page["body"].toString().toStdString(), want.toStdString());
}

TEST_F(HtmlExportTest, AnEmptyTodoListIsNotExported)
{
    settings.bOnlycurrentdateTodo = false;
    start();
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    ui::TodoPanel* todo = window->itemPanels()->todoPanel();
    ASSERT_NE(todo, nullptr);
    ASSERT_EQ(todo->model().count(), 0);
    QAction* exportItem =
        FindAction(todo->listMenu(), QStringLiteral("Export Todo-Items to HTML Webpage..."));
    ASSERT_NE(exportItem, nullptr);
    exportItem->trigger();
    EXPECT_EQ(messages(), QStringList{"No Todo-item to export"});
    // The list is tested before a file name is asked for, so no dialog opens and this test queues
    // no answer.
    EXPECT_TRUE(ui::FileDialogs::asked().empty());
}

TEST_F(HtmlExportTest, PrintPutsTheWholeGridOnOnePortraitPage)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    // Weekly from 4 May: the 4th, 11th, 18th and 25th, which gives the four counted in the page's
    // text below. The subjects hold no digits, so they cannot disturb the count of day numbers.
    addPlan(db(), cals[0], At(2005, 5, 4, 9), "Gym", true, 2);
    addPlan(db(), cals[0], At(2005, 5, 12, 9), "Dentist");
    start();
    window->resize(900, 700);
    // Lets the resize take effect before the grid is printed.
    QApplication::processEvents();
    const QString pdf = pageFile("month.pdf");
    int asked = 0;
    // The hook stands in for the print dialog: it turns the output into a PDF file, and returning
    // true lets the printing go on.
    ui::printing::SetPrinterHook([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    window->menus()->action(ui::MenuCommand::Print)->trigger();
    // Cleared right after the print, because the lambda holds references to this test's local
    // variables and must not outlive them.
    ui::printing::SetPrinterHook(nullptr);
    ASSERT_EQ(asked, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    ASSERT_TRUE(QFile::exists(pdf));

    const QString info = QString::fromUtf8(RunTool("pdfinfo", {pdf}));
    // MultilineOption lets ^ and $ match at each line of pdfinfo's output, not just at its two
    // ends.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("^Pages:\\s+1$"), QRegularExpression::MultilineOption)))
        << info.toStdString();
    const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}));
    // Every number on the page is a day of May, each once: no page number,
    // date or time was added.
    std::map<int, int> numbers;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\d+")).globalMatch(text))
        ++numbers[m.captured().toInt()];
    std::map<int, int> days;
    for (int d = 1; d <= 31; ++d)
        days[d] = 1;
    // Comparing whole maps finds both kinds of error: a missing day has no entry, and a number
    // printed twice counts 2 instead of 1.
    EXPECT_EQ(numbers, days) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Gym")), 4) << "the Wednesdays of May 2005";
    EXPECT_EQ(text.count(QStringLiteral("Dentist")), 1);
    // Three letters match whether the grid printed the short or the full names.
    for (const char* name : kWeekdays)
        EXPECT_TRUE(text.contains(QString::fromLatin1(name).left(3))) << name;

    // The picture of the page: portrait, and the grid's lines, 8 across and 8
    // down for 7 rows and 7 columns, in the middle of the page.
    RunTool("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, out.path() + "/page"});
    const QImage page(out.path() + "/page.png");
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height());
    // The limit is well above black, so lines that smoothing has turned grey still count as dark.
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    // Returns the first index of each run of counts that reach the limit, so a line several pixels
    // thick counts once. Counts 0, 9, 9, 0, 9 with a limit of 5 give indexes 1 and 4.
    auto lines = [](const std::vector<int>& counts, int atLeast) {
        std::vector<int> at;
        for (size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] >= atLeast && (i == 0 || counts[i - 1] < atLeast))
                at.push_back(static_cast<int>(i));
        }
        return at;
    };
    std::vector<int> perRow(static_cast<size_t>(page.height())), perColumn(static_cast<size_t>(page.width()));
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (dark(x, y)) {
                ++perRow[static_cast<size_t>(y)];
                ++perColumn[static_cast<size_t>(x)];
            }
        }
    }
    // The limits are parts of the page's size, so that long grid lines pass while rows and columns
    // of pixels that only cross text stay below them.
    const std::vector<int> across = lines(perRow, page.width() / 2);
    const std::vector<int> down = lines(perColumn, page.height() / 4);
    ASSERT_EQ(across.size(), 8u) << "horizontal lines";
    ASSERT_EQ(down.size(), 8u) << "vertical lines";
    // The margins are counted in pixels: on a page 500 wide with the outer lines at 30 and 469,
    // left is 30 and right is 500 - 1 - 469 = 30. Since down holds where each line starts, the
    // thickness of the last line counts as right margin, which the tolerance absorbs.
    const int left = down.front(), right = page.width() - 1 - down.back();
    const int top = across.front(), bottom = page.height() - 1 - across.back();
    EXPECT_LE(std::abs(left - right), 3) << left << " " << right;
    EXPECT_LE(std::abs(top - bottom), 3) << top << " " << bottom;
}
