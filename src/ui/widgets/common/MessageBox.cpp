/*
 * Puts a message to the user in a QMessageBox, or answers it without one. show looks up the icon
 * and buttons for the kind, records the box, then tries the queued answers, the unattended flag
 * and finally a real box, in that order. The queue, the record and the flag are shared by the
 * whole process; reset clears the first two and leaves the flag as it was.
 */
#include "ui/widgets/common/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace tilvaro::ui {

std::deque<MessageAnswer>& MessageBox::queue()
{
    // A local static is built on first use, so the queue is ready even for a caller that runs
    // during static initialisation.
    static std::deque<MessageAnswer> q;
    return q;
}

std::vector<MessageBox::Shown>& MessageBox::record()
{
    static std::vector<Shown> r;
    return r;
}

namespace {

bool g_unattended = false;

struct KindLook {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};

// Returns false for a kind not listed and leaves look unfilled, so callers must not read it then.
bool lookOf(MessageKind kind, KindLook& look)
{
    switch (kind) {
    case MessageKind::Information:
        look = {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
        return true;
    case MessageKind::Error:
        look = {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
        return true;
    case MessageKind::Plain:
        look = {QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
        return true;
    case MessageKind::Question:
    case MessageKind::OkCancel:
        // Escape maps to Cancel, so closing the box never counts as a yes.
        look = {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                QMessageBox::Cancel};
        return true;
    case MessageKind::YesNoCancel:
        // Cancel is the default here, so Enter hit at once, or an unattended run, chooses neither
        // Yes nor No.
        look = {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel, QMessageBox::Cancel};
        return true;
    }
    return false;
}

MessageAnswer answerOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::None;
    }
}

// The texts carry carriage returns as line breaks; a label only breaks at \n.
QString displayText(QString text)
{
    // The pair must be replaced first. Replacing lone carriage returns first would turn "a\r\nb"
    // into "a\n\nb", with an empty line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

MessageAnswer MessageBox::defaultAnswer(MessageKind kind)
{
    KindLook look;
    if (!lookOf(kind, look))
        return MessageAnswer::None;
    return answerOf(look.defaultButton);
}

MessageAnswer MessageBox::show(QWidget* owner, const QString& text, MessageKind kind)
{
    return show(owner, text, kind, QStringLiteral("Tilvaro"));
}

MessageAnswer MessageBox::show(QWidget* owner, const QString& text, MessageKind kind, const QString& caption)
{
    KindLook look;
    // A kind without a look is neither recorded nor given a queued answer.
    if (!lookOf(kind, look))
        return MessageAnswer::None;
    // The text is recorded as passed in, before displayText changes its line breaks.
    record().push_back({text, kind, caption});
    // The queued answer is returned as it is, without checking that this kind has such a button.
    if (!queue().empty()) {
        const MessageAnswer a = queue().front();
        queue().pop_front();
        return a;
    }
    if (g_unattended)
        return answerOf(look.defaultButton);

    QMessageBox box(look.icon, caption, displayText(text), look.buttons, owner);
    // The texts hold characters such as < and > that must show as they are.
    box.setTextFormat(Qt::PlainText);
    // Modal to its owner only: the other windows, a reminder window opening
    // meanwhile above all, stay usable while the box waits for its answer.
    // (Set before the flags: the message box sets its window type anew.)
    box.setWindowModality(Qt::WindowModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setDefaultButton(look.defaultButton);
    box.setEscapeButton(look.escapeButton);
    // exec runs its own event loop until the box closes, so other program code can run before this
    // line returns.
    const int pressed = box.exec();
    return answerOf(static_cast<QMessageBox::StandardButton>(pressed));
}

void MessageBox::setNextAnswers(std::initializer_list<MessageAnswer> answers)
{
    for (MessageAnswer a : answers)
        queue().push_back(a);
}

void MessageBox::setNextAnswer(MessageAnswer answer)
{
    queue().push_back(answer);
}

void MessageBox::setUnattended(bool on)
{
    g_unattended = on;
}

bool MessageBox::unattended()
{
    return g_unattended;
}

// The reference is to the live record: later boxes show up in it, but references to its elements
// may not survive the next box or a reset.
const std::vector<MessageBox::Shown>& MessageBox::shown()
{
    return record();
}

QStringList MessageBox::shownTexts()
{
    QStringList texts;
    for (const Shown& s : record())
        texts << s.text;
    return texts;
}

void MessageBox::reset()
{
    queue().clear();
    record().clear();
}

int MessageBox::pendingAnswers()
{
    return static_cast<int>(queue().size());
}

MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind)
{
    return MessageBox::show(owner, text, kind);
}

MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind, const QString& caption)
{
    return MessageBox::show(owner, text, kind, caption);
}

MessageAnswer UiMessageSink::showMessage(const std::string& text, MessageKind kind)
{
    // The QPointer becomes null when the owner is destroyed, so the box then opens without an
    // owner instead of using a dangling pointer.
    return MessageBox::show(owner_.data(), QString::fromStdString(text), kind);
}

} // namespace tilvaro::ui
