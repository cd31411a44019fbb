/*
 * Exercises ShowMessageBox, the sink that forwards to it and FileDialogs, both with boxes that
 * really open and with answers supplied ahead. ShowMessageBox blocks until its box is answered, so
 * a real box is pressed by a zero-delay timer started before the call, which fires inside the
 * box's own event loop. The other tests queue answers or switch on unattended mode and then read
 * the record of what was shown. Queue, record and mode are static and outlive a test, so a test
 * must start from a reset.
 */
#include "ui/widgets/common/MessageBox.h"

#include "ui/widgets/common/FileDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;

namespace {

// A queued answer left by an earlier test would be taken by the next test's box before the timer
// could press it, so the static state is cleared on both sides of each test.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBox::reset();
        MessageBox::setUnattended(false);
    }
    void TearDown() override { MessageBox::reset(); }
};

// Presses a button of the box that is about to open, as a person would.
void pressWhenShown(QMessageBox::StandardButton button, QString* seenText = nullptr,
                    QString* seenCaption = nullptr, bool* onTop = nullptr,
                    QMessageBox::StandardButtons* buttons = nullptr,
                    QMessageBox::StandardButton* defaultButton = nullptr)
{
    // The lambda copies its captures because this function has returned by the time it runs. The
    // pointers it copies aim at the caller's locals, which still exist then, since the caller is
    // waiting inside ShowMessageBox.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (seenText)
            *seenText = box->text();
        if (seenCaption)
            *seenCaption = box->windowTitle();
        if (onTop)
            *onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (buttons)
            *buttons = box->standardButtons();
        if (defaultButton)
            *defaultButton =
                box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        // The click comes last because it closes the box. The button must be one the box has, as
        // button() returns null for others.
        box->button(button)->click();
    });
}

} // namespace

TEST_F(MessageBoxTest, KindsShowTheirButtonsAndReturnThePressedOne)
{
    struct Case {
        MessageKind kind;
        QMessageBox::StandardButtons buttons;
        // Question has Ok as its default but is answered with Cancel, and YesNoCancel has Cancel
        // but is answered with No, so a result taken from the default and not from the press would
        // fail.
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton press;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {MessageKind::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageKind::Error, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageKind::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel,
         MessageAnswer::Cancel},
        {MessageKind::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageKind::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Cancel, QMessageBox::No, MessageAnswer::No},
    };
    for (const Case& c : cases) {
        QString caption;
        bool onTop = false;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton def = QMessageBox::NoButton;
        pressWhenShown(c.press, nullptr, &caption, &onTop, &buttons, &def);
        const MessageAnswer a = ShowMessageBox(nullptr, "text", c.kind);
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(caption, "Tilvaro");
        EXPECT_TRUE(onTop);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(def, c.defaultButton);
    }
}

TEST_F(MessageBoxTest, CarriageReturnsBreakTheLineAndMarkupShowsAsText)
{
    QString seen;
    pressWhenShown(QMessageBox::Ok, &seen);
    const QString text = "Account include invalid character,Please input again:\r / \\ : * ? \" < > | ";
    ShowMessageBox(nullptr, text, MessageKind::Information);
    // Compared with the input, the one carriage return has become a line feed, while < and > are
    // still there as characters.
    EXPECT_EQ(seen, "Account include invalid character,Please input again:\n / \\ : * ? \" < > | ");
    // The record keeps the text as the program gave it.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, text);
}

TEST_F(MessageBoxTest, QueuedAnswersAreTakenInOrderAndEveryBoxIsRecorded)
{
    // The first call takes Cancel and the second takes Yes, which leaves 0 pending. A queued
    // answer replaces the press, so no timer is started here.
    MessageBox::setNextAnswers({MessageAnswer::Cancel, MessageAnswer::Yes});
    EXPECT_EQ(ShowMessageBox(nullptr, "first", MessageKind::Question), MessageAnswer::Cancel);
    EXPECT_EQ(ShowMessageBox(nullptr, "second", MessageKind::YesNoCancel), MessageAnswer::Yes);
    EXPECT_EQ(MessageBox::pendingAnswers(), 0);
    EXPECT_EQ(MessageBox::shownTexts(), (QStringList{"first", "second"}));
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageKind::YesNoCancel);
}

TEST_F(MessageBoxTest, UnattendedBoxesPressTheirDefaultButton)
{
    // Nothing is queued after SetUp, so each box gives its default: for YesNoCancel that is
    // Cancel, not Yes.
    MessageBox::setUnattended(true);
    EXPECT_EQ(ShowMessageBox(nullptr, "a", MessageKind::Information), MessageAnswer::Ok);
    EXPECT_EQ(ShowMessageBox(nullptr, "b", MessageKind::YesNoCancel), MessageAnswer::Cancel);
    EXPECT_EQ(ShowMessageBox(nullptr, "c", MessageKind::Question), MessageAnswer::Ok);
    MessageBox::setUnattended(false);
}

TEST_F(MessageBoxTest, OnlyOkAndYesCountAsYes)
{
    EXPECT_TRUE(IsYes(MessageAnswer::Ok));
    EXPECT_TRUE(IsYes(MessageAnswer::Yes));
    EXPECT_FALSE(IsYes(MessageAnswer::No));
    EXPECT_FALSE(IsYes(MessageAnswer::Cancel));
    EXPECT_FALSE(IsYes(MessageAnswer::None));
}

TEST_F(MessageBoxTest, UnknownKindShowsNothing)
{
    // For kind 9 the call returns None without a queued answer or a timer, and leaves no entry in
    // the record.
    EXPECT_EQ(ShowMessageBox(nullptr, "x", static_cast<MessageKind>(9)), MessageAnswer::None);
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(MessageBoxTest, SinkPassesCoreTextsThrough)
{
    MessageBox::setNextAnswer(MessageAnswer::Ok);
    UiMessageSink sink;
    EXPECT_EQ(sink.showMessage("未找到文件 \"x\"", MessageKind::Information), MessageAnswer::Ok);
    // fromUtf8 decodes the literal's bytes explicitly, so the comparison shows that the sink reads
    // its narrow string as UTF-8 too.
    EXPECT_EQ(MessageBox::shownTexts(), QStringList{QString::fromUtf8("未找到文件 \"x\"")});
}

TEST(FileDialogsTest, QueuedAnswersAndUnattendedCancel)
{
    FileDialogs::reset();
    // Open, save and folder questions draw on one queue: openFile takes the first entry and
    // saveFile the second, so chooseFolder finds it empty and unattended mode answers. All three
    // land in asked() in call order.
    FileDialogs::setNextAnswers({"/tmp/a.qvbak", ""});
    EXPECT_EQ(FileDialogs::openFile(nullptr, "Open", "/tmp", "*.qvbak"), "/tmp/a.qvbak");
    EXPECT_EQ(FileDialogs::saveFile(nullptr, "Save", "/tmp", "*.html"), "");
    FileDialogs::setUnattended(true);
    EXPECT_EQ(FileDialogs::chooseFolder(nullptr, "Folder", "/tmp"), "");
    FileDialogs::setUnattended(false);
    ASSERT_EQ(FileDialogs::asked().size(), 3u);
    EXPECT_EQ(FileDialogs::asked()[0].kind, FileDialogs::Kind::OpenFile);
    EXPECT_EQ(FileDialogs::asked()[1].filter, "*.html");
    EXPECT_EQ(FileDialogs::asked()[2].kind, FileDialogs::Kind::ChooseFolder);
    FileDialogs::reset();
}

// The box waits for its answer over its owner alone: the owner takes no
// clicks meanwhile, every other window of the program does.
TEST_F(MessageBoxTest, ModalToItsOwnerOnly)
{
    QWidget owner;
    auto* ownerButton = new QPushButton(QStringLiteral("owner's"), &owner);
    QWidget other;
    auto* otherButton = new QPushButton(QStringLiteral("other's"), &other);
    other.move(500, 300);
    owner.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int ownerClicks = 0;
    int otherClicks = 0;
    QObject::connect(ownerButton, &QPushButton::clicked, [&] { ++ownerClicks; });
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    // A click as the window system delivers it, which a modal window blocks.
    const auto click = [](QPushButton* b) {
        QTest::mouseClick(b->window()->windowHandle(), Qt::LeftButton, {},
                          b->mapTo(b->window(), b->rect().center()));
    };
    // Runs while ShowMessageBox is waiting, so both clicks meet an open box. The last step answers
    // that box; without it the call below would not return.
    QTimer::singleShot(0, [&] {
        click(ownerButton);
        click(otherButton);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowMessageBox(&owner, "text", MessageKind::Information), MessageAnswer::Ok);
    EXPECT_EQ(ownerClicks, 0) << "the owner took a click under its box";
    EXPECT_EQ(otherClicks, 1) << "another window was blocked by the box";
}
