#pragma once
// Every file and folder dialog the program opens goes through here, so that
// tests can answer them without a person.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace tilvaro::ui {

class FileDialogs {
public:
    enum class Kind { OpenFile, SaveFile, ChooseFolder };
    struct Asked {
        Kind kind;
        QString caption;
        QString startPath;
        QString filter;
        /// Added to a chosen save file name that has no extension.
        QString defaultSuffix;
    };

    /// The chosen file, or an empty text when the dialog was cancelled.
    static QString openFile(QWidget* owner, const QString& caption, const QString& startPath,
                            const QString& filter);
    /// Asks before replacing an existing file; a name typed without an
    /// extension gets defaultSuffix (when one is given).
    static QString saveFile(QWidget* owner, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& defaultSuffix = QString());
    /// The chosen folder, or an empty text when cancelled.
    static QString chooseFolder(QWidget* owner, const QString& caption, const QString& startPath);

    /// Test hook: the next dialogs take these answers in order without being
    /// shown (an empty text answers as Cancel). Each dialog is recorded.
    static void setNextAnswers(const QStringList& answers);
    static void setNextAnswer(const QString& answer);
    /// Test hook: with no queued answer, cancel instead of waiting for a person.
    static void setUnattended(bool on);
    static const std::vector<Asked>& asked();
    static void reset();
    static int pendingAnswers();

private:
    static bool takeAnswer(const Asked& asked, QString& answer);
};

} // namespace tilvaro::ui
