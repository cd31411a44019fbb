#pragma once
// The tray icon's picture: a calendar page with today's day of the month on
// it, drawn for each size a tray may ask for, so it is sharp everywhere.
#include <QIcon>
#include <QImage>

namespace tilvaro::ui {

/// One picture of `size` logical pixels at a device pixel ratio: the page,
/// and the day in bold Arial, black, at 12 of every 16 pixels' height, 1 of
/// 16 right and 2 of 16 down from the centre, without a border.
QImage DrawDayIcon(int day, int size, qreal devicePixelRatio = 1.0);

/// The pictures for 16 to 64 pixels, each at ratios 1 and 2.
QIcon DayIcon(int day);

} // namespace tilvaro::ui
