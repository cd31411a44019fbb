/*
 * Lets the user set up a CalDAV account, choose which calendars take part and run a sync by hand.
 * The constructor fills the fields and lists from the data file. From then on the widgets hold the
 * user's choices, and only SyncNowClicked writes them back: account first, then ticks, then the
 * sync itself. TestConnection works on the typed values alone and stores nothing. Both handlers
 * report in the same result label, so each outcome replaces the one before.
 */
#include "ui/app/SyncDialog.h"

#include "core/store/Calendars.h"
#include "core/sync/Sync.h"
#include "core/util/FormatDateTime.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <set>

namespace tilvaro::ui {

namespace {

// Each list item carries its calendar's key under this role, so the handlers find the calendar by
// key and two calendars of the same name stay distinct.
constexpr int kKeyRole = Qt::UserRole;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Trims, which suits an address or a user name pasted with blanks around it. The password is
// converted without this helper, since a blank at its start or end may belong to it.
std::string S(const QString& s)
{
    return s.trimmed().toStdString();
}

} // namespace

// The database and the transport are held by reference and must outlive the dialog.
SyncDialog::SyncDialog(db::Database& db, sync::HttpTransport& transport, std::function<DateTime()> clock,
                       std::function<void()> synced, QWidget* parent)
    : QDialog(parent), db_(db), transport_(transport), clock_(std::move(clock)), synced_(std::move(synced))
{
    setObjectName(QStringLiteral("SyncDialog"));
    setWindowTitle(QStringLiteral("Sync with a CalDAV Server"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    ed_url = new QLineEdit(this);
    ed_url->setObjectName(QStringLiteral("ed_url"));
    ed_url->setPlaceholderText(QStringLiteral("https://dav.example.org/"));
    ed_user = new QLineEdit(this);
    ed_user->setObjectName(QStringLiteral("ed_user"));
    ed_password = new QLineEdit(this);
    ed_password->setObjectName(QStringLiteral("ed_password"));
    ed_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Server address:"), ed_url);
    form->addRow(QStringLiteral("User name:"), ed_user);
    form->addRow(QStringLiteral("Password:"), ed_password);
    layout->addLayout(form);
    chb_plain = new QCheckBox(QStringLiteral("allow an unencrypted connection"), this);
    chb_plain->setObjectName(QStringLiteral("chb_plain"));
    layout->addWidget(chb_plain);
    bt_test = new QPushButton(QStringLiteral("Test connection"), this);
    bt_test->setObjectName(QStringLiteral("bt_test"));
    layout->addWidget(bt_test, 0, Qt::AlignLeft);

    auto* lists = new QHBoxLayout;
    auto* serverBox = new QGroupBox(QStringLiteral("Calendars on the server"), this);
    auto* serverLayout = new QVBoxLayout(serverBox);
    list_server = new QListWidget(serverBox);
    list_server->setObjectName(QStringLiteral("list_server"));
    serverLayout->addWidget(list_server);
    auto* localBox = new QGroupBox(QStringLiteral("Put on the server"), this);
    auto* localLayout = new QVBoxLayout(localBox);
    list_local = new QListWidget(localBox);
    list_local->setObjectName(QStringLiteral("list_local"));
    localLayout->addWidget(list_local);
    lists->addWidget(serverBox);
    lists->addWidget(localBox);
    layout->addLayout(lists);

    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("Sync every"), this));
    sp_interval = new QSpinBox(this);
    sp_interval->setObjectName(QStringLiteral("sp_interval"));
    // One minute to one day (1440). The spin box clamps what it is given, so a stored interval of
    // 2000 would show as 1440. The 15 stands only while no account is stored.
    sp_interval->setRange(1, 24 * 60);
    sp_interval->setValue(15);
    interval->addWidget(sp_interval);
    interval->addWidget(new QLabel(QStringLiteral("minutes"), this));
    interval->addStretch();
    layout->addLayout(interval);

    lab_result = new QLabel(this);
    lab_result->setObjectName(QStringLiteral("lab_result"));
    lab_result->setWordWrap(true);
    lab_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lab_result);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bt_sync = new QPushButton(QStringLiteral("Sync Now"), this);
    bt_sync->setObjectName(QStringLiteral("bt_sync"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(bt_sync);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(bt_test, &QPushButton::clicked, this, &SyncDialog::TestConnection);
    connect(bt_sync, &QPushButton::clicked, this, &SyncDialog::SyncNowClicked);
    // Closing writes nothing: settings and ticks changed since the last "Sync Now" are dropped.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    if (const auto a = sync::ReadAccountSettings(db_)) {
        ed_url->setText(Q(a->url));
        ed_user->setText(Q(a->user));
        ed_password->setText(Q(a->password));
        chb_plain->setChecked(a->allowUnencrypted);
        sp_interval->setValue(a->intervalMinutes);
    }
    fillLists();
    showLast();
}

// Rebuilds both lists from the data file, which discards ticks not yet stored. The linked
// calendars come first because their keys decide what the second list leaves out: with A, B and C
// here and B linked, the second list shows A and C, both unticked.
void SyncDialog::fillLists()
{
    list_server->clear();
    list_local->clear();
    std::set<std::string> linked;
    for (const sync::LinkedCalendarInfo& c : sync::ListLinkedCalendars(db_)) {
        auto* item = new QListWidgetItem(Q(c.name), list_server);
        item->setData(kKeyRole, Q(c.calKey));
        item->setToolTip(Q(c.url));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.synced ? Qt::Checked : Qt::Unchecked);
        linked.insert(c.calKey);
    }
    for (const CalendarEntry& c : ListCalendars(db_)) {
        if (linked.count(c.key))
            continue;
        auto* item = new QListWidgetItem(Q(c.name), list_local);
        item->setData(kKeyRole, Q(c.key));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void SyncDialog::showLast()
{
    const auto a = sync::ReadAccountSettings(db_);
    if (!a || !a->lastSync) {
        lab_result->setText(QStringLiteral("Not synced yet."));
        return;
    }
    // Both texts go in with one arg call, so a "%1" inside the stored result is shown as it is and
    // not replaced.
    lab_result->setText(QStringLiteral("Last sync %1: %2")
                            .arg(Q(FormatDateTime("yyyy-mm-dd hh:nn", *a->lastSync)), Q(a->lastResult)));
}

void SyncDialog::TestConnection()
{
    sync::Credentials c{S(ed_user->text()), ed_password->text().toStdString(), chb_plain->isChecked()};
    sync::CalDavClient client(transport_, c);
    try {
        const sync::Discovery d = client.discover(S(ed_url->text()));
        QStringList names;
        for (const sync::ServerCalendar& cal : d.calendars)
            names << Q(cal.displayName);
        // The count goes in first and the names last, so a percent sign in a calendar's name is
        // never taken for a place marker.
        lab_result->setText(QStringLiteral("Connected: the server has %1 calendars (%2).")
                                .arg(d.calendars.size())
                                .arg(names.join(QStringLiteral(", "))));
    } catch (const sync::SyncError& e) {
        lab_result->setText(QStringLiteral("The connection failed: %1").arg(Q(e.what())));
    }
}

// The steps build on each other: the account must be stored before its interval can be added and
// before calendars are ticked or published. An error in any of them ends the click before SyncNow,
// leaving the lists and their ticks as the user set them.
void SyncDialog::SyncNowClicked()
{
    sync::AccountSettings a;
    a.url = S(ed_url->text());
    a.user = S(ed_user->text());
    a.password = ed_password->text().toStdString();
    a.allowUnencrypted = chb_plain->isChecked();
    // Declared outside the try block because the decision to reload the views, after the sync,
    // needs it too.
    int linked = 0; // server calendars that are calendars here now
    try {
        // The settings as typed (the calendars found with them linked),
        // then the ticks, then one sync.
        linked = sync::SetUpAccount(db_, transport_, a).calendarsAdded;
        // The interval is not part of what SetUpAccount is given. It is added to the settings read
        // back from the data file, so that whatever else was stored with them is kept.
        if (auto stored = sync::ReadAccountSettings(db_)) {
            stored->intervalMinutes = sp_interval->value();
            sync::WriteAccountSettings(db_, *stored);
        }
        // The list still shows the calendars known before this click. Those SetUpAccount has just
        // linked have no item yet, so no tick is applied to them; on a first setup the loop has
        // nothing to do.
        for (int i = 0; i < list_server->count(); ++i) {
            const QListWidgetItem* item = list_server->item(i);
            sync::SetCalendarSynced(db_, S(item->data(kKeyRole).toString()),
                                    item->checkState() == Qt::Checked);
        }
        // Calendars are published one after the other, and an error stops the rest: if the second
        // of three ticked ones fails, the third is not tried.
        for (int i = 0; i < list_local->count(); ++i) {
            const QListWidgetItem* item = list_local->item(i);
            if (item->checkState() == Qt::Checked)
                sync::PublishCalendar(db_, transport_, S(item->data(kKeyRole).toString()));
        }
    } catch (const sync::SyncError& e) {
        lab_result->setText(QStringLiteral("Nothing was synced: %1").arg(Q(e.what())));
        return;
    } catch (const db::DbError& e) {
        lab_result->setText(
            QStringLiteral("Nothing was synced: the data file could not be written (%1)").arg(Q(e.what())));
        return;
    }
    // The clock is read once, after the requests above, so the day and the time passed to the sync
    // agree even around midnight.
    sync::SyncOptions o;
    const DateTime now = clock_();
    o.today = now.date();
    const sync::SyncSummary s = sync::SyncNow(db_, transport_, o, now);
    // Brings in the calendars linked during this click. It also clears the ticks in the local
    // list, so a second click does not publish the same calendars again.
    fillLists();
    lab_result->setText(Q(sync::SummaryText(s)).trimmed());
    // The views reload only when something changed on this side; a sync that merely sent local
    // changes leaves them alone. Calendars linked by the setup count as well, even if the sync
    // itself then received nothing. The callback may be empty.
    if (synced_ && (linked || s.received || s.deletedHere || s.conflicts || s.calendarsAdded))
        synced_();
}

} // namespace tilvaro::ui
