/*
 * Drives the iCalendar import and export windows against a small database and real files in a
 * temporary folder. The tests click the start button directly instead of running the dialogs
 * modally, so all the work is done when click() returns. File dialogs and message boxes take their
 * answers from shared static state: an answer must be queued before the click, and the state is
 * reset around each test. The results are then read from the tables or the written file, the
 * progress display and the recorded boxes.
 */
#include "ui/app/IcalDialogs.h"

#include "core/store/Schema.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace tilvaro::ui {
namespace {

// Fixed keys, so that a test can put its rows into one of the two calendars made in SetUp.
const char* const kPersonal = "{AAAAAAAA-0000-4000-8000-000000000001}";
const char* const kWork = "{BBBBBBBB-0000-4000-8000-000000000002}";

class IcalDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Times without a zone, such as the DUE in the import test, are local times; a fixed zone
        // keeps the results the same on every machine. tzset() makes the change take effect.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        MessageBox::reset();
        MessageBox::setUnattended(true);
        FileDialogs::reset();
        FileDialogs::setUnattended(true);
        CreateSchema(db);
        db.exec("insert into Cals (CalKey, CalName, Show) values (?, 'Personal', 1), (?, 'Work', 1)",
                {kPersonal, kWork});
    }
    void TearDown() override
    {
        MessageBox::reset();
        FileDialogs::reset();
    }

    // Writes the bytes unchanged, without text mode, so the CRLF line ends stay as given. The file
    // is closed when `f` goes out of scope, before the dialog opens it.
    QString write(const char* name, const std::string& text)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    // The table name is joined into the statement because SQL cannot bind one as a parameter; the
    // callers here pass literals.
    int64_t count(const char* table)
    {
        return db.query(std::string("select count(*) as n from ") + table).row(0)["n"].asInt();
    }

    QTemporaryDir dir;
    db::Database db;
};

TEST_F(IcalDialogs, ImportAsksForTheFileStoresItAndReloadsTheViews)
{
    // One event and one task, so each table gains one row. The yearly rule does not multiply the
    // birthday: it is stored as a single appointment.
    const QString path =
        write("family.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                            "BEGIN:VEVENT\r\nUID:bday\r\nSUMMARY:Birthday\r\n"
                            "DTSTART;VALUE=DATE:19900704\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
                            "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Gift\r\nDUE:20260701T120000\r\nEND:VTODO\r\n"
                            "END:VCALENDAR\r\n");
    int reloads = 0;
    TfrmImportICalendar dialog(db, [&] { ++reloads; });
    EXPECT_EQ(dialog.windowTitle(), "Import from iCalendar");
    FileDialogs::setNextAnswer(path);
    dialog.bt_start->click();
    ASSERT_EQ(FileDialogs::asked().size(), 1u);
    EXPECT_EQ(FileDialogs::asked()[0].kind, FileDialogs::Kind::OpenFile);
    EXPECT_TRUE(FileDialogs::asked()[0].filter.contains("*.ics"));
    EXPECT_EQ(count("Schedules"), 1);
    EXPECT_EQ(count("todolist"), 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(dialog.gg1->value(), 100);
    EXPECT_EQ(dialog.labProc->text(), "Import successfully.");
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    // The calendar takes its name from the file, "family.ics" giving "family", and the 2 added are
    // the event and the task.
    EXPECT_TRUE(MessageBox::shown()[0].text.startsWith(
        "Import from iCalendar successfully.\rCalendar type name is: \" family \"\r2 added, 0 updated"))
        << MessageBox::shown()[0].text.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(IcalDialogs, ImportWithoutKindsOrOfABadFileChangesNothing)
{
    int reloads = 0;
    TfrmImportICalendar dialog(db, [&] { ++reloads; });
    // With no kind ticked the click stops at the message, before a file is asked for.
    dialog.chb_cal->setChecked(false);
    dialog.chb_task->setChecked(false);
    dialog.chb_note->setChecked(false);
    dialog.bt_start->click();
    EXPECT_TRUE(FileDialogs::asked().empty());
    EXPECT_EQ(MessageBox::shownTexts(), QStringList{"Please selects the items to import."});

    MessageBox::reset();
    MessageBox::setUnattended(true);
    // One kind is enough to get past that check, so this time the file itself is what gets
    // refused.
    dialog.chb_cal->setChecked(true);
    FileDialogs::setNextAnswer(write("letter.ics", "Dear Anna,\n"));
    dialog.bt_start->click();
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown()[0].text.contains("not an iCalendar file"))
        << MessageBox::shown()[0].text.toStdString();
    EXPECT_TRUE(MessageBox::shown()[0].text.endsWith("Nothing was imported."));
    // Still the two from SetUp: no calendar was left behind for the refused file.
    EXPECT_EQ(count("Cals"), 2);
    EXPECT_EQ(reloads, 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(IcalDialogs, ExportWritesTheTickedCalendars)
{
    // One appointment in each calendar at the same time, so only the calendar decides which one is
    // exported.
    db.exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime) values "
            "('{10000000-0000-4000-8000-000000000001}', ?, 'Mine', 46100, 46100), "
            "('{10000000-0000-4000-8000-000000000002}', ?, 'Office', 46100, 46100)",
            {kPersonal, kWork});
    TfrmExportICalendar dialog(db, ListCalendars(db), Date{2026, 1, 1});
    EXPECT_EQ(dialog.windowTitle(), "Export to iCalendar File...");
    ASSERT_EQ(dialog.list_cal->count(), 2);
    // The second entry is "Work", which holds "Office"; the calendars start out ticked, so
    // "Personal" stays in.
    dialog.list_cal->item(1)->setCheckState(Qt::Unchecked);
    // Given without an extension; the export adds ".ics", as the file opened below shows.
    const QString path = dir.filePath("out");
    FileDialogs::setNextAnswer(path);
    dialog.bt_start->click();
    ASSERT_EQ(FileDialogs::asked().size(), 1u);
    EXPECT_EQ(FileDialogs::asked()[0].kind, FileDialogs::Kind::SaveFile);
    QFile f(path + ".ics");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("SUMMARY:Mine"));
    EXPECT_FALSE(text.contains("SUMMARY:Office"));
    EXPECT_EQ(dialog.gg1->value(), 100);
    EXPECT_EQ(dialog.labProc->text(), "Current Progress: Export successfully.");
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown()[0].text.startsWith("Export to iCalendar successfully.\r1 appointments"));
}

} // namespace
} // namespace tilvaro::ui
