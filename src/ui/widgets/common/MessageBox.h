#pragma once
// The program's one message box. Every window reports through it, so that the
// caption, the buttons of each kind and the answer rules are the same
// everywhere, and so that tests can answer it without a person.
#include "core/util/Messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <vector>

namespace tilvaro::ui {

class MessageBox {
public:
    struct Shown {
        QString text;
        MessageKind kind;
        QString caption = QStringLiteral("Tilvaro");
    };

    /// Shows the box (caption "Tilvaro", always on top, owned by owner and
    /// modal to it alone) and returns the button pressed. A question counts as answered yes only by
    /// Ok or Yes; see IsYes.
    static MessageAnswer show(QWidget* owner, const QString& text, MessageKind kind);
    /// The same box under a caption of its own, for the few boxes that have
    /// always carried one.
    static MessageAnswer show(QWidget* owner, const QString& text, MessageKind kind, const QString& caption);

    /// Test hook: the next boxes are answered from this queue, in order,
    /// without being shown. Each box is recorded in shown() either way.
    static void setNextAnswers(std::initializer_list<MessageAnswer> answers);
    static void setNextAnswer(MessageAnswer answer);
    /// Test hook: with no queued answer, answer with the box's default button
    /// instead of waiting for a person.
    static void setUnattended(bool on);
    static bool unattended();
    /// The boxes since the last reset, oldest first.
    static const std::vector<Shown>& shown();
    static QStringList shownTexts();
    /// Forgets the record and the queue.
    static void reset();
    /// Answers still queued (a test that queued too many has a fault).
    static int pendingAnswers();

    /// The button a box of this kind presses when Enter is hit at once.
    static MessageAnswer defaultAnswer(MessageKind kind);

private:
    static std::deque<MessageAnswer>& queue();
    static std::vector<Shown>& record();
};

/// "Test Sound" on a system without a device to play on.
inline constexpr const char* kNoSoundDeviceMessage = "No sound device was found: the sound cannot be played.";

/// The box of the whole program: MessageBox::show.
MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind);
MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind, const QString& caption);

/// Whether an answer is the yes of a question (Ok or Yes).
inline bool IsYes(MessageAnswer a)
{
    return a == MessageAnswer::Ok || a == MessageAnswer::Yes;
}

/// Shows the core's messages in the program's message box.
class UiMessageSink final : public MessageSink {
public:
    explicit UiMessageSink(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    MessageAnswer showMessage(const std::string& text, MessageKind kind) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace tilvaro::ui
