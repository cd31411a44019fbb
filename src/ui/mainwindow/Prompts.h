#pragma once
// The questions the main window and its editors put to the user: the message
// box, file and colour dialogs. Each can be answered ahead of time, so tests
// drive the windows without a person.
#include "core/util/Messages.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tilvaro::ui {

/// The program's message box (caption "Tilvaro" unless given, on top).
MessageAnswer Message(QWidget* owner, const QString& text, MessageKind kind,
                      const QString& caption = QStringLiteral("Tilvaro"));

/// An open-file dialog; nothing when cancelled. The filter is written as the
/// program writes it ("Icons (*.ico)|*.ico").
std::optional<QString> AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, const QString& fileName = {});

/// A full colour dialog; nothing when cancelled.
std::optional<QColor> AskColor(QWidget* parent, const QColor& initial);

/// Pre-answering, for tests.
namespace prompts {
struct Asked {
    QString text;
    MessageKind kind;
    QString caption;
};
/// Called instead of showing a box; returns the answer.
void SetMessageHook(std::function<MessageAnswer(const Asked&)> hook);
void SetOpenFileHook(std::function<std::optional<QString>(const QString& caption, const QString& folder,
                                                          const QString& filter)>
                         hook);
void SetColorHook(std::function<std::optional<QColor>(const QColor& initial)> hook);
void ClearHooks();
}  // namespace prompts

/// "Icons (*.ico)|*.ico" as a Qt file dialog filter ("Icons (*.ico)").
QString QtFileFilter(const QString& programFilter);

}  // namespace tilvaro::ui
