/*
 * Asks where to save an HTML page and writes it there, turning a failed write into an error box
 * and a false result.
 */
#include "ui/widgets/common/HtmlPageFile.h"

#include "core/util/AtomicFile.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QStringList>

namespace tilvaro::ui {

QString AskHtmlPageFile(QWidget* owner, const QString& caption, const QString& folder)
{
    // "Name (*.html)|*.html" is "Name (*.html)" to Qt.
    const QString filter = QString::fromLatin1(kHtmlPageFilter).section(u'|', 0, 0);
    return FileDialogs::saveFile(owner, caption, folder, filter, QStringLiteral("html"));
}

bool WriteHtmlPageFile(QWidget* owner, const QString& file, const std::string& page)
{
    // Only FileWriteError becomes a message box; an exception of another type passes through to
    // the caller.
    try {
        WriteFileAtomically(file.toStdString(), std::string_view(page));
    } catch (const FileWriteError& e) {
        ShowMessageBox(owner, QString::fromStdString(e.what()), MessageKind::Error);
        return false;
    }
    return true;
}

} // namespace tilvaro::ui
