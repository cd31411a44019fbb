#pragma once
// A main window on a fresh program folder and data file, with a fixed clock,
// a recording sound player and pre-answered dialogs.
#include "core/items/TodoQueries.h"
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/store/DataStore.h"
#include "core/store/Schema.h"
#include "platform/SoundPlayer.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FakeDesktopPinning.h"
#include "ui/items/AppointmentEditor.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/Prompts.h"
#include "ui/widgets/skin/HeadBar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tilvaro::test {

class RecordingSoundPlayer final : public SoundPlayer {
public:
    void play(const std::string& path) override { played.push_back(path); }
    void stop() override { ++stops; }
    bool hasOutputDevice() const override { return device; }
    std::vector<std::string> played;
    int stops = 0;
    bool device = true;
};

/// A todo item, not completed, in the first calendar, from created to end.
inline void AddTodoItem(db::Database& db, const std::string& key, const std::string& subject,
                        DateTime created, DateTime end)
{
    TTodoData t;
    t.Key = key;
    t.CalKey = db.query("select CalKey from Cals").row(0)["CalKey"].asText();
    t.Subject = subject;
    t.CreationDate = created;
    t.CompletionDate = end;
    t.Completion = 1;
    SilentMessageSink sink;
    ASSERT_TRUE(InsertTodoItem(db, t, sink));
}

inline std::filesystem::path SourceResources()
{
    return (std::filesystem::path(TILVARO_TEST_DATA) / "../../resources/files").lexically_normal();
}

/// A program folder with the default skin, the default and alarm icons and
/// the shipped sounds.
class ProgramFolder {
public:
    ProgramFolder()
    {
        namespace fs = std::filesystem;
        const fs::path src = SourceResources();
        const fs::path dst = dir.path().toStdString();
        std::error_code ec;
        fs::create_directories(dst / "Data");
        fs::create_directories(dst / "Res" / "Sound");
        fs::create_directories(dst / "icon");
        fs::copy(src / "mainskins", dst / "mainskins", fs::copy_options::recursive, ec);
        EXPECT_FALSE(ec) << "cannot copy the skins from " << src;
        fs::copy(src / "icon" / "default.ico", dst / "icon" / "default.ico", ec);
        fs::copy(src / "Res" / "alarm.ico", dst / "Res" / "alarm.ico", ec);
        for (const char* s : {"DefaultAlarm.wav", "Bell.wav", "Chime.wav"})
            fs::copy(src / "Res" / "Sound" / s, dst / "Res" / "Sound" / s, ec);
    }
    std::string path() const { return dir.path().toStdString() + "/"; }
    QString qpath() const { return dir.path() + "/"; }
    QTemporaryDir dir;
};

/// A data file with the template's one calendar, made with cheap key parameters.
inline std::unique_ptr<DataFile> NewDataFile(const std::string& folder)
{
    return DataFile::create(folder + "Data/test.qvdat", "test", MakeTemplateDatabase(), IfExists::Replace, {},
                            KdfParams{10, 8, 1});
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::MessageBox::reset();
        ui::MessageBox::setUnattended(true);
        ui::FileDialogs::reset();
        ui::FileDialogs::setUnattended(true);
        ui::prompts::SetColorHook([](const QColor&) { return std::nullopt; });
        settings.bShowMainformOfterStart = true;
        // The test program folder has no desktop widget skins; the widgets
        // have tests of their own.
        settings.bShowDeskCal = false;
        settings.bShowDeskClock = false;
        // The template's calendar (random key) sorts first, before the ones the tests add.
        file->database().exec("update Cals set CalKey='{0' || substr(CalKey, 3)");
    }

    void TearDown() override
    {
        window.reset();
        ui::prompts::SetColorHook(nullptr);
        EXPECT_EQ(ui::MessageBox::pendingAnswers(), 0) << "answers queued for boxes that never came";
        ui::MessageBox::reset();
        ui::FileDialogs::reset();
    }

    /// Adds calendars (name, colour) to the data file before the window starts.
    std::vector<std::string> addCalendars(db::Database& db,
                                          const std::vector<std::pair<std::string, std::string>>& cals)
    {
        std::vector<std::string> keys;
        for (const auto& [name, color] : cals) {
            // Keys sort in the order given: the list is ordered by key.
            std::string key = NewKey();
            key[1] = static_cast<char>('A' + keys.size());
            db.exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, ?, 1)",
                    {key, name, color});
            keys.push_back(key);
        }
        return keys;
    }

    std::string addPlan(db::Database& db, const std::string& cal, DateTime start, const std::string& subject,
                        bool alarm = false, int recurrence = 0)
    {
        const std::string key = NewKey();
        db.exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, alarm, recurrenceType) "
                "values (?, ?, ?, ?, ?, ?, ?)",
                {key, cal, subject, start, start, alarm, recurrence});
        return key;
    }

    /// Starts and shows the window on the prepared data file; adjust changes
    /// the context first.
    void start(const std::function<void(ui::MainWindowContext&)>& adjust = {})
    {
        ui::MainWindowContext ctx;
        ctx.programFolder = folder.path();
        ctx.settings = &settings;
        ctx.connection = std::move(file);
        ctx.clock = [this] { return now; };
        ctx.soundPlayer = sound;
        ctx.withTrayIcon = false;
        ctx.pinning = std::make_unique<tilvaro::testing::FakeDesktopPinning>();
        // Nothing reaches the desktop the tests run from.
        ctx.notifications = std::make_shared<FakeDesktopNotifications>();
        ctx.makeReminderPlayer = [] { return std::make_unique<RecordingSoundPlayer>(); };
        if (adjust)
            adjust(ctx);
        window = std::make_unique<ui::MainWindow>(std::move(ctx));
        if (beforeStart)
            beforeStart(*window);
        ASSERT_TRUE(window->start());
        window->show();
        QApplication::processEvents();
        // Today's lists follow the first picture.
        for (int i = 0; i < 10 && window->session().listsOwed(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(window->session().listsOwed()) << "today's lists were never built";
    }

    /// Runs on the made window before start().
    std::function<void(ui::MainWindow&)> beforeStart;

    db::Database& db() { return file ? file->database() : window->database(); }

    /// A part of the started window by its object name (a failure when it has none).
    template <class T = QWidget> T* part(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no " << name << " in the main window";
        return found;
    }
    QStringList messages() const { return ui::MessageBox::shownTexts(); }

    ProgramFolder folder;
    Settings settings;
    std::unique_ptr<DataFile> file = NewDataFile(folder.path());
    DateTime now = *DateTime::make(2005, 5, 10, 10, 30, 0);
    std::shared_ptr<RecordingSoundPlayer> sound = std::make_shared<RecordingSoundPlayer>();
    std::unique_ptr<ui::MainWindow> window;
};

} // namespace tilvaro::test
