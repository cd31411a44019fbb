#pragma once
// Helpers for driving the start-up and the account windows in-process: a
// fresh program folder, pre-answered message boxes and a way to act on a
// modal window as soon as it is shown.
#include "core/store/Accounts.h"
#include "core/store/DataStore.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tilvaro::test {

inline constexpr const char* kInstallPassword = "test-install-password";

/// A program folder in a temporary directory with the data-file template and
/// the default skin (copied from the source tree).
class ProgramFolder {
public:
    explicit ProgramFolder(bool withTemplate = true, bool withSkin = true)
    {
        QDir(dir.path()).mkpath("Data");
        QDir(dir.path()).mkpath("Res");
        if (withTemplate)
            WriteTemplate(path() + "Res/resd.dll", kInstallPassword);
        if (withSkin) {
            std::error_code ec;
            std::filesystem::create_directories(path() + "mainskins", ec);
            // The source tree's default skin (tests/data need not exist).
            const auto skin =
                (std::filesystem::path(TILVARO_TEST_DATA) / "../../resources/files/mainskins/Longhorn")
                    .lexically_normal();
            std::filesystem::copy(skin, path() + "mainskins/Longhorn",
                                  std::filesystem::copy_options::recursive, ec);
            EXPECT_FALSE(ec) << "cannot copy the skin from " << skin;
        }
    }
    std::string path() const { return dir.path().toStdString() + "/"; }
    QString qpath() const { return dir.path() + "/"; }
    QString skinFolder() const { return qpath() + "mainskins/Longhorn/"; }
    void addAccount(const std::string& name, const std::string& password) const
    {
        const CreateAccountResult r = CreateAccount(path(), kInstallPassword, name, password, password);
        ASSERT_TRUE(r.ok()) << r.message;
    }
    bool accountFileExists(const std::string& name) const
    {
        return QFile::exists(qpath() + "Data/" + QString::fromStdString(name) + ".qvdat");
    }
    QTemporaryDir dir;
};

/// Runs action on the first visible modal window of type T once it shows
/// (inside the caller's exec()). Fails the test when none shows in time.
template <typename T> void whenShown(std::function<void(T*)> action, int timeoutMs = 10000)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(w);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
        }
    });
    timer->start();
}

/// Base for the tests: message boxes answer themselves unless queued, and
/// every box is recorded.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::MessageBox::reset();
        ui::MessageBox::setUnattended(true);
        ui::FileDialogs::reset();
        ui::FileDialogs::setUnattended(true);
    }
    void TearDown() override
    {
        EXPECT_EQ(ui::MessageBox::pendingAnswers(), 0) << "a queued answer was not used";
        ui::MessageBox::reset();
        ui::FileDialogs::reset();
        // Windows closed with deleteLater go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList shownTexts() { return ui::MessageBox::shownTexts(); }
};

} // namespace tilvaro::test
