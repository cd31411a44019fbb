/*
 * Holds the calendar's state in one view, turns that view into a picture and puts the picture on
 * the desktop. Mouse, key and menu handlers change the view, reread the lists from the database
 * where the rows may differ, then go through Compose and present. Compose draws only when the view
 * or what lies behind it has changed, and counts its pictures; present pushes a picture only when
 * that count or the alpha has moved. Hit tests use the areas left by the last composition, so they
 * match the picture and must not be kept across a new one.
 */
#include "ui/widgets/desktop/DeskCalWindow.h"

#include "core/calendar/Lunar.h"
#include "core/desktop/DeskCalInput.h"
#include "core/util/FormatDateTime.h"
#include "ui/widgets/common/GoToDateDialog.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/QtDates.h"
#include "ui/widgets/common/ResourcePictures.h"
#include "ui/widgets/desktop/DeskCalAccessible.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace tilvaro::ui {

namespace {

// Whether two views compose the same picture from the same lists and skin.
bool SamePicture(const DeskCalView& a, const DeskCalView& b)
{
    // Compares the whole view except listVersions; for reread rows Compose has stale_ as its
    // second reason to draw. `lists` is compared by address, not by content. A new view field that
    // affects the drawing has to be added here, or changing it alone would leave the old picture
    // standing.
    return a.selected == b.selected && a.today == b.today && a.highlightedDay == b.highlightedDay &&
           a.pressedButton == b.pressedButton && a.listShown == b.listShown &&
           a.selectedRow == b.selectedRow && a.active == b.active && a.lists == b.lists &&
           a.captionFont == b.captionFont && a.rowFont == b.rowFont && a.antiAlias == b.antiAlias &&
           a.maxHeight == b.maxHeight && a.devicePixelRatio == b.devicePixelRatio;
}

} // namespace

DeskCalWindow::DeskCalWindow(Settings& settings, std::string programFolder, platform::DesktopPinning& pinning,
                             DeskCalSource source)
    : DesktopWidget(kDeskCalKeys, settings, std::move(programFolder), pinning), source_(std::move(source))
{
    InstallDeskCalAccessible();
    setObjectName(QStringLiteral("frmCal"));
    setWindowTitle(QStringLiteral("Tilvaro Desktop Calendar"));
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent could not
    // show the button hints on hover.
    setMouseTracking(true);
    // The keys act while the calendar is the active window.
    setFocusPolicy(Qt::StrongFocus);
}

std::string DeskCalWindow::skinsFolder() const
{
    // Cuts the file name off the end, so configPath() must end in "config.ini":
    // "D:/cal/config.ini" becomes "D:/cal/PluginSkins/Cal/". The closing slash is needed by the
    // skin functions, which append names to the folder.
    std::string folder = configPath();
    folder.resize(folder.size() - std::string("config.ini").size());
    return folder + "PluginSkins/Cal/";
}

desk::ListFilter DeskCalWindow::filter() const
{
    // Built anew for each read, so a changed setting takes effect with the next reload and nothing
    // has to be kept in step. Without a visibleCalendars callback the calendar keys stay at the
    // filter's default.
    desk::ListFilter f;
    if (source_.visibleCalendars)
        f.visibleCalKeys = source_.visibleCalendars();
    const Settings& s = settings();
    f.todo = TodoFilterOf(s);
    f.showAllNotes = s.bShowAllNote;
    f.showPlanDaysNum = s.ShowPlanDaysNum;
    return f;
}

void DeskCalWindow::create()
{
    // Errors on the way leave the window with what was prepared up to them.
    const Date now = source_.clock ? source_.clock().date() : DateTime().date();
    // Set before the lists are read, because ReloadLists reads for view_.selected.
    view_.today = view_.selected = now;
    view_.highlightedDay = 0;
    view_.pressedButton = -1;
    try {
        // Comes before ReloadLists because it sets view_.listShown, which that call hands to the
        // query. If the read itself throws, listsDate_ is left empty and the Compose below reads
        // once more.
        LoadPlacement(desk::kDeskCalDesignWidth, desk::kDeskCalDesignHeight);
        ReloadLists();
    } catch (const std::exception&) {
    }
    loadSkin();
    settings().bShowDeskCal = true;
    Compose(now);
    // What was composed while fading in (a list changed meanwhile) shows
    // once the fade is over; the fade itself shows the first picture.
    connect(this, &DesktopWidget::fadeInDone, this, &DeskCalWindow::present, Qt::UniqueConnection);
    // The fade gets the picture directly, without present(). The composition number and alpha are
    // therefore recorded by hand below, so that the present() after the fade does nothing unless a
    // newer picture or another alpha has come up.
    startFadeIn(composed_);
    // The fade ends on this picture at the window's alpha.
    presentedComposition_ = compositions_;
    presentedAlpha_ = std::clamp(settings().CalAlphaValue, 0, 255);
    ApplyMouseThrough();
    ApplyWindowMode();
}

// Settles on a skin that can be used and loads it. There are two ways to end up with another skin
// than the one in the settings: ChooseSkin reports a problem through its message, or a vital
// picture is missing and the default is chosen here. The default itself is not checked for vital
// pictures, as there is nothing further to fall back to.
void DeskCalWindow::loadSkin()
{
    desk::SkinChoice choice = desk::ChooseSkin(skinsFolder(), settings().CalSkinName);
    if (choice.message) {
        ShowMessageBox(nullptr, QString::fromStdString(*choice.message), MessageKind::Information);
    } else if (choice.name != desk::kDefaultCalSkin) {
        // Without these the window would be a sliver out of reach, after a
        // box for every picture: one box, and the default skin instead.
        const QString missing = MissingVitalDeskCalPicture(choice.folder);
        if (!missing.isEmpty()) {
            ShowMessageBox(nullptr, SkinLacksPictureMessage(choice.name, missing), MessageKind::Information);
            choice = desk::ChooseSkin(skinsFolder(), desk::kDefaultCalSkin);
        }
    }
    // The name settled on replaces the one asked for, so the Skins menu marks the skin in use and
    // the next load does not start from the rejected one.
    settings().CalSkinName = choice.name;
    // Replaces the whole object, kept list strips included, so rows drawn with the previous skin's
    // pictures cannot be reused.
    skin_ = LoadDeskCalSkin(choice.folder);
    // The skin is not part of the view, so SamePicture cannot notice that it was replaced.
    changed();
}

// Brings the view up to date from the settings, the screen and the focus, draws it if needed and
// keeps the window inside the work area. It does not put the picture on screen; Redraw and
// redrawNow do. Example for the move at the end: with a work area from 0 to 1039, a picture 700
// high at y 500 would end at 1200, so the window goes to 1040 - 700 = 340. A picture taller than
// the area stays at its top.
void DeskCalWindow::Compose(const Date& date)
{
    view_.selected = date;
    // The lists belong to the selected date: whatever moved it (the skin
    // refresh, the change of day, a caller's date), rows of another day must
    // not be drawn relabelled as this one's.
    if (listsDate_ != date) {
        try {
            ReloadLists();
        } catch (const std::exception&) {
            // Drawn with what was read; the next composition tries again.
        }
    }
    view_.lists = &lists_;
    // The composer compares these with the versions its kept strips were drawn for, and redraws
    // just the lists whose number differs.
    view_.listVersions = listVersions_;
    // buttonAt reads this same flag, so the buttons that can be hit are those of the composed
    // state, even if the focus has moved since.
    view_.active = activeOverrideSet_ ? activeOverride_ : isActiveWindow();
    view_.captionFont = settings().DeskCalCapFontStr;
    view_.rowFont = settings().DeskCalTxtFontStr;
    view_.antiAlias = settings().bAntiAlias;
    QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all this is an empty rectangle: its height of 0 means no limit to the
    // composer, and the move below is skipped.
    const QRect work = shownOn ? shownOn->availableGeometry() : QRect();
    view_.maxHeight = work.height();
    view_.devicePixelRatio = devicePixelRatioF();
    // A focus change of another window, a click that selects what was
    // selected: the picture would come out the same.
    if (stale_ || !composedView_ || !SamePicture(*composedView_, view_)) {
        // Emptied before drawing, so that a failed composition is not mistaken for a finished one.
        // In that case composed_ keeps the previous picture, the count stays as it was and the
        // next call tries again.
        composedView_.reset();
        if (auto pic = ComposeDeskCal(skin_, view_, areas_)) {
            composed_ = std::move(*pic);
            composedView_ = view_;
            stale_ = false;
            // present() recognises a new picture by this number and never compares pixels, so it
            // has to move with each replaced composed_.
            ++compositions_;
        }
    }
    // A picture that now reaches below the work area moves up until it fits:
    // the notes at its bottom stay reachable.
    if (!work.isEmpty() && y() + LogicalSize(composed_).height() > work.bottom() + 1)
        move(x(), std::max(work.top(), work.bottom() + 1 - LogicalSize(composed_).height()));
}

// The variant for changes from outside and from menus: while the window is fading in it composes
// but does not present, and leaves the showing to fadeInDone. redrawNow presents in either case.
void DeskCalWindow::Redraw()
{
    Compose(view_.selected);
    if (fadeInFinished())
        present();
}

void DeskCalWindow::present()
{
    // The setting is used as a byte of opacity, so values out of range are pulled in: 300 counts
    // as 255 and -5 as 0.
    const int alpha = std::clamp(settings().CalAlphaValue, 0, 255);
    // The alpha is checked beside the picture, so a change of transparency alone is still pushed,
    // with the picture already composed.
    if (presentedComposition_ == compositions_ && presentedAlpha_ == alpha)
        return;
    PresentLayered(this, composed_, alpha);
    presentedComposition_ = compositions_;
    presentedAlpha_ = alpha;
    ++presentations_;
}

// Moves the selection along with the day but neither reads nor draws. The next Compose finds that
// listsDate_ no longer matches and reloads the lists then.
void DeskCalWindow::SetToday(const Date& date)
{
    view_.today = view_.selected = date;
}

void DeskCalWindow::SavePlacement()
{
    savePosition();
    saveState();
}

// Overwrites view_.listShown from the file, so list toggles that have not been saved are lost. A
// caller that wants to keep them has to call SavePlacement first.
void DeskCalWindow::LoadPlacement(int width, int height)
{
    loadPosition(width, height);
    const IniFile ini(configPath());
    view_.listShown = {ReadWindowKey(ini, kDeskCalShowTodo) != 0, ReadWindowKey(ini, kDeskCalShowPlan) != 0,
                       ReadWindowKey(ini, kDeskCalShowNote) != 0};
}

void DeskCalWindow::RefreshSkin()
{
    // Refreshing also returns the selection to the clock's date; without a clock it stays where it
    // was. If the date moves, the Compose inside Redraw reads the lists for it.
    if (source_.clock)
        view_.selected = source_.clock().date();
    loadSkin();
    // Saved before it is loaded again, so that the round trip through the file brings back the
    // current position and list flags rather than older ones.
    SavePlacement();
    LoadPlacement(width(), height());
    Redraw();
}

// Rereads one list and leaves the strips of the other two valid. Without a database the rows stay
// as they are. listsDate_ is not touched, since one list read says nothing about the date of the
// others.
void DeskCalWindow::ReloadTodos()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (db) {
        changed();
        // Raised before the read: if that throws halfway, the list still counts as changed and is
        // not drawn from its old strip.
        ++listVersions_[TodoList];
        lists_.ReloadTodos(*db, filter(), view_.selected);
    }
}

void DeskCalWindow::ReloadNotes()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (db) {
        changed();
        ++listVersions_[NoteList];
        lists_.ReloadNotes(*db, filter(), view_.selected);
    }
}

void DeskCalWindow::ReloadAppointments()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (!db)
        return;
    const desk::ListFilter f = filter();
    // The span runs from the selected day to this one: with 3 days set and 30 May selected, `last`
    // is 2 June. Going through day numbers takes care of month ends, and a negative setting counts
    // as 0.
    const Date last = DateOfDayNumber(DayNumberOf(view_.selected) + std::max(f.showPlanDaysNum, 0));
    changed();
    ++listVersions_[PlanList];
    lists_.ReloadAppointments(*db, f, view_.selected, last);
}

void DeskCalWindow::ReloadLists()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (!db)
        return;
    // Empty while the read is under way and filled only after it succeeded. A throw in between
    // leaves it empty, which makes the next Compose read again.
    listsDate_.reset();
    changed();
    // All three lists may come out differently for another date, so none of the kept strips may be
    // reused.
    for (unsigned& v : listVersions_)
        ++v;
    lists_.ReloadLists(*db, filter(), view_.selected, view_.listShown[TodoList], view_.listShown[NoteList]);
    listsDate_ = view_.selected;
}

// Once set, the override replaces the real focus for the rest of the window's life; it shows with
// the next Compose.
void DeskCalWindow::setActiveForTest(bool on)
{
    activeOverrideSet_ = true;
    activeOverride_ = on;
}

void DeskCalWindow::saveState()
{
    // The position is the base's; the list flags are the calendar's own.
    IniFile ini(configPath());
    // Saving after a failed read could write a file that holds these three flags without the other
    // settings.
    if (ini.readFailed())
        return;
    WriteWindowKey(ini, kDeskCalShowTodo, view_.listShown[TodoList]);
    WriteWindowKey(ini, kDeskCalShowPlan, view_.listShown[PlanList]);
    WriteWindowKey(ini, kDeskCalShowNote, view_.listShown[NoteList]);
    ini.save();
}

// Index of the first button under the point, or -1. The conditions follow what the composer shows:
// a button that depends on focus or on its list is passed over, and the search goes on with the
// next one.
int DeskCalWindow::buttonAt(QPoint at) const
{
    // Buttons that are not drawn cannot be hit.
    const bool active = view_.active;
    for (int b = 0; b < desk::kButtonCount; ++b) {
        const QRect& r = skin_.buttonRects[static_cast<size_t>(b)];
        // The area is one pixel larger to the right and below than the rectangle: a button 20 wide
        // at x 100 covers 100 to 119, but 120 still hits. The emptiness test uses the original
        // rectangle, since the enlarged one of an absent button would hold a pixel.
        if (!QRect(r.topLeft(), r.size() + QSize(1, 1)).contains(at) || r.isEmpty())
            continue;
        // The three list toggles count only while the window is active, unless the skin keeps them
        // on show.
        if (b >= desk::BtTodo && b <= desk::BtNote && !active && !skin_.keys.AlwaysShowEventTodoNoteButton)
            continue;
        // Negative for a button that belongs to no list; such a button is not bound to the focus
        // or to a list being shown.
        const int list = desk::ListOfButton(b);
        if (list >= 0 && (!active || !view_.listShown[static_cast<size_t>(list)]))
            continue;
        return b;
    }
    return -1;
}

// Tells whether the point lies on something the calendar reacts to. Buttons go through buttonAt,
// which knows the ones not shown; the rest is looked up in the areas of the last composition.
bool DeskCalWindow::onActiveArea(QPoint at) const
{
    if (buttonAt(at) >= 0)
        return true;
    for (const QRect& r : areas_.days) {
        if (!r.isNull() && r.contains(at))
            return true;
    }
    for (const auto& l : areas_.lists) {
        if (l.caption.contains(at))
            return true;
        for (const auto* rects : {&l.rows, &l.checks}) {
            for (const QRect& r : *rects) {
                if (r.contains(at))
                    return true;
            }
        }
    }
    return false;
}

// Presents even during the fade-in, so that input is answered at once. Used after the user's own
// clicks and keys.
void DeskCalWindow::redrawNow()
{
    Compose(view_.selected);
    present();
}

int DeskCalWindow::selectedRowOf(int list) const
{
    // A reload may have shortened the list since the row was chosen.
    const size_t sizes[] = {lists_.todos.size(), lists_.appointments.size(), lists_.notes.size()};
    // The stored row is left alone when it no longer fits: row 4 of a list that now has 3 rows
    // gives -1 here, and counts again if the list grows back. Callers take a negative row as
    // nothing selected.
    const int row = view_.selectedRow[static_cast<size_t>(list)];
    return row >= 0 && static_cast<size_t>(row) < sizes[list] ? row : -1;
}

DateTime DeskCalWindow::selectedWithTimeOfDay() const
{
    // New items get the selected date with the present time of day: 3 March selected at 14:05
    // gives 3 March, 14:05. Without a clock it is midnight.
    const int seconds = source_.clock ? source_.clock().secondOfDay() : 0;
    return DateTime::fromDate(view_.selected).withSecondOfDay(seconds);
}

void DeskCalWindow::newItem(int list)
{
    DesktopCalendarActions* a = source_.actions;
    if (!a)
        return;
    if (list == TodoList) {
        a->newTodoItem(view_.selected);
    } else if (list == PlanList) {
        a->newAppointment(selectedWithTimeOfDay());
    } else {
        a->newNote(selectedWithTimeOfDay());
        ReloadNotes();
        Redraw();
    }
}

void DeskCalWindow::openItem(int list, int row)
{
    DesktopCalendarActions* a = source_.actions;
    // The row is used as an index without an upper check, so it has to come from selectedRowOf,
    // whose -1 ends here.
    if (!a || row < 0)
        return;
    // The main window may have the lists reloaded while it acts: the key is a copy.
    const auto r = static_cast<size_t>(row);
    if (list == TodoList) {
        const std::string key = lists_.todos[r].Key;
        a->openTodoItem(key);
    } else if (list == PlanList) {
        const std::string key = lists_.appointments[r].Key;
        a->editOccurrence(key, lists_.appointments[r].Start.date());
    } else {
        const std::string key = lists_.notes[r].Key;
        a->openNote(key);
    }
}

void DeskCalWindow::deleteSelected(int list)
{
    DesktopCalendarActions* a = source_.actions;
    const int row = selectedRowOf(list);
    if (!a || row < 0)
        return;
    const auto r = static_cast<size_t>(row);
    if (list == TodoList) {
        // A full copy, not a reference: the message box runs an event loop, and a reload during it
        // would replace the rows.
        const TTodoData item = lists_.todos[r];
        const QString question = QString::fromStdString(desk::DeskCalDeleteTodoQuestion(item.Subject));
        if (IsYes(ShowMessageBox(this, question, MessageKind::OkCancel)))
            a->deleteTodoItem(item.Key);
    } else if (list == PlanList) {
        const TPlanData item = lists_.appointments[r];
        // No question is asked here for appointments and notes; the action gets the title together
        // with the key. An appointment also needs its start date to say which occurrence is meant.
        a->deleteOccurrence(item.Subject, item.Key, item.Start.date());
    } else {
        const TNoteData item = lists_.notes[r];
        a->deleteNote(item.Sub, item.Key);
    }
}

void DeskCalWindow::mousePressEvent(QMouseEvent* event)
{
    // The press that follows a double click needs no flag here: Qt delivers
    // the second press before the double click, not after it.
    DesktopWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Also clears a button that was left pressed because its list was hidden when it was released.
    view_.pressedButton = -1;
    const QPoint at = event->position().toPoint();
    // Each kind of area is tried; each acts on its own first hit.
    if (const int b = buttonAt(at); b >= 0) {
        // The press only draws the button's pressed cell; what the button does happens on release.
        view_.pressedButton = b;
        redrawNow();
    }
    for (int d = 1; d <= 31; ++d) {
        const QRect& r = areas_.days[static_cast<size_t>(d)];
        if (!r.isNull() && r.contains(at)) {
            view_.highlightedDay = d;
            // Changing the day alone is enough, because days outside the selected month have null
            // rectangles and are not reached. The lists must then be read for the new date before
            // drawing.
            view_.selected.day = d;
            ReloadLists();
            redrawNow();
            break;
        }
    }
    for (int l = 0; l < 3; ++l) {
        if (!view_.listShown[static_cast<size_t>(l)])
            continue;
        const auto& rows = areas_.lists[static_cast<size_t>(l)].rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].contains(at)) {
                view_.selectedRow[static_cast<size_t>(l)] = static_cast<int>(i);
                // Composing refills areas_, into which `rows` refers, so the loop has to be left
                // right after it.
                redrawNow();
                break;
            }
        }
    }
    if (!view_.listShown[TodoList])
        return;
    const auto& checks = areas_.lists[TodoList].checks;
    // Both limits are needed: the check boxes come from the last composition and the items from
    // the last read, and the two can differ in number.
    for (size_t i = 0; i < checks.size() && i < lists_.todos.size(); ++i) {
        if (checks[i].contains(at)) {
            // Copied because the main window may have the lists reloaded while it handles the
            // change.
            const TTodoData item = lists_.todos[i];
            if (source_.actions)
                source_.actions->setTodoCompleted(item.Key, !item.Complete);
            // A full reread rather than a flipped flag: with completed items filtered out, the row
            // just ticked has to disappear.
            ReloadTodos();
            redrawNow();
            return;
        }
    }
}

// Carries out a released button. Month steps, Today and the list toggles change what is shown,
// reload and return from the first switch; the buttons that act on items pass through it to the
// second.
void DeskCalWindow::buttonAction(int button)
{
    switch (button) {
    case desk::BtUp:
    case desk::BtDown:
        // A month back for BtUp and a month ahead for BtDown; StepMonth gives the date, and the
        // highlight follows the day it returns.
        view_.selected = desk::StepMonth(view_.selected, button == desk::BtUp ? -1 : 1);
        view_.highlightedDay = view_.selected.day;
        ReloadLists();
        redrawNow();
        return;
    case desk::BtToday:
        view_.selected = view_.today;
        view_.highlightedDay = view_.today.day;
        ReloadLists();
        redrawNow();
        return;
    case desk::BtTodo:
    case desk::BtPlan:
    case desk::BtNote: {
        view_.highlightedDay = view_.selected.day;
        // Relies on BtTodo, BtPlan and BtNote being consecutive and in the order of DeskCalList,
        // so that BtNote gives 2, the NoteList.
        const auto l = static_cast<size_t>(button - desk::BtTodo);
        view_.listShown[l] = !view_.listShown[l];
        ReloadLists();
        redrawNow();
        return;
    }
    default:
        break;
    }
    view_.highlightedDay = view_.selected.day;
    // Drawn before the action starts, so the button does not stay pressed on screen while a dialog
    // of the action is open.
    redrawNow();
    switch (button) {
    case desk::BtAddTodo:
        newItem(TodoList);
        break;
    case desk::BtAddPlan:
        newItem(PlanList);
        break;
    case desk::BtAddNote:
        newItem(NoteList);
        break;
    case desk::BtDelTodo:
        deleteSelected(TodoList);
        break;
    case desk::BtDelPlan:
        deleteSelected(PlanList);
        break;
    case desk::BtDelNote:
        deleteSelected(NoteList);
        break;
    case desk::BtModyTodo:
        // With no row selected the -1 goes through to openItem, which does nothing.
        openItem(TodoList, selectedRowOf(TodoList));
        break;
    case desk::BtModyPlan:
        openItem(PlanList, selectedRowOf(PlanList));
        break;
    case desk::BtModyNote:
        openItem(NoteList, selectedRowOf(NoteList));
        break;
    default:
        break;
    }
}

void DeskCalWindow::mouseReleaseEvent(QMouseEvent* event)
{
    DesktopWidget::mouseReleaseEvent(event);
    const int pressed = view_.pressedButton;
    // The action belongs to the button that was pressed; the pointer's position on release is not
    // looked at.
    if (pressed < 0)
        return;
    // With its list hidden the button waits for the next press to clear it.
    const int list = desk::ListOfButton(pressed);
    if (list >= 0 && !view_.listShown[static_cast<size_t>(list)])
        return;
    // Cleared before the action, because the redraws inside buttonAction must already show the
    // button's normal cell.
    view_.pressedButton = -1;
    buttonAction(pressed);
}

// Opens a row, makes a new item on a caption, or hands a day to dayDoubleClicked, in that order;
// the first hit ends the search.
void DeskCalWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (int l = 0; l < 3; ++l) {
        if (!view_.listShown[static_cast<size_t>(l)])
            continue;
        const auto& rows = areas_.lists[static_cast<size_t>(l)].rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].contains(at)) {
                view_.selectedRow[static_cast<size_t>(l)] = static_cast<int>(i);
                // Goes through selectedRowOf because an area may outlast its item: if the list has
                // become shorter since it was drawn, the result is -1 and nothing opens.
                openItem(l, selectedRowOf(l));
                return;
            }
        }
    }
    for (int l = 0; l < 3; ++l) {
        if (view_.listShown[static_cast<size_t>(l)] &&
            areas_.lists[static_cast<size_t>(l)].caption.contains(at)) {
            newItem(l);
            return;
        }
    }
    for (int d = 1; d <= 31; ++d) {
        const QRect& r = areas_.days[static_cast<size_t>(d)];
        if (r.isNull() || !r.contains(at))
            continue;
        dayDoubleClicked(d);
        return;
    }
}

void DeskCalWindow::dayDoubleClicked(int d)
{
    view_.highlightedDay = d;
    view_.selected.day = d;
    const int action = settings().dbclickDayAction;
    if (source_.actions) {
        if (action == 0)
            source_.actions->newTodoItem(view_.selected);
        else if (action == 1)
            source_.actions->newAppointment(selectedWithTimeOfDay());
        else
            source_.actions->newNote(selectedWithTimeOfDay());
    }
    present();
}

void DeskCalWindow::selectDay(int d)
{
    // A day the month lacks has a null rectangle: with April selected, 31 returns here. After that
    // the steps are those of a click on the day.
    if (d < 1 || d > 31 || areas_.days[static_cast<size_t>(d)].isNull())
        return;
    view_.highlightedDay = d;
    view_.selected.day = d;
    ReloadLists();
    redrawNow();
}

void DeskCalWindow::openRow(int list, int row)
{
    // shownRows gives 0 for a hidden list, so its rows are refused as well.
    if (list < 0 || list > 2 || row < 0 || row >= shownRows(list))
        return;
    view_.selectedRow[static_cast<size_t>(list)] = row;
    openItem(list, selectedRowOf(list));
}

QString DeskCalWindow::dayName(int d) const
{
    if (d < 1 || d > 31 || areas_.days[static_cast<size_t>(d)].isNull())
        return {};
    const Date day{view_.selected.year, view_.selected.month, d};
    // Example: "Friday, March 1, 2024", then the lunar date if there is one, then ", today" at the
    // end.
    QString name = QString::fromStdString(FormatDateTime("dddd, mmmm d, yyyy", DateTime::fromDate(day)));
    // A day reads with what the month grid gives it beside its number, the
    // lunar date (when the user has lunar days shown), and with the mark the
    // today picture draws over it.
    if (settings().bShowLunarDays) {
        const std::string lunar = LunarDateText(day);
        if (!lunar.empty())
            name += QStringLiteral(", ") + QString::fromStdString(lunar);
    }
    if (day == view_.today)
        name += QStringLiteral(", today");
    return name;
}

QString DeskCalWindow::listCaption(int list) const
{
    // The key names do not follow the list names: appointments take their caption from HDCapText
    // and notes from EventCapText.
    const desk::DeskCalSkinKeys& k = skin_.keys;
    switch (list) {
    case TodoList:
        return QString::fromStdString(k.todoCapText);
    case PlanList:
        return QString::fromStdString(k.HDCapText);
    case NoteList:
        return QString::fromStdString(k.EventCapText);
    default:
        return {};
    }
}

int DeskCalWindow::shownRows(int list) const
{
    if (list < 0 || list > 2 || !view_.listShown[static_cast<size_t>(list)])
        return 0;
    const size_t sizes[] = {lists_.todos.size(), lists_.appointments.size(), lists_.notes.size()};
    // The smaller of areas drawn and items held. A list of 12 cut to 8 rows by the screen height
    // gives 8; if a reload then leaves 5 items before the next drawing, it gives 5.
    return static_cast<int>(
        std::min(areas_.lists[static_cast<size_t>(list)].rows.size(), sizes[static_cast<size_t>(list)]));
}

QString DeskCalWindow::rowText(int list, int row) const
{
    // shownRows also turns down a bad list number, so what is left for the last return can only be
    // the notes.
    if (row < 0 || row >= shownRows(list))
        return {};
    const auto r = static_cast<size_t>(row);
    // The texts the composer draws.
    if (list == TodoList)
        return QString::fromStdString(lists_.todos[r].Subject);
    if (list == PlanList)
        return QString::fromStdString(desk::AppointmentRowText(lists_.appointments[r], view_.selected));
    return QString::fromStdString(lists_.notes[r].Sub);
}

void DeskCalWindow::keyPressEvent(QKeyEvent* event)
{
    const Date today = view_.today;
    switch (event->key()) {
    case Qt::Key_Home:
        view_.selected = today;
        break;
    case Qt::Key_Left:
        // Day numbers carry the step over month and year ends: 1 March 2024 goes to 29 February.
        view_.selected = DateOfDayNumber(DayNumberOf(view_.selected) - 1);
        break;
    case Qt::Key_Right:
        view_.selected = DateOfDayNumber(DayNumberOf(view_.selected) + 1);
        break;
    case Qt::Key_Up:
        view_.selected = desk::StepMonth(view_.selected, -1);
        break;
    case Qt::Key_Down:
        view_.selected = desk::StepMonth(view_.selected, +1);
        break;
    case Qt::Key_F1:
        if (source_.actions)
            source_.actions->run(DesktopCalendarActions::MainCommand::Help);
        return;
    case Qt::Key_F5:
        // F5 keeps the selected date and highlight and reads the skin and the lists again;
        // RefreshSkin, by contrast, goes back to the clock's date.
        loadSkin();
        break;
    default:
        DesktopWidget::keyPressEvent(event);
        return;
    }
    if (event->key() != Qt::Key_F5)
        view_.highlightedDay = view_.selected.day;
    ReloadLists();
    redrawNow();
}

void DeskCalWindow::mouseMoveEvent(QMouseEvent* event)
{
    DesktopWidget::mouseMoveEvent(event);
    // buttonAt passes over buttons that are not shown, so they give no hint either.
    const int b = buttonAt(event->position().toPoint());
    if (b >= 0)
        QToolTip::showText(event->globalPosition().toPoint(),
                           QString::fromStdString(skin_.keys.buttons[static_cast<size_t>(b)].hint), this);
    else
        QToolTip::hideText();
}

// Called after the setting has been written, since the reload builds its filter from the settings.
// The actions are told last, when the calendar already shows the result.
void DeskCalWindow::todoSettingsChanged()
{
    ReloadTodos();
    Redraw();
    if (source_.actions)
        source_.actions->todoListSettingsChanged();
}

void DeskCalWindow::addFilterMenu(QMenu* menu)
{
    QMenu* filter = menu->addMenu(QStringLiteral("Filter"));
    // makeMenu finds this submenu again by its object name.
    filter->setObjectName(QStringLiteral("Filter"));
    QAction* only = filter->addAction(QStringLiteral("Only show Todo-Items of current Date"));
    QAction* completed = filter->addAction(QStringLiteral("Show Completed Todo-Items"));
    QAction* uncompleted = filter->addAction(QStringLiteral("Show Uncompleted Todo-Items"));
    for (QAction* a : {only, completed, uncompleted})
        a->setCheckable(true);
    // Qt flips a checkable action by itself when it is clicked. Setting the three marks from the
    // settings afterwards makes them show what was really stored.
    auto mark = [this, only, completed, uncompleted] {
        const Settings& s = settings();
        only->setChecked(s.bOnlycurrentdateTodo);
        completed->setChecked(s.bShowCompletedTodo);
        uncompleted->setChecked(s.bShowUnCompletedTodo);
    };
    mark();
    connect(only, &QAction::triggered, this, [this, mark] {
        settings().bOnlycurrentdateTodo = !settings().bOnlycurrentdateTodo;
        mark();
        todoSettingsChanged();
    });
    // The toggle functions work on the whole filter, so both flags are written back after either
    // of them; one click may thus change the other mark too.
    for (auto [action, toggle] :
         {std::pair{completed, &ToggleShowCompleted}, std::pair{uncompleted, &ToggleShowUncompleted}}) {
        connect(action, &QAction::triggered, this, [this, mark, toggle] {
            Settings& s = settings();
            TodoFilter f = TodoFilterOf(s);
            toggle(f);
            s.bShowCompletedTodo = f.showCompleted;
            s.bShowUnCompletedTodo = f.showUncompleted;
            mark();
            todoSettingsChanged();
        });
    }
}

void DeskCalWindow::addSortMenu(QMenu* menu)
{
    QMenu* sort = menu->addMenu(QStringLiteral("Sort"));
    sort->setObjectName(QStringLiteral("Sort"));
    auto* by = new QActionGroup(sort);
    // The position in this array is the value stored in SortTodoType, "by StartDate" being 1, so
    // reordering the names would change the meaning of saved settings.
    const char* names[] = {"by CompletionDate", "by StartDate", "by Completion Percent",
                           "by Calendar",       "by Priority",  "by Note",
                           "by Subject"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = sort->addAction(QString::fromLatin1(names[i]));
        a->setCheckable(true);
        a->setChecked(settings().SortTodoType == i);
        by->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            settings().SortTodoType = i;
            todoSettingsChanged();
        });
    }
    sort->addSeparator();
    // A group of its own: action groups are exclusive, and in a shared one choosing the direction
    // would uncheck the sort field.
    auto* order = new QActionGroup(sort);
    for (bool ascending : {true, false}) {
        QAction* a = sort->addAction(ascending ? QStringLiteral("Asce") : QStringLiteral("Desc"));
        a->setCheckable(true);
        a->setChecked(settings().bAsceSortTodo == ascending);
        order->addAction(a);
        connect(a, &QAction::triggered, this, [this, ascending] {
            settings().bAsceSortTodo = ascending;
            todoSettingsChanged();
        });
    }
}

// Builds the whole menu for one opening. Entries that do not suit the place clicked are created
// too and only hidden, according to the shape chosen for the list section under `at`.
QMenu* DeskCalWindow::makeMenu(QWidget* parent, QPoint at)
{
    using Command = DesktopCalendarActions::MainCommand;
    using Kind = DesktopCalendarActions::SearchKind;
    auto* menu = new QMenu(parent);
    // Stays -1 when the point is in no shown list's section.
    int section = -1;
    for (int l = 0; l < 3 && section < 0; ++l) {
        if (view_.listShown[static_cast<size_t>(l)] &&
            areas_.lists[static_cast<size_t>(l)].section.contains(at))
            section = l;
    }
    const desk::MenuShape shape = desk::MenuShapeFor(section);
    // The menu entries keep this pointer by value and test it for null when they run, so the
    // actions have to outlive the menu.
    DesktopCalendarActions* a = source_.actions;
    // The pictures the main window's panels show for the kinds of items.
    std::string res = configPath();
    res.resize(res.size() - std::string("config.ini").size());
    res += "Res/";
    auto picture = [&res](const std::string& name) {
        return ReadIconFile(QString::fromStdString(res + name));
    };
    const QIcon appointmentIcon = picture("kind_appointment.png");
    const QIcon todoIcon = picture("kind_todo.png");
    const QIcon noteIcon = picture("kind_note.png");

    menu->addAction(appointmentIcon, QStringLiteral("New Appointment..."), this,
                    [this] { newItem(PlanList); })
        ->setVisible(shape.newAppointment);
    menu->addAction(todoIcon, QStringLiteral("New Todo-Item..."), this, [this] { newItem(TodoList); })
        ->setVisible(shape.newTodoItem);
    menu->addAction(noteIcon, QStringLiteral("New Note..."), this, [this] { newItem(NoteList); })
        ->setVisible(shape.newNote);
    menu->addSeparator();
    QAction* noteFilter =
        menu->addAction(QString::fromLatin1(desk::NoteFilterCaption(settings().bShowAllNote)), this, [this] {
            // The caption of this entry was fixed when the menu was built; the next menu shows the
            // new state.
            settings().bShowAllNote = !settings().bShowAllNote;
            ReloadNotes();
            Redraw();
            if (source_.actions)
                source_.actions->noteFilterChanged();
        });
    noteFilter->setVisible(shape.noteFilter);
    menu->addSeparator()->setVisible(shape.noteFilter);
    addFilterMenu(menu);
    addSortMenu(menu);
    for (const char* name : {"Filter", "Sort"}) {
        // Depends on the object names given in addFilterMenu and addSortMenu; both must have run
        // by now, since the result is used without a null check.
        QAction* sub = menu->findChild<QMenu*>(QString::fromLatin1(name))->menuAction();
        sub->setVisible(shape.filterAndSort);
        sub->setIcon(picture(name[0] == 'F' ? "Toolbar/filter.png" : "Toolbar/sort.png"));
    }
    menu->addSeparator()->setVisible(shape.filterAndSort);

    QMenu* skins = menu->addMenu(QStringLiteral("Skins"));
    // Filled each time it opens, so skins added to the folder while the menu exists appear, and
    // the check mark follows the current skin.
    connect(skins, &QMenu::aboutToShow, this, [this, skins] {
        skins->clear();
        skins->addAction(QStringLiteral("Refresh skin"), this, [this] { RefreshSkin(); });
        skins->addSeparator();
        for (const std::string& name : desk::ListSkins(skinsFolder())) {
            QAction* item = skins->addAction(QString::fromStdString(name));
            item->setCheckable(true);
            item->setChecked(name == settings().CalSkinName);
            connect(item, &QAction::triggered, this, [this, item] {
                // A mnemonic mark at the front of the action's text is not part of the skin's name
                // and would keep the folder from being found.
                QString caption = item->text();
                if (caption.startsWith(QLatin1Char('&')))
                    caption.remove(0, 1);
                // Stored first because RefreshSkin loads the skin named in the settings. If that
                // one cannot be used, loadSkin puts the replacement's name here.
                settings().CalSkinName = caption.toStdString();
                RefreshSkin();
            });
        }
    });
    menu->addMenu(makeStyleMenu(menu));

    QMenu* search = menu->addMenu(QStringLiteral("Search"));
    search->menuAction()->setIcon(picture("Toolbar/search.png"));
    const struct {
        const char* item;
        Kind kind;
        const char* prompt;
        const QIcon* icon;
    } searches[] = {
        {"Search Todo-Items...", Kind::TodoItems, "Please inputs keyword searches Todo-Items...", &todoIcon},
        {"Search Appointments...", Kind::Appointments, "Please inputs keyword searches Appointments...",
         &appointmentIcon},
        {"Search Notes...", Kind::Notes, "Please inputs keyword searches Notes...", &noteIcon},
    };
    for (const auto& s : searches) {
        // Kind and prompt are captured by value because the array is gone once makeMenu returns;
        // the prompt points to a string literal, which stays valid.
        search->addAction(*s.icon, QString::fromLatin1(s.item), this, [a, kind = s.kind, prompt = s.prompt] {
            if (a)
                a->search(kind, prompt);
        });
    }
    menu->addSeparator();

    menu->addAction(QStringLiteral("Go to Date..."), this, [this] {
        const DateTime now = source_.clock ? source_.clock() : DateTime();
        // The dialog starts from the clock's date, not the selected one, and gives nothing when it
        // is cancelled, which leaves the calendar unchanged.
        if (auto chosen = GoToDateDialog::ask(ToQDate(now.date()), this)) {
            view_.selected = FromQDate(*chosen);
            ReloadLists();
            Redraw();
        }
    });
    menu->addAction(QStringLiteral("Refresh"), this, [this] {
        loadSkin();
        ReloadLists();
        redrawNow();
    });
    menu->addAction(QStringLiteral("Main window"), this, [a] {
        if (a)
            a->showMainWindow();
    });
    // Adds an entry that runs a main window command. It is greyed out when there are no actions or
    // when they do not offer the command.
    auto command = [this, a](QMenu* in, const QString& text, Command c) {
        QAction* item = in->addAction(text, this, [a, c] {
            if (a)
                a->run(c);
        });
        item->setEnabled(a && a->offers(c));
    };
    command(menu, QStringLiteral("Options..."), Command::Options);
    menu->addSeparator();
    QMenu* exchange = menu->addMenu(QStringLiteral("Export/Import"));
    command(exchange, QStringLiteral("Import from iCalendar File..."), Command::ImportFromOutlook);
    command(exchange, QStringLiteral("Export to iCalendar File..."), Command::ExportToOutlook);
    menu->addAction(QStringLiteral("Close"), this, [this] { closeByUser(); });
    return menu;
}

void DeskCalWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this, event->pos());
    // popup() returns at once, so the menu has to free itself on closing; as a child of the window
    // it would otherwise stay until the window goes.
    menu->setAttribute(Qt::WA_DeleteOnClose, true);
    menu->popup(event->globalPos());
}

void DeskCalWindow::changeEvent(QEvent* event)
{
    DesktopWidget::changeEvent(event);
    // The focus decides which buttons are shown, so the picture may change with it. Compose reads
    // the new state itself and draws nothing if the view comes out the same.
    if (event->type() == QEvent::ActivationChange && fadeInFinished())
        Redraw();
}

} // namespace tilvaro::ui
