#include "ui/items/TodoPanel.h"

#include "core/util/FormatDateTime.h"
#include "ui/items/NotePanel.h"
#include "ui/items/TodoEditor.h"
#include "ui/items/TodoNoteIcons.h"
#include "ui/widgets/common/Accessibility.h"
#include "ui/widgets/common/MessageBox.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tilvaro::ui {

namespace {

// The position in this table is the number kept in SortTodoType, so changing the order would give
// stored settings another meaning.
const char* const kSortCaptions[kTodoSortCount] = {
    "by CompletionDate", "by CreationDate", "by Completion Percent", "by Calendar", "by Priority",
    "by Note",           "by Subject",
};

// The date is taken as the start of its day; the patterns used here show date parts only. They
// write the month as mm, unlike the M of the patterns given to the delegate.
QString formatDate(const char* format, Date d)
{
    return QString::fromStdString(FormatDateTime(format, DateTime::fromDate(d)));
}

} // namespace

// The order of the steps matters: buildToolBar creates the filter and sort menus that buildMenus
// fills, and updateMenus touches actions from both.
TodoPanel::TodoPanel(TodoNotesHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pl_todo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolBar();
    layout->addWidget(toolBar_);

    view_ = new TodoListView(this);
    view_->setObjectName(QStringLiteral("todolist"));
    view_->setAccessibleName(QStringLiteral("Todo-List"));
    // The delegate gets functions instead of pictures, so calendar and priority icons are looked
    // up through the host when it asks for them.
    delegate_ = new TodoItemDelegate([this](int i) { return calendarIconOf(i); },
                                     [this](int p) { return PriorityIcon(host_.programFolder(), p); }, view_);
    view_->setItemDelegate(delegate_);
    view_->setModel(&model_);
    layout->addWidget(view_, 1);

    buildMenus();
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateMenus();
        // A scroll area reports the position relative to its viewport, so the viewport has to
        // translate it to the screen.
        listMenu_->popup(view_->viewport()->mapToGlobal(pos));
    });
    connect(view_, &TodoListView::completionToggled, this, &TodoPanel::toggleCompletionOf);
    // The row in the signal is not used: editing and deleting both work on the selected row, the
    // same as from the menu and the tool bar.
    connect(view_, &TodoListView::editRequested, this, [this](int) { editSelected(); });
    connect(view_, &TodoListView::deleteRequested, this, [this](int) { deleteSelected(); });
    // Possible only after setModel, which creates the selection model; before it there would be
    // nothing to connect to.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateMenus(); });
    updateMenus();
}

TodoPanel::~TodoPanel()
{
    // An open editor works on this panel's list.
    closeEditors();
}

// The range check lets a negative or outdated index through as an empty icon instead of asking the
// host for it.
QIcon TodoPanel::calendarIconOf(int index)
{
    return index >= 0 && index < host_.calendarCount() ? host_.calendarIcon(index) : QIcon();
}

// An item whose calendar is not in the list gets index 0, the first calendar. The index is also
// used to find the calendar name in exports, so the name follows the same rule.
int TodoPanel::imageIndexOf(const std::string& calKey)
{
    const int i = host_.calendarIndexOfKey(calKey);
    return i < 0 ? 0 : i;
}

void TodoPanel::buildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("tlb_todo"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const std::string folder = host_.programFolder();

    // Makes one button whose hint serves as both text and tool tip. The panel is the context of
    // the connection, so the slot is not called once the panel is gone.
    auto add = [&](const char* icon, const char* hint, auto slot) {
        QAction* a = toolBar_->addAction(ToolbarIcon(folder, QLatin1String(icon)), QLatin1String(hint));
        a->setToolTip(QLatin1String(hint));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("new", "New Todo-Item", [this] { newFromToolbar(); });
    add("edit", "Edit todo item", [this] { editSelected(); });
    add("delete", "Delete todo item", [this] { deleteSelected(); });
    toolBar_->addSeparator();

    // Filter and Sequence drop their menus just below the button.
    auto dropButton = [&](const char* icon, const char* hint, const char* name) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ToolbarIcon(folder, QLatin1String(icon)));
        b->setToolTip(QLatin1String(hint));
        b->setAccessibleName(QLatin1String(hint)); // an icon only: Qt reads no name off it
        // A click opens the menu at once; the button has no action of its own.
        b->setPopupMode(QToolButton::InstantPopup);
        toolBar_->addWidget(b);
        return b;
    };
    auto* filterButton = dropButton("filter", "Filter", "tb_filter");
    auto* sortButton = dropButton("sort", "Sequence", "tb_sort");
    toolBar_->addSeparator();
    actFullSize_ = add("fullsize", "FullSize", [this] { toggleFullSize(); });
    actFullSize_->setCheckable(true);
    // Setting the tick from code does not emit triggered, so bringing the button in line with the
    // setting never flips the setting back.
    actFullSize_->setChecked(host_.settings().bNoteFullSize);
    MakeToolBarTabReachable(toolBar_);

    // Both menus are still empty here. They have to exist before buildMenus runs, which fills them
    // together with the list menu.
    filterMenu_ = new QMenu(this);
    filterMenu_->setObjectName(QStringLiteral("pm_showmodle"));
    sortMenu_ = new QMenu(this);
    sortMenu_->setObjectName(QStringLiteral("pm_TodoSort"));
    filterButton->setMenu(filterMenu_);
    sortButton->setMenu(sortMenu_);
}

// Builds the list menu and fills the two tool bar menus. Filter and sort items exist twice, and
// the first array index tells the copies apart, so updateMenus can tick both in one loop.
void TodoPanel::buildMenus()
{
    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("pm_todo"));
    QAction* newAct = listMenu_->addAction(QStringLiteral("New"), this, [this] { newFromMenu(); });
    listMenu_->setDefaultAction(newAct);
    menuEdit_ = listMenu_->addAction(QStringLiteral("Edit..."), this, [this] { editSelected(); });
    menuDelete_ = listMenu_->addAction(QStringLiteral("Delete"), this, [this] { deleteSelected(); });
    listMenu_->addSeparator();

    // The slot hangs on triggered, which comes from a user's click and not from setChecked;
    // updateMenus can therefore set the ticks freely.
    auto checkItem = [this](QMenu* menu, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption, this, slot);
        a->setCheckable(true);
        return a;
    };

    // The filter items, in the list menu (0) and in the filter menu (1).
    QMenu* filterSub = listMenu_->addMenu(QStringLiteral("Filter"));
    for (int m = 0; m < 2; ++m) {
        QMenu* menu = m == 0 ? filterSub : filterMenu_;
        onlyCurrent_[m] = checkItem(menu, QStringLiteral("Only show Todo-Items of current Date"),
                                    [this] { toggleOnlyCurrentDate(); });
        showCompleted_[m] =
            checkItem(menu, QStringLiteral("Show Completed Todo-Items"), [this] { toggleShowCompleted(); });
        showUncompleted_[m] = checkItem(menu, QStringLiteral("Show Uncompleted Todo-Items"),
                                        [this] { toggleShowUncompleted(); });
    }

    // The sort items: seven keys in one radio group, the two directions in another.
    QMenu* sortSub = listMenu_->addMenu(QStringLiteral("Sort"));
    for (int m = 0; m < 2; ++m) {
        QMenu* menu = m == 0 ? sortSub : sortMenu_;
        // An action group is exclusive by default. Keys and directions need separate groups,
        // otherwise choosing a direction would untick the key. Each menu has its own pair, as both
        // copies show a tick at the same time.
        auto* keys = new QActionGroup(menu);
        auto* dirs = new QActionGroup(menu);
        auto addDirections = [&] {
            sortAsc_[m] = checkItem(menu, QStringLiteral("Sort Asce"), [this] { setSortAscending(true); });
            sortDesc_[m] = checkItem(menu, QStringLiteral("Sort Desc"), [this] { setSortAscending(false); });
            dirs->addAction(sortAsc_[m]);
            dirs->addAction(sortDesc_[m]);
        };
        // The tool bar menu has the directions on top, the list menu has them at the bottom.
        if (m == 1) {
            addDirections();
            menu->addSeparator();
        }
        for (int s = 0; s < kTodoSortCount; ++s) {
            // For s = 4 the tool bar menu reads "Sort by Priority" and the list's submenu, already
            // titled Sort, just "by Priority".
            const QString caption =
                (m == 1 ? QStringLiteral("Sort ") : QString()) + QLatin1String(kSortCaptions[s]);
            // The number is captured by value because the loop variable is gone when the item is
            // clicked.
            sortBy_[m][s] = checkItem(menu, caption, [this, s] { setSortType(s); });
            sortBy_[m][s]->setData(s);
            keys->addAction(sortBy_[m][s]);
        }
        if (m == 0) {
            menu->addSeparator();
            addDirections();
        }
    }

    // Whether the host has the HTML export and the view of all items is asked once, while the menu
    // is built; updateMenus does not ask again.
    QMenu* exportSub = listMenu_->addMenu(QStringLiteral("Export"));
    exportSub
        ->addAction(QStringLiteral("Export Todo-Items to HTML Webpage..."), this,
                    [this] { host_.exportTodosToHtml(); })
        ->setEnabled(host_.hasTodoHtmlExport());
    exportSub->addAction(QStringLiteral("Export Todo-Items to Notes..."), this,
                         [this] { exportAllToNote(); });
    exportSub->addAction(QStringLiteral("Export Selected Todo-Item to Note"), this,
                         [this] { exportSelectedToNote(); });
    listMenu_->addSeparator();
    listMenu_->addAction(QStringLiteral("View All Todo-Items"), this, [this] { host_.viewAllTodos(); })
        ->setEnabled(host_.hasViewAllTodos());

    // The settings can change while a menu is closed, so the ticks are set anew each time one
    // opens.
    connect(filterMenu_, &QMenu::aboutToShow, this, &TodoPanel::updateMenus);
    connect(sortMenu_, &QMenu::aboutToShow, this, &TodoPanel::updateMenus);
    connect(listMenu_, &QMenu::aboutToShow, this, &TodoPanel::updateMenus);
}

// Brings every tick and enabled state in line with the settings and the selection. It changes no
// setting, so it may be called at any time after buildMenus.
void TodoPanel::updateMenus()
{
    const Settings& s = host_.settings();
    const bool selected = view_ && view_->selectedRow() >= 0;
    menuEdit_->setEnabled(selected);
    menuDelete_->setEnabled(selected);
    // A stored number outside the table, such as -1 or 7, ticks the first key instead of reading
    // past the array. The setting itself stays as it is.
    const int sort = s.SortTodoType >= 0 && s.SortTodoType < kTodoSortCount ? s.SortTodoType : 0;
    for (int m = 0; m < 2; ++m) {
        onlyCurrent_[m]->setChecked(s.bOnlycurrentdateTodo);
        showCompleted_[m]->setChecked(s.bShowCompletedTodo);
        showUncompleted_[m]->setChecked(s.bShowUnCompletedTodo);
        // Ticking one key is enough: the exclusive group unticks the one before.
        sortBy_[m][sort]->setChecked(true);
        sortAsc_[m]->setChecked(s.bAsceSortTodo);
        sortDesc_[m]->setChecked(!s.bAsceSortTodo);
    }
    actFullSize_->setChecked(s.bNoteFullSize);
}

// Full size has room for the weekday, so the date column grows from 62 to 110. The view is laid
// out again afterwards because the width sits in the delegate, and the view does not learn of the
// change by itself.
void TodoPanel::showPanel()
{
    if (host_.settings().bNoteFullSize)
        delegate_->setDateColumn(110, QStringLiteral("yyyy-M-d (dddd)"));
    else
        delegate_->setDateColumn(62, QStringLiteral("yyyy-M-d"));
    view_->doItemsLayout();
    loadTodoList();
}

// Replaces all rows with what the file holds for the ticked calendars, the filter and the selected
// date. With the data file closed the list becomes empty.
void TodoPanel::loadTodoList()
{
    db::Database* db = host_.database();
    // The key is remembered, not the row, because the same item can stand in another row after the
    // load. It has to be copied before setItems replaces the rows.
    const std::string selectedKey =
        view_->selectedRow() >= 0 ? model_.item(view_->selectedRow()).Key : std::string();
    std::vector<TTodoData> items;
    if (db)
        items = LoadTodoItems(*db, host_.tickedCalendarKeys(), TodoFilterOf(host_.settings()),
                              host_.selectedDate());
    // One icon index per item, in the same order. It has to be filled before the items are moved
    // into the model.
    std::vector<int> images;
    images.reserve(items.size());
    for (const TTodoData& t : items)
        images.push_back(imageIndexOf(t.CalKey));
    model_.setItems(std::move(items), std::move(images));
    // A reload keeps the item that was selected when it is still listed.
    if (!selectedKey.empty())
        view_->selectRow(model_.rowOfKey(selectedKey));
    setHeaderAfterLoad();
    updateMenus();
    emit listLoaded();
}

// The date appears in the head bar only when the list is limited to it: with the weekday and
// centred in full size, short and on the left otherwise.
void TodoPanel::setHeaderAfterLoad()
{
    const Settings& s = host_.settings();
    const Date d = host_.selectedDate();
    if (!s.bOnlycurrentdateTodo)
        host_.setPanelHeader(QStringLiteral("Todo-Items [All]"), Qt::AlignCenter);
    else if (s.bNoteFullSize)
        host_.setPanelHeader(QStringLiteral("Todo-Items[") + formatDate("dddd,mmmm dd,yyyy", d) +
                                 QLatin1Char(']'),
                             Qt::AlignCenter);
    else
        host_.setPanelHeader(QStringLiteral("Todo-Items[") + formatDate("yyyy-mm-dd", d) + QLatin1Char(']'),
                             Qt::AlignLeft | Qt::AlignVCenter);
}

void TodoPanel::itemsChangedElsewhere(const ItemChange& change)
{
    // The change this panel made is in its list already; another's is read
    // while the panel is the one shown.
    if (change.origin == this || host_.settings().currentShowingFuncPanel != 2)
        return;
    // Loading also writes the head bar, which the other panels share; this is another reason for
    // the check that panel 2, this one, is showing.
    loadTodoList();
}

// Naming this panel as origin is what makes itemsChangedElsewhere skip the change when it comes
// back.
void TodoPanel::told(ItemChange::What what, const std::string& key)
{
    host_.itemsChanged({ItemKind::TodoItem, what, key, this});
}

// True means the item is in the file and nothing more: neither the list nor the host is told here,
// so the caller has to see to both.
bool TodoPanel::insertTodoItem(const TTodoData& item)
{
    db::Database* db = host_.database();
    if (!db)
        return false;
    UiMessageSink sink(host_.hostWindow());
    return InsertTodoItem(*db, item, sink);
}

// Writes the row as the list holds it, so a new value has to be put into the model before the
// call. Returns false for a closed file, a row out of range or a failed write.
bool TodoPanel::saveTodoItem(int row)
{
    db::Database* db = host_.database();
    if (!db || row < 0 || row >= model_.count())
        return false;
    TTodoData item = model_.item(row);
    UiMessageSink sink(host_.hostWindow());
    bool saved = false;
    // An exception from the store becomes a message box here and leaves saved false, so the steps
    // below still run.
    try {
        saved = SaveTodoItem(*db, item, sink);
    } catch (const std::exception& e) {
        ShowMessageBox(host_.hostWindow(), QString::fromLocal8Bit(e.what()), MessageKind::Error);
    }
    // The list keeps what the user set even when the row could not be written.
    model_.setItem(row, item, model_.imageIndex(row));
    // The other views hear of a change only when it is in the file.
    if (saved)
        told(ItemChange::What::Changed, item.Key);
    return saved;
}

// Reads one item again and replaces its row in place. An item that is not listed is not added, and
// the row keeps its position even if the sort key changed; loadTodoList is needed for that.
void TodoPanel::refreshTodoItem(const std::string& key)
{
    db::Database* db = host_.database();
    if (!db)
        return;
    const auto row = ReadTodoItem(*db, key);
    if (!row)
        return;
    const int i = model_.rowOfKey(key);
    if (i >= 0)
        model_.setItem(i, *row, imageIndexOf(row->CalKey));
}

bool TodoPanel::deleteTodoItem(const std::string& key)
{
    db::Database* db = host_.database();
    if (!db)
        return false;
    UiMessageSink sink(host_.hostWindow());
    // The file comes first: if the removal fails, the row stays in the list and nobody is told.
    if (!DeleteTodoItem(*db, key, sink))
        return false;
    model_.removeItem(model_.rowOfKey(key));
    updateMenus();
    told(ItemChange::What::Removed, key);
    return true;
}

// Works by key, so the item need not be listed. The null origin differs from this panel, so
// itemsChangedElsewhere does not skip the report.
bool TodoPanel::setTodoComplete(const std::string& key, bool complete)
{
    db::Database* db = host_.database();
    if (!db)
        return false;
    UiMessageSink sink(host_.hostWindow());
    if (!SetTodoComplete(*db, key, complete, sink))
        return false;
    // Asked from elsewhere (the desktop calendar): this list reads it too, it
    // may now be filtered out.
    host_.itemsChanged({ItemKind::TodoItem, ItemChange::What::Changed, key, nullptr});
    return true;
}

std::vector<std::string> TodoPanel::todoItemText(int row) const
{
    const int image = model_.imageIndex(row);
    // An icon index past the calendar list gives an empty calendar name.
    const std::string calendar =
        image >= 0 && image < host_.calendarCount() ? host_.calendarName(image).toStdString() : std::string();
    // Rows count from 0, the printed number from 1: row 0 becomes item 1. The row must exist, as
    // it is not checked here.
    return TodoItemText(model_.item(row), row + 1, calendar);
}

// Each call opens one more editor; several can be open side by side, all kept in editors_ for
// closeEditors.
TodoEditor* TodoPanel::newTodoItem(DateTime creation)
{
    auto* editor = new TodoEditor(host_, *this);
    // The guarded pointers of editors closed since then are null; dropping them here keeps the
    // vector from growing with every editor opened.
    std::erase_if(editors_, [](const QPointer<TodoEditor>& e) { return e.isNull(); });
    editors_.emplace_back(editor);
    editor->startNew(creation);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

TodoEditor* TodoPanel::editTodoItem(const std::string& key)
{
    db::Database* db = host_.database();
    // The item is read from the file and not taken from the list, so the editor starts from what
    // is stored. A closed file and a missing item both end in the message below.
    const auto item = db ? ReadTodoItem(*db, key) : std::nullopt;
    if (!item) {
        ShowMessageBox(host_.hostWindow(), QStringLiteral("Can not find the Todo-item. "),
                       MessageKind::Information);
        return nullptr;
    }
    auto* editor = new TodoEditor(host_, *this);
    std::erase_if(editors_, [](const QPointer<TodoEditor>& e) { return e.isNull(); });
    editors_.emplace_back(editor);
    editor->startEdit(key, *item);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

void TodoPanel::closeEditors()
{
    // Deleting null does nothing, so editors that have already gone need no check. The vector is
    // cleared after the loop.
    for (const QPointer<TodoEditor>& e : editors_)
        delete e.data();
    editors_.clear();
}

void TodoPanel::newFromToolbar()
{
    // The tool bar gives the start of the selected day as creation time, without a time of day.
    newTodoItem(DateTime::fromDate(host_.selectedDate()));
}

void TodoPanel::newFromMenu()
{
    // The menu takes the selected day with the present time of day: at 14:30 that is second 52200
    // of the day.
    newTodoItem(DateTime::fromDate(host_.selectedDate()).withSecondOfDay(host_.now().secondOfDay()));
}

void TodoPanel::editSelected()
{
    const int row = view_->selectedRow();
    // The tool bar button stays enabled without a selection, so the row has to be checked here;
    // deleteSelected does so for the same reason.
    if (row >= 0)
        editTodoItem(model_.item(row).Key);
}

void TodoPanel::deleteSelected()
{
    const int row = view_->selectedRow();
    if (row < 0)
        return;
    // A copy, not a reference into the model: deleteTodoItem still needs the key for its report
    // after the row is gone.
    const TTodoData item = model_.item(row);
    const QString question = QString::fromStdString(DeleteTodoQuestion(item.Subject));
    if (!IsYes(ShowMessageBox(host_.hostWindow(), question, MessageKind::Question)))
        return;
    deleteTodoItem(item.Key);
}

// Called after a filter or sort setting was written, since the load reads the settings. The empty
// key goes with Many, which names no single item.
void TodoPanel::reloadAll()
{
    loadTodoList();
    // Every list of todo items follows the filter, the tray's summary too.
    told(ItemChange::What::Many, std::string());
}

void TodoPanel::toggleOnlyCurrentDate()
{
    Settings& s = host_.settings();
    s.bOnlycurrentdateTodo = !s.bOnlycurrentdateTodo;
    updateMenus();
    reloadAll();
}

void TodoPanel::toggleShowCompleted()
{
    changeCompletionFilter(ToggleShowCompleted);
}

void TodoPanel::toggleShowUncompleted()
{
    changeCompletionFilter(ToggleShowUncompleted);
}

// The toggle function gets the whole filter and both flags are written back, so a toggle that also
// touches the other flag takes effect in the settings too.
void TodoPanel::changeCompletionFilter(void (*toggle)(TodoFilter&))
{
    Settings& s = host_.settings();
    TodoFilter f = TodoFilterOf(s);
    toggle(f);
    s.bShowCompletedTodo = f.showCompleted;
    s.bShowUnCompletedTodo = f.showUncompleted;
    updateMenus();
    reloadAll();
}

// The number comes from the menu items and is stored unchecked; a new caller has to stay between 0
// and kTodoSortCount - 1.
void TodoPanel::setSortType(int sortType)
{
    host_.settings().SortTodoType = sortType;
    updateMenus();
    reloadAll();
}

void TodoPanel::setSortAscending(bool ascending)
{
    host_.settings().bAsceSortTodo = ascending;
    updateMenus();
    reloadAll();
}

void TodoPanel::toggleCompletionOf(int row)
{
    if (row < 0 || row >= model_.count())
        return;
    TTodoData item = model_.item(row);
    item.Complete = !item.Complete;
    // This has to precede saveTodoItem, which takes the item from the model; otherwise the old
    // state would be written.
    model_.setItem(row, item, model_.imageIndex(row));
    // The list is not loaded again here, so an item just ticked stays in sight even if completed
    // ones are filtered out, until the next load.
    saveTodoItem(row);
}

// Turns the given rows into lines of text and puts them into a new note. Each entry keeps its
// number from the list, so exporting only row 4 gives item 5.
void TodoPanel::exportToNote(const std::vector<int>& rows, const std::string& subject)
{
    std::vector<TodoExportEntry> entries;
    for (int row : rows) {
        const int image = model_.imageIndex(row);
        entries.push_back({&model_.item(row), row + 1,
                           image >= 0 && image < host_.calendarCount()
                               ? host_.calendarName(image).toStdString()
                               : std::string()});
    }
    // The text is finished before the panel is switched below, so a load set off by the switch can
    // no longer touch the rows in use.
    const std::vector<std::string> lines = TodoExportLines(entries);
    QStringList text;
    for (const std::string& l : lines)
        text << QString::fromStdString(l);
    if (!notes_)
        return;
    host_.showFuncPanel(PanelKind::Notes);
    const DateTime at = DateTime::fromDate(host_.selectedDate()).withSecondOfDay(host_.now().secondOfDay());
    // An empty key means no note was made; the text is then dropped, and the notes panel stays in
    // front.
    if (notes_->newNote(subject, at).empty())
        return;
    // newNote was given only the subject and the time, so the exported lines are put in here as a
    // change to the new note.
    notes_->setTextAsModified(text.join(QLatin1Char('\n')));
}

void TodoPanel::exportAllToNote()
{
    if (model_.count() == 0) {
        ShowMessageBox(host_.hostWindow(), QStringLiteral("No ToDo items to export"),
                       MessageKind::Information);
        return;
    }
    // All rows in list order: three items give 0, 1 and 2, numbered 1 to 3 in the note. Items
    // hidden by the filter are not in the model and so are left out.
    std::vector<int> rows(static_cast<size_t>(model_.count()));
    for (int i = 0; i < model_.count(); ++i)
        rows[static_cast<size_t>(i)] = i;
    exportToNote(rows, "ToDo List");
}

void TodoPanel::exportSelectedToNote()
{
    if (model_.count() == 0) {
        ShowMessageBox(host_.hostWindow(), QStringLiteral("No item in TodoList"), MessageKind::Information);
        return;
    }
    // An empty list is answered with a message, a missing selection with nothing.
    const int row = view_->selectedRow();
    if (row < 0)
        return;
    exportToNote({row}, "Todo List");
}

// Serves both panels, as the notes panel's button ends here too. The setting is flipped first
// because the layout, the head bar and the date column all depend on its new value.
void TodoPanel::toggleFullSize()
{
    Settings& s = host_.settings();
    s.bNoteFullSize = !s.bNoteFullSize;
    actFullSize_->setChecked(s.bNoteFullSize);
    // The notes panel has a button of its own for the same setting and is kept in step here.
    if (notes_)
        notes_->setFullSizeChecked(s.bNoteFullSize);
    host_.applyFullSizeLayout();
    const Date d = host_.selectedDate();
    if (s.currentShowingFuncPanel == 2) {
        if (!s.bOnlycurrentdateTodo)
            host_.setPanelHeader(QStringLiteral("Todo List [All]"), Qt::AlignCenter);
        else if (s.bNoteFullSize)
            host_.setPanelHeader(QStringLiteral("Todo List [") + formatDate("dddd,mmmm dd,yyyy", d) +
                                     QLatin1Char(']'),
                                 Qt::AlignCenter);
        else
            host_.setPanelHeader(QStringLiteral("Todo List[") + formatDate("mm/dd/yyyy", d) +
                                     QLatin1Char(']'),
                                 Qt::AlignLeft | Qt::AlignVCenter);
        if (s.bNoteFullSize)
            delegate_->setDateColumn(110, QStringLiteral("M/d/yy (dddd)"));
        else
            delegate_->setDateColumn(62, QStringLiteral("M/d/yy"));
        // The new column width moves the items, so they are laid out again and the visible part
        // repainted.
        view_->doItemsLayout();
        view_->viewport()->update();
    } else if (s.currentShowingFuncPanel == 3) {
        if (s.bNoteFullSize)
            host_.setPanelHeader(QStringLiteral("Notes[") + formatDate("dddd,mmmm dd,yyyy", d) +
                                     QLatin1Char(']'),
                                 Qt::AlignCenter);
        else
            host_.setPanelHeader(QStringLiteral(" Notes[") + formatDate("mm-dd-yy", d) + QLatin1Char(']'),
                                 Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TodoPanel::selectPrevious()
{
    if (model_.count() == 0)
        return;
    const int row = view_->selectedRow();
    // Without a selection the first row is taken. At the top the selection stays: from row 0,
    // max(-1, 0) is 0.
    view_->selectRow(row < 0 ? 0 : std::max(row - 1, 0));
}

void TodoPanel::selectNext()
{
    if (model_.count() == 0)
        return;
    const int row = view_->selectedRow();
    // The selection stops at the last row and does not wrap: with three items, row 2 gives min(3,
    // 2), which is 2.
    view_->selectRow(row < 0 ? 0 : std::min(row + 1, model_.count() - 1));
}

} // namespace tilvaro::ui
