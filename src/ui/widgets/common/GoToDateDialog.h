#pragma once
// GoToDateDialog: "Go to Date".
#include <QDate>
#include <QDialog>

#include <optional>

class QDateEdit;
class QPushButton;

namespace tilvaro::ui {

class GoToDateDialog : public QDialog {
    Q_OBJECT
public:
    GoToDateDialog(const QDate& initial, QWidget* parent = nullptr);
    QDate date() const;

    QDateEdit* dtPicker;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;

    /// Test hook: the next dialogs are answered with these dates (an invalid
    /// date cancels) instead of being shown.
    static void setNextAnswer(const QDate& date);
    static bool hasPendingAnswer();

    /// Runs the dialog (or takes the pre-set answer); nothing when cancelled.
    static std::optional<QDate> ask(const QDate& initial, QWidget* parent);
};

} // namespace tilvaro::ui
