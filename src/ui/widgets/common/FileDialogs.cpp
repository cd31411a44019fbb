/*
 * Opens the file and folder dialogs, unless a prepared answer stands in for them. Each of the
 * three entry points first describes its request to takeAnswer, which records it and may supply
 * the result; only when it declines does a real dialog open. The queue, the record and the
 * unattended flag are shared by the whole process, so they carry over from one caller to the next
 * until changed.
 */
#include "ui/widgets/common/FileDialogs.h"

#include <QFileDialog>

#include <deque>

namespace tilvaro::ui {

namespace {

std::deque<QString>& queue()
{
    static std::deque<QString> q;
    return q;
}

std::vector<FileDialogs::Asked>& record()
{
    static std::vector<FileDialogs::Asked> r;
    return r;
}

bool g_unattended = false;

} // namespace

// Returns true when the caller must use the answer, even an empty one, which means cancelled. With
// "a.txt" and an empty text queued, the first request gets "a.txt", the second is cancelled, and a
// third opens a dialog, or is cancelled too when unattended.
bool FileDialogs::takeAnswer(const Asked& asked, QString& answer)
{
    record().push_back(asked);
    if (!queue().empty()) {
        answer = queue().front();
        queue().pop_front();
        return true;
    }
    if (g_unattended) {
        answer.clear();
        return true;
    }
    return false;
}

QString FileDialogs::openFile(QWidget* owner, const QString& caption, const QString& startPath,
                              const QString& filter)
{
    QString answer;
    if (takeAnswer({Kind::OpenFile, caption, startPath, filter, QString()}, answer))
        return answer;
    return QFileDialog::getOpenFileName(owner, caption, startPath, filter);
}

QString FileDialogs::saveFile(QWidget* owner, const QString& caption, const QString& startPath,
                              const QString& filter, const QString& defaultSuffix)
{
    QString answer;
    if (takeAnswer({Kind::SaveFile, caption, startPath, filter, defaultSuffix}, answer))
        return answer;
    if (defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(owner, caption, startPath, filter);
    // The static dialog has no default suffix: the dialog must add it itself,
    // so that its overwrite question asks about the file that is written.
    QFileDialog dialog(owner, caption, startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString FileDialogs::chooseFolder(QWidget* owner, const QString& caption, const QString& startPath)
{
    QString answer;
    if (takeAnswer({Kind::ChooseFolder, caption, startPath, QString(), QString()}, answer))
        return answer;
    return QFileDialog::getExistingDirectory(owner, caption, startPath);
}

void FileDialogs::setNextAnswers(const QStringList& answers)
{
    for (const QString& a : answers)
        queue().push_back(a);
}

void FileDialogs::setNextAnswer(const QString& answer)
{
    queue().push_back(answer);
}

void FileDialogs::setUnattended(bool on)
{
    g_unattended = on;
}

// This refers to the live record: later requests add to it and reset empties it.
const std::vector<FileDialogs::Asked>& FileDialogs::asked()
{
    return record();
}

// The unattended flag stays as it was; only setUnattended changes it.
void FileDialogs::reset()
{
    queue().clear();
    record().clear();
}

int FileDialogs::pendingAnswers()
{
    return static_cast<int>(queue().size());
}

} // namespace tilvaro::ui
