/*
 * Wraps the file and colour dialogs so that cancelling gives an empty optional, and converts the
 * program's filter strings to Qt's form.
 */
#include "ui/widgets/common/Prompts.h"

#include "ui/widgets/common/FileDialogs.h"

#include <QColorDialog>
#include <QStringList>

namespace tilvaro::ui {

namespace {

std::function<std::optional<QColor>(const QColor&)>& colorHook()
{
    static std::function<std::optional<QColor>(const QColor&)> hook;
    return hook;
}

} // namespace

namespace prompts {
void SetColorHook(std::function<std::optional<QColor>(const QColor&)> hook)
{
    // Setting an empty function brings the real dialog back, as AskColor tests the hook before
    // calling it.
    colorHook() = std::move(hook);
}
} // namespace prompts

QString QtFileFilter(const QString& programFilter)
{
    // "Name|patterns|Name|patterns": Qt takes "Name (patterns)".
    const QStringList parts = programFilter.split(u'|');
    QStringList out;
    // Takes the parts in pairs and drops a last name without patterns. "Pictures
    // (*.bmp)|*.bmp;*.png" becomes "Pictures (*.bmp *.png)": the name is cut at its first bracket
    // and the semicolons turn into spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i].section(u'(', 0, 0).trimmed(), patterns);
    }
    return out.join(QStringLiteral(";;"));
}

std::optional<QString> AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter)
{
    const QString file = FileDialogs::openFile(parent, caption, folder, QtFileFilter(filter));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial)
{
    if (colorHook())
        return colorHook()(initial);
    const QColor c = QColorDialog::getColor(initial, parent);
    // QColorDialog reports a cancel as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace tilvaro::ui
