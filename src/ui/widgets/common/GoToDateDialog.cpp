/*
 * Asks the user for a date in a small modal dialog, or takes one set beforehand. The ask function
 * looks at the pending answer first and uses it up, so it serves a single call; without one it
 * builds the dialog, runs it and reads the picker only if it was accepted.
 */
#include "ui/widgets/common/GoToDateDialog.h"

#include "ui/widgets/common/DatePickers.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tilvaro::ui {

namespace {
// An empty optional means that nothing is set, while an invalid date inside it is an answer too:
// cancel.
std::optional<QDate>& pending()
{
    static std::optional<QDate> answer;
    return answer;
}
} // namespace

GoToDateDialog::GoToDateDialog(const QDate& initial, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDtSelect"));
    setWindowTitle(QStringLiteral("Go to Date"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* group = new QGroupBox(QStringLiteral("Select Date"), this);
    dtPicker = new QDateEdit(group);
    dtPicker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    dtPicker->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dtPicker->setCalendarPopup(true);
    dtPicker->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    dtPicker->setDate(initial);
    // This measures texts with the picker's locale, format and date range and reaches for its
    // pop-up calendar, so it has to follow the calls that set those.
    SetUpDatePicker(dtPicker);
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(dtPicker);
    bt_ok = new QPushButton(QStringLiteral("OK(Enter)"), this);
    bt_ok->setDefault(true);
    bt_cancel = new QPushButton(QStringLiteral("Cancel(Esc)"), this);
    connect(bt_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QDate GoToDateDialog::date() const
{
    return dtPicker->date();
}

void GoToDateDialog::setNextAnswer(const QDate& date)
{
    // There is one slot, not a queue: a second call before the next ask replaces the first date.
    pending() = date;
}

bool GoToDateDialog::hasPendingAnswer()
{
    return pending().has_value();
}

std::optional<QDate> GoToDateDialog::ask(const QDate& initial, QWidget* parent)
{
    if (pending()) {
        const QDate d = *pending();
        pending().reset();
        if (!d.isValid())
            return std::nullopt;
        return d;
    }
    GoToDateDialog dlg(initial, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.date();
}

} // namespace tilvaro::ui
