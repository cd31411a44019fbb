#pragma once
// The dialogs the main window and its editors open besides the shared message
// box and file dialogs: the colour dialog, answerable ahead of time in tests.
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tilvaro::ui {

/// A full colour dialog; nothing when cancelled.
std::optional<QColor> AskColor(QWidget* parent, const QColor& initial);

/// An open-file dialog through the shared file dialogs; the filter is
/// written as the program writes it ("Icons (*.ico)|*.ico"). Nothing when
/// cancelled.
std::optional<QString> AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);

/// "Icons (*.ico)|*.ico" as a Qt file dialog filter ("Icons (*.ico)").
QString QtFileFilter(const QString& programFilter);

namespace prompts {
/// Test hook: answers colour dialogs instead of showing them (the argument
/// is the dialog's initial colour).
void SetColorHook(std::function<std::optional<QColor>(const QColor& initial)> hook);
} // namespace prompts

} // namespace tilvaro::ui
