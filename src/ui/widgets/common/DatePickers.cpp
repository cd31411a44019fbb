#include "ui/widgets/common/DatePickers.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFontMetrics>

#include <algorithm>

namespace tilvaro::ui {

void SetUpDatePicker(QDateTimeEdit* edit)
{
    if (edit->calendarPopup()) {
        if (QCalendarWidget* popup = edit->calendarWidget()) {
            popup->setLocale(edit->locale());
            popup->setFirstDayOfWeek(Qt::Sunday);
        }
    }
    // The box's own size hint measures only its first and last dates; a
    // date in September, or on a Wednesday, can be wider.
    const QFontMetrics fm(edit->font());
    const QString format = edit->displayFormat();
    const QLocale locale = edit->locale();
    const auto widthOf = [&](const QDate& d) { return fm.horizontalAdvance(locale.toString(d, format)); };
    const int measured = std::max(widthOf(edit->minimumDate()), widthOf(edit->maximumDate()));
    int widest = measured;
    const int year =
        std::clamp(QDate::currentDate().year(), edit->minimumDate().year(), edit->maximumDate().year());
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day) // every weekday once
            widest = std::max(widest, widthOf(QDate(year, month, day)));
    if (widest > measured)
        edit->setMinimumWidth(edit->sizeHint().width() + (widest - measured));
}

} // namespace tilvaro::ui
