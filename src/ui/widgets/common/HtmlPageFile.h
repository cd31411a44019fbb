#pragma once
// The save dialog and the file writing shared by the program's HTML exports
// (the month and the todo list).
#include <QString>

#include <string>

class QWidget;

namespace tilvaro::ui {

/// The filter of the exports' save dialogs, as the program writes filters.
inline constexpr const char* kHtmlPageFilter = "HTML WebPage File (*.html)|*.html";

/// A save dialog for an HTML page: the filter above, extension "html" added to
/// a name typed without one, starting in the folder, asking before an existing
/// file is replaced. Empty when cancelled.
QString AskHtmlPageFile(QWidget* owner, const QString& caption, const QString& folder);

/// Writes the page as the file's whole content, replacing it in one step, so
/// a failure leaves an existing file as it was. A failure is reported in the
/// error box, naming the file and the reason; false then.
bool WriteHtmlPageFile(QWidget* owner, const QString& file, const std::string& page);

} // namespace tilvaro::ui
