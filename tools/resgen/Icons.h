#pragma once
// Icons: the program's own, the calendars' default and alarm icons, the
// priority and item-kind pictures and the small panel toolbar pictures.
#include "Painting.h"

#include <QByteArray>
#include <QImage>
#include <QList>

namespace resgen {

/// The program's icon at `size` pixels: a blue tile holding a calendar page.
QImage AppIcon(int size);
/// The calendars' default icon: a calendar page.
QImage CalendarIcon(int size);
/// The alarm icon: a golden bell.
QImage AlarmIcon(int size);

/// A Windows icon file holding `images` (square, at most 256 pixels): 32-bit
/// DIB entries up to 64 pixels, PNG entries above, as the format allows.
QByteArray IcoFile(const QList<QImage>& images);

/// Writes icon/default.ico, Res/alarm.ico, the priority, item-kind and todo
/// state pictures and the panel toolbar pictures into the program files
/// (`files`), and the application icon and desktop entry beside them
/// (`resources`).
void MakeIcons(Output& files, Output& resources);

} // namespace resgen
