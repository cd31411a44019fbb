#pragma once
// The date pickers of the program's windows agree with its other calendars
// and show their whole text.
class QDateTimeEdit;

namespace tilvaro::ui {

/// Sets up a date picker after its locale, display format and range: its
/// pop-up month starts the week on Sunday, as the mini calendar and the month
/// grid do, and the box is at least as wide as the longest date its format
/// can show (the longest month and weekday names), so no part is cut off.
void SetUpDatePicker(QDateTimeEdit* edit);

} // namespace tilvaro::ui
