#pragma once
// The small pictures of the todo and notes panels: priority icons, the note
// state icon and the tool bar pictures, read from Res/ of the program folder.
// A picture that is missing there is drawn instead, so the panels never show
// an empty place.
#include <QIcon>
#include <QString>

#include <string>

namespace tilvaro::ui {

/// Priority 0 (lowest) to 4 (highest).
QIcon PriorityIcon(const std::string& programFolder, int priority);
/// Index 0 of the note state images.
QIcon NoteStateIcon(const std::string& programFolder);
/// Res/Toolbar/<name>.png: new, edit, delete, filter, sort, fullsize, save,
/// showall, font.
QIcon ToolbarIcon(const std::string& programFolder, const QString& name);

} // namespace tilvaro::ui
