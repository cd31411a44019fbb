#pragma once
// "Sync with a CalDAV Server...": the server's address, the user and the
// password (kept in the sealed data file, never in config.ini), the choice to
// allow an unencrypted connection, "Test connection", the server's calendars
// with a tick each, the local calendars to put on the server, the interval of
// the background sync, "Sync Now" and the last sync's result.
//
// The requests run on this thread, each in a local event loop (the transport
// waits for its answer), so the dialog answers the window system meanwhile.
#include "core/store/Database.h"
#include "core/sync/Http.h"
#include "core/util/DateTime.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tilvaro::ui {

class SyncDialog : public QDialog {
    Q_OBJECT
public:
    /// `clock` gives the local time; `synced` runs after every sync that
    /// changed something here, for the views to reload.
    SyncDialog(db::Database& db, sync::HttpTransport& transport, std::function<DateTime()> clock,
               std::function<void()> synced, QWidget* parent = nullptr);

    QLineEdit* ed_url;
    QLineEdit* ed_user;
    QLineEdit* ed_password;
    QCheckBox* chb_plain;
    QPushButton* bt_test;
    QListWidget* list_server; // the linked calendars, ticked when synced
    QListWidget* list_local;  // the other calendars, ticked to put on the server
    QSpinBox* sp_interval;
    QPushButton* bt_sync;
    QLabel* lab_result;

public slots:
    void TestConnection();
    void SyncNowClicked();

private:
    void fillLists();
    void showLast();

    db::Database& db_;
    sync::HttpTransport& transport_;
    std::function<DateTime()> clock_;
    std::function<void()> synced_;
};

} // namespace tilvaro::ui
