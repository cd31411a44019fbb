/*
 * Runs a month calendar drawn as one picture on the desktop. The view state (dates, pressed
 * button, shown lists, selected rows) goes with the skin and the loaded lists into Compose, and
 * Redraw presents the result. Composing also hands out the hit areas, through which mouse events
 * are traced back to a button, day or row; they change the view state and redraw. The reload
 * methods refill the lists for the selected date without drawing, so a caller has to redraw
 * afterwards. Position and list flags are kept in config.ini, while the skin name and the shown
 * flag are kept in the settings.
 */
#include "ui/widgets/desktop/DeskCalWindow.h"

#include "ui/widgets/common/MessageBox.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

namespace tilvaro::ui {

DeskCalWindow::DeskCalWindow(Settings& settings, std::string programFolder, platform::DesktopPinning& pinning,
                             DeskCalSource source)
    : DesktopWidget(kDeskCalKeys, settings, std::move(programFolder), pinning), source_(std::move(source))
{
    setObjectName(QStringLiteral("frmCal"));
    setWindowTitle(QStringLiteral("Tilvaro Desktop Calendar"));
    // Qt sends move events without a held button only when tracking is on, and the button hints
    // depend on them.
    setMouseTracking(true);
}

std::string DeskCalWindow::skinsFolder() const
{
    // Relies on the path ending in config.ini: exactly those ten characters are cut off, so the
    // folder keeps its trailing separator.
    std::string folder = configPath();
    folder.resize(folder.size() - std::string("config.ini").size());
    return folder + "PluginSkins/Cal/";
}

desk::ListFilter DeskCalWindow::filter() const
{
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
    // Buttons count from 0 and days from 1, so -1 and 0 stand for no button and no day.
    view_.today = view_.selected = now;
    view_.highlightedDay = 0;
    view_.pressedButton = -1;
    try {
        // The placement comes first because it reads the listShown flags that ReloadLists passes
        // on. If it throws, the lists are not loaded, but the skin and the first picture still
        // follow.
        LoadPlacement(desk::kDeskCalDesignWidth, desk::kDeskCalDesignHeight);
        ReloadLists();
    } catch (const std::exception&) {
    }
    loadSkin();
    settings().bShowDeskCal = true;
    Compose(now);
    startFadeIn(composed_);
    // Both calls act on windowHandle(), which Qt provides only once the native window exists; the
    // show() inside startFadeIn sees to that.
    ApplyMouseThrough();
    ApplyWindowMode();
}

void DeskCalWindow::loadSkin()
{
    const desk::SkinChoice choice = desk::ChooseSkin(skinsFolder(), settings().CalSkinName);
    if (choice.message)
        ShowMessageBox(nullptr, QString::fromStdString(*choice.message), MessageKind::Information);
    // The name that was really chosen is written back, so the menu's tick and the next load agree
    // with the pictures in use.
    settings().CalSkinName = choice.name;
    skin_ = LoadDeskCalSkin(choice.folder);
}

void DeskCalWindow::Compose(const Date& date)
{
    view_.selected = date;
    view_.lists = &lists_;
    view_.active = activeOverrideSet_ ? activeOverride_ : isActiveWindow();
    view_.captionFont = settings().DeskCalCapFontStr;
    view_.rowFont = settings().DeskCalTxtFontStr;
    view_.antiAlias = settings().bAntiAlias;
    // When the composer returns nothing, the previous picture stays and can still be presented.
    if (auto pic = ComposeDeskCal(skin_, view_, areas_))
        composed_ = std::move(*pic);
}

void DeskCalWindow::Redraw()
{
    Compose(view_.selected);
    // During the fade-in the picture is only composed. Presenting it here with the full alpha
    // would break into the rising steps of fadeTick.
    if (fadeInFinished())
        PresentLayered(this, composed_, std::clamp(settings().CalAlphaValue, 0, 255));
}

void DeskCalWindow::SetToday(const Date& date)
{
    // Sets the dates only: the lists and the picture still show the old day until they are
    // reloaded and redrawn.
    view_.today = view_.selected = date;
}

void DeskCalWindow::SavePlacement()
{
    savePosition();
    saveState();
}

void DeskCalWindow::LoadPlacement(int width, int height)
{
    loadPosition(width, height);
    const IniFile ini(configPath());
    view_.listShown = {ReadWindowKey(ini, kDeskCalShowTodo) != 0, ReadWindowKey(ini, kDeskCalShowPlan) != 0,
                       ReadWindowKey(ini, kDeskCalShowNote) != 0};
}

void DeskCalWindow::RefreshSkin()
{
    if (source_.clock)
        view_.selected = source_.clock().date();
    loadSkin();
    // Saving first keeps the place the window was dragged to; loading alone would put it back
    // where config.ini last had it.
    SavePlacement();
    LoadPlacement(width(), height());
    Redraw();
}

void DeskCalWindow::ReloadTodos()
{
    // An unset source function and a null connection are treated alike: the list keeps its old
    // rows.
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (db)
        lists_.ReloadTodos(*db, filter(), view_.selected);
}

void DeskCalWindow::ReloadNotes()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (db)
        lists_.ReloadNotes(*db, filter(), view_.selected);
}

void DeskCalWindow::ReloadAppointments()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (!db)
        return;
    const desk::ListFilter f = filter();
    // Going through day numbers carries the range over month ends: 28 March with 7 days gives 4
    // April as the last day. A negative setting counts as 0, which makes the selected day the last
    // one.
    const Date last = DateOfDayNumber(DayNumberOf(view_.selected) + std::max(f.showPlanDaysNum, 0));
    lists_.ReloadAppointments(*db, f, view_.selected, last);
}

void DeskCalWindow::ReloadLists()
{
    db::Database* db = source_.database ? source_.database() : nullptr;
    if (db)
        lists_.ReloadLists(*db, filter(), view_.selected, view_.listShown[TodoList],
                           view_.listShown[NoteList]);
}

void DeskCalWindow::setActiveForTest(bool on)
{
    activeOverrideSet_ = true;
    activeOverride_ = on;
}

void DeskCalWindow::saveState()
{
    // The position is the base's; the list flags are the calendar's own.
    IniFile ini(configPath());
    // After a failed read the stored keys are not at hand, and saving could replace the file with
    // these three alone.
    if (ini.readFailed())
        return;
    WriteWindowKey(ini, kDeskCalShowTodo, view_.listShown[TodoList]);
    WriteWindowKey(ini, kDeskCalShowPlan, view_.listShown[PlanList]);
    WriteWindowKey(ini, kDeskCalShowNote, view_.listShown[NoteList]);
    ini.save();
}

// Returns the first button in index order that is drawn and contains the point, or -1. Whether a
// button is drawn depends on view_.active, so the answer fits the last composed picture, not the
// window's state at this moment.
int DeskCalWindow::buttonAt(QPoint at) const
{
    // Buttons that are not drawn cannot be hit.
    const bool active = view_.active;
    for (int b = 0; b < desk::kButtonCount; ++b) {
        const QRect& r = skin_.buttonRects[static_cast<size_t>(b)];
        // The last column and row do not count: a button 20 pixels wide at x 0 is hit from 0 to
        // 18.
        if (!QRect(r.topLeft(), r.size() - QSize(1, 1)).contains(at))
            continue;
        if (b >= desk::BtTodo && b <= desk::BtNote && !active && !skin_.keys.AlwaysShowEventTodoNoteButton)
            continue;
        if (b >= desk::BtAddTodo) {
            // The plan buttons are one single value plus the tail from BtAddPlan on, and what is
            // left over belongs to the notes. The order of the button constants therefore decides
            // which list a button depends on.
            const int list = b <= desk::BtModyTodo                             ? TodoList
                             : (b == desk::BtModyPlan || b >= desk::BtAddPlan) ? PlanList
                                                                               : NoteList;
            if (!active || !view_.listShown[static_cast<size_t>(list)])
                continue;
        }
        return b;
    }
    return -1;
}

// The base class asks this on a left press and gives the answer to its drag object. List captions
// count as active although mousePressEvent does nothing with them.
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
        for (const QRect& r : l.rows) {
            if (r.contains(at))
                return true;
        }
    }
    return false;
}

void DeskCalWindow::mousePressEvent(QMouseEvent* event)
{
    DesktopWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int b = buttonAt(at);
    if (b >= 0) {
        view_.pressedButton = b;
        Redraw();
        return;
    }
    // Slot d belongs to day d of the month, and null rectangles are passed over. A click moves
    // only the highlight; the selected date and its lists stay.
    for (int d = 1; d <= 31; ++d) {
        const QRect& r = areas_.days[static_cast<size_t>(d)];
        if (!r.isNull() && r.contains(at)) {
            view_.highlightedDay = d;
            Redraw();
            return;
        }
    }
    for (int l = 0; l < 3; ++l) {
        const auto& rows = areas_.lists[static_cast<size_t>(l)].rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].contains(at)) {
                // Each list keeps a selected row of its own, so a click in one leaves the others'
                // selection alone.
                view_.selectedRow[static_cast<size_t>(l)] = static_cast<int>(i);
                Redraw();
                return;
            }
        }
    }
}

void DeskCalWindow::buttonAction(int button)
{
    switch (button) {
    case desk::BtUp:
    case desk::BtDown: {
        // Moves by one month and carries the year: January with BtUp becomes December of the year
        // before. The day is cut to the month's length, so 31 March 2024 becomes 29 February, and
        // going down again gives 29 March, not the 31st.
        int y = view_.selected.year, m = view_.selected.month + (button == desk::BtUp ? -1 : 1);
        if (m < 1) {
            m = 12;
            --y;
        } else if (m > 12) {
            m = 1;
            ++y;
        }
        view_.selected = {y, m, std::min(view_.selected.day, DaysInMonth(y, m))};
        ReloadLists();
        break;
    }
    case desk::BtToday:
        view_.selected = source_.clock ? source_.clock().date() : view_.today;
        ReloadLists();
        break;
    case desk::BtTodo:
    case desk::BtPlan:
    case desk::BtNote: {
        // Needs the three button constants to follow each other in the order of listShown.
        const size_t l = static_cast<size_t>(button - desk::BtTodo);
        view_.listShown[l] = !view_.listShown[l];
        ReloadLists();
        break;
    }
    default:
        break; // the item buttons act through the main window's editors
    }
}

void DeskCalWindow::mouseReleaseEvent(QMouseEvent* event)
{
    DesktopWidget::mouseReleaseEvent(event);
    const int pressed = view_.pressedButton;
    if (pressed < 0)
        return;
    // A button acts only when it is released over the same button. Sliding off cancels the action,
    // but the redraw below still has to show it raised again.
    view_.pressedButton = -1;
    if (buttonAt(event->position().toPoint()) == pressed)
        buttonAction(pressed);
    Redraw();
}

void DeskCalWindow::mouseMoveEvent(QMouseEvent* event)
{
    DesktopWidget::mouseMoveEvent(event);
    const int b = buttonAt(event->position().toPoint());
    if (b >= 0)
        QToolTip::showText(event->globalPosition().toPoint(),
                           QString::fromStdString(skin_.keys.buttons[static_cast<size_t>(b)].hint), this);
    else
        QToolTip::hideText();
}

QMenu* DeskCalWindow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QMenu* skins = menu->addMenu(QStringLiteral("Skins"));
    // The entries are built anew each time the submenu opens, so the list follows the skin folder
    // and the tick follows the setting. The clear() beforehand keeps them from piling up.
    connect(skins, &QMenu::aboutToShow, this, [this, skins] {
        skins->clear();
        skins->addAction(QStringLiteral("Refresh skin"), this, [this] { RefreshSkin(); });
        skins->addSeparator();
        for (const std::string& name : desk::ListSkins(skinsFolder())) {
            QAction* a = skins->addAction(QString::fromStdString(name));
            a->setCheckable(true);
            a->setChecked(name == settings().CalSkinName);
            connect(a, &QAction::triggered, this, [this, a] {
                // The folder name is taken from the visible text, so a leading mnemonic mark has
                // to go: "&Blue" must give "Blue".
                QString caption = a->text();
                if (caption.startsWith(QLatin1Char('&')))
                    caption.remove(0, 1);
                settings().CalSkinName = caption.toStdString();
                RefreshSkin();
            });
        }
    });
    menu->addMenu(makeStyleMenu(menu));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Close"), this, [this] { closeByUser(); });
    return menu;
}

void DeskCalWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so the menu has to outlive this method and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose, true);
    menu->popup(event->globalPos());
}

void DeskCalWindow::changeEvent(QEvent* event)
{
    DesktopWidget::changeEvent(event);
    // Some buttons are drawn only while the window is active, so gaining or losing activation
    // needs a new picture.
    if (event->type() == QEvent::ActivationChange && fadeInFinished())
        Redraw();
}

} // namespace tilvaro::ui
