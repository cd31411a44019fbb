#include "ui/mainwindow/Prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace tilvaro::ui {

namespace {

std::function<MessageAnswer(const prompts::Asked&)>& messageHook()
{
    static std::function<MessageAnswer(const prompts::Asked&)> hook;
    return hook;
}

std::function<std::optional<QString>(const QString&, const QString&, const QString&)>& fileHook()
{
    static std::function<std::optional<QString>(const QString&, const QString&, const QString&)> hook;
    return hook;
}

// Returns a reference to the one stored hook, so the setter can assign through it; an empty
// function means the real dialog is shown.
std::function<std::optional<QColor>(const QColor&)>& colorHook()
{
    static std::function<std::optional<QColor>(const QColor&)> hook;
    return hook;
}

}  // namespace

namespace prompts {
void SetMessageHook(std::function<MessageAnswer(const Asked&)> hook)
{
    messageHook() = std::move(hook);
}
void SetOpenFileHook(
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> hook)
{
    fileHook() = std::move(hook);
}
void SetColorHook(std::function<std::optional<QColor>(const QColor&)> hook)
{
    colorHook() = std::move(hook);
}
void ClearHooks()
{
    messageHook() = nullptr;
    fileHook() = nullptr;
    colorHook() = nullptr;
}
}  // namespace prompts

MessageAnswer Message(QWidget* owner, const QString& text, MessageKind kind, const QString& caption)
{
    if (messageHook())
        return messageHook()({text, kind, caption});
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(QString(text).replace(u'\r', u'\n'));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Question:
    case MessageKind::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageKind::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return MessageAnswer::None;
    }
}

QString QtFileFilter(const QString& programFilter)
{
    // "Name|patterns|Name|patterns": Qt shows the names, which carry the patterns.
    const QStringList parts = programFilter.split(u'|');
    QStringList out;
    // Takes name and patterns in pairs; a last name without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // "Icons (*.ico)" is cut at the bracket to "Icons", then gets its patterns back. Passing
        // both texts to one arg() call keeps a "%1" inside them from being replaced.
        out << QStringLiteral("%1 (%2)").arg(parts[i].section(u'(', 0, 0).trimmed(), patterns);
    }
    return out.join(QStringLiteral(";;"));
}

std::optional<QString> AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, const QString& fileName)
{
    if (fileHook())
        return fileHook()(caption, folder, filter);
    QFileDialog dlg(parent, caption, folder, QtFileFilter(filter));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial)
{
    // The hook's answer is passed on unchanged, so nullopt plays a cancelled dialog.
    if (colorHook())
        return colorHook()(initial);
    const QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

}  // namespace tilvaro::ui
