/*
 * Runs the new, open and delete commands for appointments against the session's database.
 * newAppointment and editAppointment both build a window with createEditor, fill it and pass it to
 * showEditor, which wires its signals before it appears. What an editor or deleteAppointment
 * stores is reported twice: to the session through itemsChanged, then by the saved or deleted
 * signal. Exceptions from reading or deleting a row are caught here rather than passed to the
 * caller.
 */
#include "ui/mainwindow/AppointmentCommands.h"

#include "core/calendar/AppointmentStore.h"
#include "ui/items/AppointmentEditor.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/QtDates.h"

#include <QApplication>
#include <QComboBox>

namespace tilvaro::ui {

namespace {

void showError(QWidget* owner, const std::exception& e)
{
    ShowMessageBox(owner, QString::fromUtf8(e.what()), MessageKind::Error);
}

} // namespace

// The owner is also the QObject parent, so this object is freed with that window. The base is
// initialised before context_, so the owner is read before the move.
AppointmentCommands::AppointmentCommands(Context context)
    : QObject(context.owner), context_(std::move(context))
{
}

// No list of editors is kept: the top-level windows are searched for editors that createEditor
// marked with this owner, so a destroyed one drops out by itself.
QList<AppointmentEditor*> AppointmentCommands::openEditors() const
{
    QList<AppointmentEditor*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* ed = qobject_cast<AppointmentEditor*>(w);
            ed && ed->property("tilvaroOwner").value<QObject*>() == context_.owner)
            out << ed;
    }
    return out;
}

AppointmentEditor* AppointmentCommands::createEditor()
{
    // Every calendar of the list is offered, ticked or not, in list order.
    std::vector<AppointmentEditor::CalendarEntry> cals;
    CalendarList* list = context_.calendars;
    for (int i = 0; i < list->count(); ++i)
        cals.push_back({list->item(i)->text(), list->keyAt(i), list->item(i)->icon()});
    auto* ed = new AppointmentEditor(&context_.session->connection()->database(), context_.programFolder,
                                     context_.soundPlayer, cals);
    // Transient for the main window, so a click on it does not bury the
    // editor; still not modal, several may stay open.
    ed->setParent(context_.owner, ed->windowFlags());
    // openEditors recognises its editors by this property.
    ed->setProperty("tilvaroOwner", QVariant::fromValue<QObject*>(context_.owner));
    return ed;
}

void AppointmentCommands::showEditor(AppointmentEditor* ed)
{
    // With this object as context, the connections end when it is destroyed. The change sent to
    // the session has an empty key, so receivers cannot tell from it which appointment was meant.
    connect(ed, &AppointmentEditor::saved, this, [this](const QDate& d) {
        // The month shows the saved appointment's date when it redraws.
        context_.session->setSelectedDateQuietly(FromQDate(d));
        context_.session->itemsChanged(
            {ItemKind::Appointment, ItemChange::What::Changed, std::string(), nullptr});
        emit saved(FromQDate(d));
    });
    connect(ed, &AppointmentEditor::deleted, this, [this] {
        context_.session->itemsChanged(
            {ItemKind::Appointment, ItemChange::What::Removed, std::string(), nullptr});
        emit deleted();
    });
    // Centred before it is shown, so it does not jump: with the owner's centre at (800, 450) and
    // an editor of 600 by 400, the corner goes to (500, 250).
    ed->move(context_.owner->geometry().center() - QPoint(ed->width() / 2, ed->height() / 2));
    ed->show();
    ed->raise();
    ed->activateWindow();
}

void AppointmentCommands::newAppointment(DateTime at)
{
    auto* ed = createEditor();
    int row = 0;
    if (QListWidgetItem* cur = context_.calendars->currentItem()) {
        // The current calendar is looked up by its text; when nothing is current or the text is
        // not found, the first entry is preselected.
        const int found = ed->comb_cal->findText(cur->text());
        row = found >= 0 ? found : 0;
    }
    ed->setupNew(at, context_.session->now(), row);
    showEditor(ed);
}

void AppointmentCommands::editAppointment(const std::string& key)
{
    // The row is read before an editor exists, so a failed read or a vanished appointment leaves
    // no window behind.
    std::optional<AppointmentFields> row;
    try {
        row = ReadAppointment(context_.session->connection()->database(), key);
    } catch (const std::exception& e) {
        showError(context_.owner, e);
        return;
    }
    if (!row) {
        ShowMessageBox(context_.owner, QStringLiteral("Can not find the appointment"),
                       MessageKind::Information);
        return;
    }
    auto* ed = createEditor();
    ed->setupEdit(key, *row, context_.session->selectedDate());
    ed->setToday(context_.session->today());
    showEditor(ed);
}

void AppointmentCommands::deleteAppointment(const std::string& subject, const std::string& key)
{
    // A series on one of its days: this occurrence only, or the whole series.
    std::optional<DateTime> occurrence;
    try {
        if (const auto row = ReadAppointment(context_.session->connection()->database(), key))
            occurrence = SeriesOccurrenceOn(*row, context_.session->selectedDate());
    } catch (const std::exception&) {
        // Read again by the delete below, which reports the failure.
    }
    // No stands for deleting the whole row, so an appointment without an occurrence to ask about
    // takes the same path as a whole series.
    MessageAnswer which = MessageAnswer::No;
    if (occurrence) {
        // Both texts go into one arg call, which fills them in a single pass; with chained calls a
        // subject containing "%2" would swallow the date.
        which = ShowMessageBox(
            context_.owner,
            QStringLiteral(
                "\"%1\" repeats. Delete only this occurrence?\r\rYes: this occurrence only (%2)\rNo: "
                "the whole series")
                .arg(QString::fromStdString(subject),
                     ToQDate(occurrence->date()).toString(QStringLiteral("ddd yyyy-MM-dd"))),
            MessageKind::YesNoCancel);
        // Cancel, or any answer other than these two, deletes nothing.
        if (which != MessageAnswer::Yes && which != MessageAnswer::No)
            return;
    } else {
        const QString question = QStringLiteral("Delete the Appointment?\r.\"") +
                                 QString::fromStdString(subject) + QStringLiteral("\"");
        if (!IsYes(ShowMessageBox(context_.owner, question, MessageKind::Question)))
            return;
    }
    bool found = false;
    try {
        // Yes can come from the series question alone, so occurrence holds a value here.
        found = which == MessageAnswer::Yes
                    ? ExceptOccurrence(context_.session->connection()->database(), key, occurrence->date())
                    : DeleteAppointmentRow(context_.session->connection()->database(), key);
    } catch (const std::exception& e) {
        // The appointment stays; say why instead of pretending it went.
        showError(context_.owner, e);
        return;
    }
    if (!found) {
        ShowMessageBox(context_.owner, QStringLiteral("Can not find the appointment."),
                       MessageKind::Information);
        return;
    }
    // A single excepted occurrence is told as Removed too, with the key of its series.
    context_.session->itemsChanged({ItemKind::Appointment, ItemChange::What::Removed, key, nullptr});
    emit deleted();
}

} // namespace tilvaro::ui
