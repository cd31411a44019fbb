#pragma once
// The restore dialog: a backup file and the account to restore it into. A
// restore that succeeds ends the program and starts it anew, offering the
// restored account; one that fails leaves the account as it was.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tilvaro::ui {

class DataFileCommands;

class TfrmRestoreData : public QDialog {
    Q_OBJECT
public:
    TfrmRestoreData(DataFileCommands& commands, QWidget* parent = nullptr);

    QLineEdit* edt_restoredir;
    QLineEdit* edtUsername;
    QPushButton* bt_browse;
    QPushButton* bt_restore;
    QPushButton* bt_cancel;

public slots:
    void bt_browseClick();
    void bt_restoreClick();

private:
    DataFileCommands& commands_;
};

} // namespace tilvaro::ui
