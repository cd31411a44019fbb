/*
 * Moves calendar items between the account's database and .ics files, through two dialogs on one
 * base that supplies the progress label, gauge and buttons. Each start handler runs straight
 * through: read the ticks, refuse an empty choice, ask for a path, do the work, report and accept.
 * A refused choice, a cancelled file picker or a caught exception returns with the dialog still
 * open and its ticks kept, ready for another try. Both dialogs hold the database by reference, so
 * it must outlive them.
 */
#include "ui/app/IcalDialogs.h"

#include "core/ical/IcalExchange.h"
#include "core/util/AtomicFile.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/Prompts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tilvaro::ui {

namespace {

const char* const kIcalFilter = "iCalendar File (*.ics)|*.ics";

// Boxes start ticked, so a caller that wants one off must clear it afterwards, as the lunar option
// does.
QCheckBox* Tick(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

// Each line is led by \r, so the result can be put straight after a message; no remarks give an
// empty string. With 17 remarks it holds the first 15 and "... and 2 more"; with exactly 15 there
// is no closing line.
QString Remarks(const std::vector<std::string>& remarks)
{
    // A long list would make a box taller than the screen: the first lines
    // and how many more (tilvaro-cli import prints them all).
    constexpr size_t kShown = 15;
    QString out;
    for (size_t i = 0; i < remarks.size() && i < kShown; ++i)
        out += QStringLiteral("\r") + QString::fromStdString(remarks[i]);
    if (remarks.size() > kShown)
        out += QStringLiteral("\r... and %1 more").arg(remarks.size() - kShown);
    return out;
}

} // namespace

// Both constructors call this last, so the shared parts sit below their own widgets. It creates
// the label and gauge that progress() uses without a null check, so it must run before any work
// starts.
void ExchangeDialog::addProgressAndButtons(QBoxLayout* layout, const QString& label, const QString& start,
                                           const std::function<void()>& started)
{
    labProc = new QLabel(label, this);
    labProc->setObjectName(QStringLiteral("labProc"));
    layout->addWidget(labProc);
    gg1 = new QProgressBar(this);
    gg1->setObjectName(QStringLiteral("gg1"));
    gg1->setRange(0, 100);
    gg1->setValue(0);
    layout->addWidget(gg1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bt_start = new QPushButton(start, this);
    bt_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(bt_start);
    buttons->addWidget(bt_cancel);
    layout->addLayout(buttons);
    connect(bt_start, &QPushButton::clicked, this, started);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Setting the text alone would leave the painting to the event loop, which does not turn until the
// start handler returns. repaint() draws at once but handles no clicks, so Cancel cannot interrupt
// the work from here.
void ExchangeDialog::progress(int value, const QString& text)
{
    gg1->setValue(value);
    labProc->setText(text);
    // Shown during the work, which runs on this thread.
    labProc->repaint();
    gg1->repaint();
}

TfrmImportICalendar::TfrmImportICalendar(db::Database& db, std::function<void()> imported, QWidget* parent)
    : ExchangeDialog(parent), db_(db), imported_(std::move(imported))
{
    setObjectName(QStringLiteral("TfrmImportICalendar"));
    setWindowTitle(QStringLiteral("Import from iCalendar"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        // The new calendar takes the file's calendar name (or the file's), so
        // the text says that rather than the one fixed name.
        new QLabel(QStringLiteral("  This operation will create a calendar named after the file and "
                                  "import those items from iCalendar:"),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* group = new QGroupBox(QStringLiteral("Please selects the items "), this);
    auto* kinds = new QVBoxLayout(group);
    kinds->addWidget(chb_cal = Tick(group, "chb_cal", QStringLiteral("Appointments")));
    kinds->addWidget(chb_task = Tick(group, "chb_task", QStringLiteral("Todo-Items")));
    kinds->addWidget(chb_note = Tick(group, "chb_note", QStringLiteral("Notes")));
    layout->addWidget(group);
    addProgressAndButtons(layout, QStringLiteral("Progress:"), QStringLiteral("Start Import"),
                          [this] { StartImport(); });
}

// The checks and the file read come before the import touches the database, so the early returns
// leave the account as it was. After a successful import the order is: reload the views, report,
// close.
void TfrmImportICalendar::StartImport()
{
    ical::ItemKinds kinds{chb_cal->isChecked(), chb_task->isChecked(), chb_note->isChecked()};
    if (!kinds.appointments && !kinds.todos && !kinds.notes) {
        ShowMessageBox(this, QStringLiteral("Please selects the items to import."), MessageKind::Information);
        return;
    }
    const QString path = FileDialogs::openFile(this, QStringLiteral("Import from iCalendar File"), QString(),
                                               QtFileFilter(QString::fromLatin1(kIcalFilter)));
    if (path.isEmpty())
        return;
    progress(10, QStringLiteral("Current Progress: Reading ") + QFileInfo(path).fileName() +
                     QStringLiteral("..."));
    const FileContent content = ReadOrdinaryFile(path.toStdString(), ical::kMaxImportBytes);
    // Missing gets its own text with the path; other failures bring theirs in content.problem.
    if (content.status != FileContent::Status::Ok) {
        progress(0, QStringLiteral("Progress:"));
        ShowMessageBox(this,
                       content.status == FileContent::Status::Missing
                           ? QStringLiteral("There is no file ") + path
                           : QString::fromStdString(content.problem),
                       MessageKind::Information);
        return;
    }
    progress(20, QStringLiteral("Current Progress: Importing Appointments..."));
    ical::ImportSummary s;
    try {
        // The gauge goes from 20 to 80 as the items are read and stored.
        s = ical::ImportCalendarText(db_, content.bytes, QFileInfo(path).completeBaseName().toStdString(),
                                     kinds, [this](size_t done, size_t total) {
                                         // Maps the count onto 20 to 80: 5 of 20 items give 20 +
                                         // 300 / 20 = 35, and all 20 give 80. The lower bound of 1
                                         // on total avoids a division by zero.
                                         const int at =
                                             20 + static_cast<int>(60 * done / std::max<size_t>(total, 1));
                                         // Repaints only when the whole number changes: with 6000
                                         // items the gauge moves once per 100 items.
                                         if (at != gg1->value())
                                             progress(at, labProc->text());
                                     });
    } catch (const std::exception& e) {
        // The views are not reloaded on this path. The message's last line relies on
        // ImportCalendarText leaving nothing stored when it throws.
        progress(0, QStringLiteral("Progress:"));
        ShowMessageBox(this,
                       path + QStringLiteral(":\r") + QString::fromUtf8(e.what()) +
                           QStringLiteral("\rNothing was imported."),
                       MessageKind::Information);
        return;
    }
    // These steps only move the gauge, and pass over kinds not ticked: with notes alone it goes to
    // 95, then 98. The reload itself is the single imported_ call below.
    if (kinds.appointments)
        progress(80, QStringLiteral("Refreshing Appointments..."));
    if (kinds.todos)
        progress(90, QStringLiteral("Refreshing Todo-Items..."));
    if (kinds.notes)
        progress(95, QStringLiteral("Refreshing Notes..."));
    progress(98, QStringLiteral("Refreshing Calendar list..."));
    // An empty std::function would throw when called, hence the test.
    if (imported_)
        imported_();
    progress(100, QStringLiteral("Import successfully."));
    QString text = QStringLiteral("Import from iCalendar successfully.");
    if (!s.calendarName.empty())
        text += QStringLiteral("\rCalendar type name is: \" ") + QString::fromStdString(s.calendarName) +
                QStringLiteral(" \"");
    // Each arg() fills the lowest number left, so the calls must keep the order of the
    // placeholders. The remarks are joined on afterwards, as a %1 inside one would otherwise be
    // taken for a placeholder.
    text += QStringLiteral("\r%1 added, %2 updated, %3 skipped, %4 changed.")
                .arg(s.added)
                .arg(s.updated)
                .arg(s.skipped)
                .arg(s.changed);
    text += Remarks(s.remarks);
    ShowMessageBox(this, text, MessageKind::Information);
    accept();
}

// The calendar list is read only here, to fill list_cal, so later changes to the calendars do not
// reach an open dialog. The date is fixed in the same way.
TfrmExportICalendar::TfrmExportICalendar(db::Database& db, const std::vector<CalendarEntry>& calendars,
                                         Date today, QWidget* parent)
    : ExchangeDialog(parent), db_(db), today_(today)
{
    setObjectName(QStringLiteral("TfrmExportICalendar"));
    setWindowTitle(QStringLiteral("Export to iCalendar File..."));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("  This Operation will export all items and calendar types your "
                                            "selected. Suggests your backup before."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* group = new QGroupBox(QStringLiteral("Selects Items to Export"), this);
    auto* kinds = new QVBoxLayout(group);
    kinds->addWidget(chb_cal = Tick(group, "chb_cal", QStringLiteral("Appointments")));
    kinds->addWidget(chb_task = Tick(group, "chb_task", QStringLiteral("Todo-Items")));
    kinds->addWidget(chb_note = Tick(group, "chb_note", QStringLiteral("Notes")));
    // Most programs do not read RFC 7529 rules; this writes lunar series as
    // their dates, which every program shows.
    kinds->addWidget(chb_lunardates =
                         Tick(group, "chb_lunardates",
                              QStringLiteral("Lunar series as dates (for programs without RSCALE)")));
    // Undoes the tick that Tick() sets, so lunar series are written as rules unless the user asks
    // for dates.
    chb_lunardates->setChecked(false);
    layout->addWidget(group);
    auto* calGroup = new QGroupBox(QStringLiteral("Selects Calendar type to export"), this);
    auto* calLayout = new QVBoxLayout(calGroup);
    list_cal = new QListWidget(calGroup);
    list_cal->setObjectName(QStringLiteral("list_cal"));
    list_cal->setAccessibleName(calGroup->title());
    for (const CalendarEntry& c : calendars) {
        auto* item = new QListWidgetItem(QString::fromStdString(c.name), list_cal);
        // The key travels with the row because the export picks calendars by key; the name is only
        // for show.
        item->setData(Qt::UserRole, QString::fromStdString(c.key));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A calendar hidden in the main window is left out unless the user ticks it here.
        item->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
    }
    calLayout->addWidget(list_cal);
    layout->addWidget(calGroup);
    addProgressAndButtons(layout, QStringLiteral("Current Progress:"), QStringLiteral("Start Export"),
                          [this] { StartExport(); });
}

void TfrmExportICalendar::StartExport()
{
    ical::ExportOptions options;
    options.kinds = {chb_cal->isChecked(), chb_task->isChecked(), chb_note->isChecked()};
    options.lunarAsDates = chb_lunardates->isChecked();
    options.today = today_;
    for (int i = 0; i < list_cal->count(); ++i)
        if (list_cal->item(i)->checkState() == Qt::Checked)
            options.calendarKeys.push_back(list_cal->item(i)->data(Qt::UserRole).toString().toStdString());
    // At least one calendar and one kind are needed. The lunar option does not count, as it
    // changes how series are written and selects nothing.
    if (options.calendarKeys.empty() ||
        (!options.kinds.appointments && !options.kinds.todos && !options.kinds.notes)) {
        ShowMessageBox(this, QStringLiteral("Please selects the items and calendar types to export."),
                       MessageKind::Information);
        return;
    }
    // The save dialog asks before it replaces a file.
    QString path = FileDialogs::saveFile(this, QStringLiteral("Export to iCalendar File"), QString(),
                                         QtFileFilter(QString::fromLatin1(kIcalFilter)));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ics");
    progress(5, QStringLiteral("Current Progress: Export Appointment item :..."));
    ical::ExportResult r;
    try {
        // The whole text is built before the file is written, so an exception here leaves an
        // existing file at that path as it was.
        r = ical::ExportCalendarText(db_, options);
        progress(90, QStringLiteral("Current Progress: Writing ") + QFileInfo(path).fileName() +
                         QStringLiteral("..."));
        WriteFileAtomically(path.toStdString(), r.text);
    } catch (const std::exception& e) {
        progress(0, QStringLiteral("Current Progress:"));
        ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Information);
        return;
    }
    progress(100, QStringLiteral("Current Progress: Export successfully."));
    // As in the import's report, the remarks stay outside the arg() chain, so their text cannot
    // disturb the four counts.
    ShowMessageBox(
        this,
        QStringLiteral("Export to iCalendar successfully.\r%1 appointments, %2 todo items and %3 notes "
                       "written, %4 skipped.")
                .arg(r.appointments)
                .arg(r.todos)
                .arg(r.notes)
                .arg(r.skipped) +
            Remarks(r.remarks),
        MessageKind::Information);
    accept();
}

} // namespace tilvaro::ui
