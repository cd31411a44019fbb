#include "ui/mainwindow/MainWindow.h"

#include "core/calendar/AppointmentStore.h"
#include "core/calendar/Occurrences.h"
#include "core/store/DataStore.h"
#include "core/util/FormatDateTime.h"
#include "platform/qt/QtSoundPlayer.h"
#include "ui/app/AccountDialogs.h"
#include "ui/app/SkinIni.h"
#include "ui/items/AppointmentEditor.h"
#include "ui/items/TodoNotesMainHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/DayWatch.h"
#include "ui/mainwindow/GoToDateDialog.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/OpenDocument.h"
#include "ui/widgets/common/QtDates.h"
#include "ui/widgets/desktop/LayeredWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

namespace tilvaro::ui {

namespace {

constexpr int kHeadBarHeight = 22;
// The search bar's hint until searching is there.
const char* const kSearchComingHintText = "Search is coming in a later version; it is not available yet.";
constexpr int kSidebarMin = 100;
constexpr int kSidebarMax = 300;
constexpr int kListMinHeight = 130;

DateTime localNow()
{
    const QDateTime n = QDateTime::currentDateTime();
    const QDate d = n.date();
    const QTime t = n.time();
    return DateTime::fromDate(Date{d.year(), d.month(), d.day()}, t.hour(), t.minute(), t.second());
}

QString dateText(const char* format, const Date& d)
{
    return QString::fromStdString(FormatDateTime(format, DateTime::fromDate(d)));
}

void trimWorkingSet()
{
    ::malloc_trim(0);
}

QPixmap loadPixmap(const QString& path)
{
    QPixmap pm;
    if (QFileInfo(path).isFile())
        pm.load(path);
    return pm;
}

// A layout without margins or spacing: the panels of the window lie edge to edge.
template <class Layout> Layout* flat(Layout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The first of the files that does not exist; empty when all do.
QString firstMissing(std::initializer_list<QString> files)
{
    for (const QString& f : files) {
        if (!QFileInfo(f).isFile())
            return f;
    }
    return {};
}

ImageButton* makeImageButton(QWidget* parent, const char* name, const QString& hint, const QString& fallback)
{
    auto* b = new ImageButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFallbackText(fallback);
    return b;
}

void showError(QWidget* owner, const std::exception& e)
{
    ShowMessageBox(owner, QString::fromUtf8(e.what()), MessageKind::Error);
}

} // namespace

// ---------------------------------------------------------------- HeadBar

HeadBar::HeadBar(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    setFixedHeight(kHeadBarHeight);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void HeadBar::setCaption(const QString& caption, Qt::Alignment align)
{
    caption_ = caption;
    align_ = align;
    update();
}

void HeadBar::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

QSize HeadBar::sizeHint() const
{
    return QSize(100, kHeadBarHeight);
}

void HeadBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull()) {
        p.drawPixmap(rect(), picture_);
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
        g.setColorAt(1, QColor(0xDC, 0xE4, 0xEF));
        p.fillRect(rect(), g);
    }
    p.setPen(QColor(0x1E, 0x2E, 0x45));
    p.drawText(rect().adjusted(6, 0, -6, 0), int(align_ | Qt::AlignVCenter), caption_);
}

void HeadBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------- SkinSplitter

SkinSplitter::SkinSplitter(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    setThickness(orientation == Qt::Vertical ? 3 : 4);
}

void SkinSplitter::setThickness(int pixels)
{
    if (orientation_ == Qt::Vertical)
        setFixedWidth(pixels);
    else
        setFixedHeight(pixels);
}

void SkinSplitter::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    if (!picture.isNull())
        setThickness(orientation_ == Qt::Vertical ? picture.width() : picture.height());
    else
        setThickness(orientation_ == Qt::Vertical ? 3 : 4);
    update();
}

void SkinSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull())
        p.drawPixmap(rect(), picture_);
    else
        p.fillRect(rect(), palette().window());
}

void SkinSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        pressPos_ = event->globalPosition().toPoint();
        emit dragStarted();
    }
}

void SkinSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint d = event->globalPosition().toPoint() - pressPos_;
    emit dragged(d.x(), d.y());
}

void SkinSplitter::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

void SkinSplitter::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

// ---------------------------------------------------------------- TfrmMain

TfrmMain::TfrmMain(MainWindowContext context, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(context.programFolder)),
      loginName_(std::move(context.loginName)), passwordDigest_(std::move(context.passwordDigest)),
      settings_(context.settings), connection_(std::move(context.connection)),
      openedAtLogin_(std::move(context.openedAtLogin)), clock_(std::move(context.clock)),
      soundPlayer_(std::move(context.soundPlayer)), actions_(std::move(context.actions)),
      withTray_(context.withTrayIcon)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(loginName_.empty() ? QStringLiteral("Tilvaro")
                                      : QStringLiteral("Tilvaro - ") + QString::fromStdString(loginName_));
    if (!clock_)
        clock_ = localNow;
    // The cells ask for Tahoma; where it is missing a condensed sans keeps
    // the entries about as wide as they were meant to be.
    if (QFontInfo(QFont(QStringLiteral("Tahoma"))).family() != QLatin1String("Tahoma"))
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    if (!soundPlayer_)
        soundPlayer_ = std::make_shared<QtSoundPlayer>();
    if (!settings_) {
        static Settings defaults;
        settings_ = &defaults;
    }
}

bool TfrmMain::start()
{
    if (created_)
        return true;
    if (!connection_) {
        UiMessageSink sink(nullptr);
        connection_ =
            ConnectDataFile(programFolder_, settings_->DataFilePassword, loginName_, passwordDigest_, sink,
                            std::chrono::seconds(10), std::move(openedAtLogin_));
        if (!connection_) {
            // The program ends; the next start must not log in automatically.
            settings_->bAutoLogin = false;
            return false;
        }
    }
    FormCreate();
    created_ = true;
    if (showAtStart())
        ShowMainWindow();
    return true;
}

TfrmMain::~TfrmMain()
{
    for (TfrmEditPlan* ed : openEditors())
        delete ed;
    DetachTodoNotesPanels(*this);
    if (connection_) {
        UiMessageSink sink(nullptr);
        DisconnectDataFile(connection_, sink);
    }
}

void TfrmMain::closeOwnedWindows()
{
    // Only the end of the program closes the owned windows; the close that
    // follows ends the window instead of hiding it.
    exiting_ = true;
    for (TfrmEditPlan* ed : openEditors())
        ed->close();
}

void TfrmMain::hideAll()
{
    hide();
    if (sysTray)
        sysTray->hide();
}

std::optional<FrameInsets> TfrmMain::frameInsets() const
{
    return FrameInsets{cuts_[0], cuts_[1], cuts_[2], cuts_[3]};
}

DateTime TfrmMain::now() const
{
    return clock_();
}

QString TfrmMain::skinFolder() const
{
    return QString::fromStdString(programFolder_ + "mainskins/" + settings_->current_mainskin_Name + "/");
}

void TfrmMain::FormCreate()
{
    try {
        // 1-2. Tray and today.
        today_ = now().date();
        if (withTray_ && QSystemTrayIcon::isSystemTrayAvailable()) {
            sysTray = new QSystemTrayIcon(this);
            QIcon icon(QString::fromStdString(programFolder_ + "icon/tilvaro.png"));
            if (icon.isNull())
                icon = QIcon(QString::fromStdString(programFolder_ + "icon/default.ico"));
            sysTray->setIcon(icon);
            sysTray->setToolTip(QStringLiteral("Tilvaro"));
        }

        // 5. The icon folder.
        if (!QDir().mkpath(QString::fromStdString(programFolder_ + "icon")))
            ShowMessageBox(this, QStringLiteral("Can not create dir of \"icon\"."), MessageKind::Error);

        buildWidgets();
        AttachTodoNotesPanels(*this, programFolder_, soundPlayer_.get(), clock_);
        buildMenus();
        buildShortcuts();

        // 6. Icon size of the calendar list.
        if (settings_->calIconSize < 8 || settings_->calIconSize > 128)
            settings_->calIconSize = 16;
        list_cal->setCalendarIconSize(settings_->calIconSize);

        // 7. Selected date, calendar list, skin, minimum size.
        selected_ = today_;
        list_cal->setDatabase(&database());
        list_cal->setProgramFolder(QString::fromStdString(programFolder_));
        list_cal->setIsShowing([this] { return isVisible(); });
        list_cal->loadCalendarList();
        gd_cal->setImages(list_cal->smallImages());
        LoadMainSkin();
        setMinimumSize(300, 250);

        // 8. Month grid; mini calendar at today.
        SetMiniCalendarDate(today_);

        // 9. Month panel shown, the other panels hidden; the sidebar placed.
        pl_cal->show();
        todolist->hide();
        pl_notes->hide();
        tlb_todo->hide();
        tlb_note->hide();
        PlaceSidebar();
        framesCreated_ = true;

        // 10. Bounds and buttons.
        setGeometry(settings_->formLeft, settings_->formTop, std::max(300, settings_->formWidth),
                    std::max(250, settings_->formHeight));
        restoreBounds_ = geometry();
        setFuncButtons(1);

        // 11. Sidebar sizes.
        setMiniCalHeight(settings_->panel_MiniCalHeigh);
        setSidebarWidth(settings_->panel_SlideBarWidth);
        panel_left->setVisible(settings_->bShowSlideBar);
        img_splter_left->setVisible(settings_->bShowSlideBar);
        setWeekNumbers(settings_->bMiniCalShowWeeks);

        // 12. The month, the reminder lists, the panel of the last session.
        int kind = settings_->currentShowingFuncPanel;
        if (kind < 1 || kind > 3)
            kind = 1;
        // Panel 1 draws the month itself; drawing it here as well would
        // collect a full month twice at every start.
        if (kind != 1)
            ShowMonth(today_);
        RebuildReminders();
        ShowFuncPanel(kind);

        if (sysTray)
            sysTray->show();
        dayWatch_ = new DayWatch(clock_, this);
        connect(dayWatch_, &DayWatch::dayChanged, this, &TfrmMain::onDayChanged);
        dayWatch_->start(today_);
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { setActiveLooks(s == Qt::ApplicationActive); });
    } catch (const std::exception& e) {
        // The window stays usable with whatever was built; the reason is shown.
        showError(this, e);
    }
}

void TfrmMain::buildWidgets()
{
    auto* root = flat(new QVBoxLayout(this));

    // Toolbar: a stretched picture with the buttons and the search bar placed on it.
    pl_tools = new QWidget(this);
    pl_tools->setObjectName(QStringLiteral("pl_tools"));
    pl_tools->setFixedHeight(44);
    img_toolbar = new QLabel(pl_tools);
    img_toolbar->setObjectName(QStringLiteral("img_toolbar"));
    img_toolbar->setScaledContents(true);
    img_toolbar->setAutoFillBackground(true);
    QPalette tp = img_toolbar->palette();
    tp.setColor(QPalette::Window, QColor(0x2B, 0x4A, 0x78));
    img_toolbar->setPalette(tp);
    auto makeButton = [this](const char* name, const QString& hint, const QString& fallback) {
        ImageButton* b = makeImageButton(pl_tools, name, hint, fallback);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    imgbt_cal = makeButton("imgbt_cal", QStringLiteral("Appointments"), QStringLiteral("Calendar"));
    imgbt_todo = makeButton("imgbt_todo", QStringLiteral("Todo-List"), QStringLiteral("To-do"));
    imgbt_memo = makeButton("imgbt_memo", QStringLiteral("Notes"), QStringLiteral("Notes"));
    imgbt_cfg = makeButton("imgbt_cfg", QStringLiteral("System menu"), QStringLiteral("Menu"));
    imgbt_last = makeButton("imgbt_last", QStringLiteral("Prev Date"), QStringLiteral("<"));
    imgbt_next = makeButton("imgbt_next", QStringLiteral("Next Date"), QStringLiteral(">"));
    img_searchbar_bg = new QLabel(pl_tools);
    img_searchbar_bg->setObjectName(QStringLiteral("img_searchbar_bg"));
    img_searchbar_bg->setScaledContents(true);
    edt_search = new QLineEdit(pl_tools);
    edt_search->setObjectName(QStringLiteral("edt_search"));
    edt_search->setFrame(false);
    bt_doSearch = makeButton("bt_doSearch", QStringLiteral("Search"), QStringLiteral("Go"));
    // Searching comes with the search panel; until then the bar is shown
    // disabled and looks it (greyed, no cursor), so nothing typed lands there
    // or anywhere else.
    edt_search->setEnabled(false);
    bt_doSearch->setEnabled(false);
    edt_search->setPlaceholderText(QStringLiteral("Search (coming soon)"));
    edt_search->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"
                                             "QLineEdit:disabled{color:#8c8c8c;}"));
    {
        QPalette p = edt_search->palette();
        p.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
        edt_search->setPalette(p);
    }
    for (QWidget* w : {static_cast<QWidget*>(edt_search), static_cast<QWidget*>(bt_doSearch)})
        w->setToolTip(QString::fromLatin1(kSearchComingHintText));
    connect(imgbt_cal, &ImageButton::clicked, this, [this] { ShowFuncPanel(1); });
    connect(imgbt_todo, &ImageButton::clicked, this, [this] { ShowFuncPanel(2); });
    connect(imgbt_memo, &ImageButton::clicked, this, [this] { ShowFuncPanel(3); });
    connect(imgbt_last, &ImageButton::clicked, this, &TfrmMain::PreviousClick);
    connect(imgbt_next, &ImageButton::clicked, this, &TfrmMain::NextClick);
    connect(imgbt_cfg, &ImageButton::clicked, this,
            [this] { pm_sysconfig->popup(imgbt_cfg->mapToGlobal(QPoint(0, imgbt_cfg->height()))); });

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    auto* bodyLayout = flat(new QHBoxLayout(body));

    // Sidebar: calendar list over the mini calendar.
    panel_left = new QWidget(body);
    panel_left->setObjectName(QStringLiteral("panel_left"));
    panel_left->setAutoFillBackground(true);
    auto* leftLayout = flat(new QVBoxLayout(panel_left));
    panel_listcal = new QWidget(panel_left);
    panel_listcal->setObjectName(QStringLiteral("panel_listcal"));
    auto* listLayout = flat(new QVBoxLayout(panel_listcal));
    img_left_heardbar = new HeadBar(QStringLiteral("Calendar"), panel_listcal);
    img_left_heardbar->setObjectName(QStringLiteral("img_left_heardbar"));
    img_left_heardbar->setCaption(QStringLiteral("Calendar"), Qt::AlignLeft);
    list_cal = new CalendarList(panel_listcal);
    listLayout->addWidget(img_left_heardbar);
    listLayout->addWidget(list_cal, 1);
    img_leftcenter_splter = new SkinSplitter(Qt::Horizontal, panel_left);
    img_leftcenter_splter->setObjectName(QStringLiteral("img_leftcenter_splter"));
    img_leftcenter_splter->setThickness(6);
    panel_minical = new QWidget(panel_left);
    panel_minical->setObjectName(QStringLiteral("panel_minical"));
    panel_minical->setAutoFillBackground(true);
    QPalette mp = panel_minical->palette();
    mp.setColor(QPalette::Window, Qt::white);
    panel_minical->setPalette(mp);
    auto* miniLayout = flat(new QVBoxLayout(panel_minical));
    img_minical_headbar = new HeadBar(QString(), panel_minical);
    img_minical_headbar->setObjectName(QStringLiteral("img_minical_headbar"));
    auto makeMiniButton = [this](const char* name, const QString& hint, const QString& fallback) {
        ImageButton* b = makeImageButton(img_minical_headbar, name, hint, fallback);
        b->setShiftWhenPressed(true);
        return b;
    };
    bt_minical_up =
        makeMiniButton("bt_minical_up", QStringLiteral("Prev month (PageUp/F4)"), QStringLiteral("<"));
    bt_minical_today =
        makeMiniButton("bt_minical_today", QStringLiteral("Today ( F5 )"), QStringLiteral("Today"));
    bt_minical_down =
        makeMiniButton("bt_minical_down", QStringLiteral("Next month (F6/PageDown)"), QStringLiteral(">"));
    connect(bt_minical_up, &ImageButton::clicked, this, &TfrmMain::MiniCalPrevMonth);
    connect(bt_minical_down, &ImageButton::clicked, this, &TfrmMain::MiniCalNextMonth);
    connect(bt_minical_today, &ImageButton::clicked, this, &TfrmMain::MiniCalToday);
    auto* miniTitle = new QLabel(panel_minical);
    miniTitle->setObjectName(QStringLiteral("lb_minicalTitle"));
    miniTitle->setAlignment(Qt::AlignCenter);
    QFont tf = miniTitle->font();
    tf.setBold(true);
    miniTitle->setFont(tf);
    cg1 = new QCalendarWidget(panel_minical);
    cg1->setObjectName(QStringLiteral("cg1"));
    cg1->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cg1->setFirstDayOfWeek(Qt::Sunday);
    cg1->setNavigationBarVisible(false);
    cg1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    cg1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cg1->setGridVisible(false);
    cg1->setDateRange(QDate(1900, 1, 1), QDate(2049, 12, 31));
    cg1->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont miniFont = cg1->font();
    miniFont.setPixelSize(11);
    cg1->setFont(miniFont);
    // The calendar fits the sidebar's width instead of its own wish.
    cg1->setMinimumSize(90, 90);
    cg1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    if (auto* view = cg1->findChild<QTableView*>()) {
        view->horizontalHeader()->setMinimumSectionSize(8);
        view->verticalHeader()->setMinimumSectionSize(8);
    }
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0xD0, 0x20, 0x20));
    cg1->setWeekdayTextFormat(Qt::Saturday, weekend);
    cg1->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat header;
    header.setForeground(QColor(0x40, 0x50, 0x68));
    cg1->setHeaderTextFormat(header);
    connect(cg1, &QCalendarWidget::selectionChanged, this, &TfrmMain::onMiniCalendarChanged);
    connect(cg1, &QCalendarWidget::currentPageChanged, this, [this](int, int) { updateMiniCalHeader(); });
    connect(cg1, &QCalendarWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pm_minical->popup(cg1->mapToGlobal(p)); });
    miniLayout->addWidget(img_minical_headbar);
    miniLayout->addWidget(miniTitle);
    miniLayout->addWidget(cg1, 1);
    leftLayout->addWidget(panel_listcal, 1);
    leftLayout->addWidget(img_leftcenter_splter);
    leftLayout->addWidget(panel_minical);

    img_splter_left = new SkinSplitter(Qt::Vertical, body);
    img_splter_left->setObjectName(QStringLiteral("img_splter_left"));

    // The central area.
    Panel_main = new QWidget(body);
    Panel_main->setObjectName(QStringLiteral("Panel_main"));
    auto* mainLayout = flat(new QVBoxLayout(Panel_main));
    auto* centre = flat(new QHBoxLayout);
    pl_cal = new QWidget(Panel_main);
    pl_cal->setObjectName(QStringLiteral("pl_cal"));
    auto* calLayout = flat(new QVBoxLayout(pl_cal));
    lb_calCaption = new QLabel(pl_cal);
    lb_calCaption->setObjectName(QStringLiteral("lb_calCaption"));
    lb_calCaption->setAlignment(Qt::AlignCenter);
    lb_calCaption->setAutoFillBackground(true);
    QPalette cp = lb_calCaption->palette();
    cp.setColor(QPalette::Window, Qt::white);
    cp.setColor(QPalette::WindowText, QColor(0x1E, 0x2E, 0x45));
    lb_calCaption->setPalette(cp);
    QFont capFont(QStringLiteral("Tahoma"));
    capFont.setPixelSize(14);
    lb_calCaption->setFont(capFont);
    lb_calCaption->setFixedHeight(26);
    gd_cal = new MonthGridView(pl_cal);
    calLayout->addWidget(lb_calCaption);
    calLayout->addWidget(gd_cal, 1);
    connect(gd_cal, &MonthGridView::daySelected, this, &TfrmMain::onGridDaySelected);
    connect(gd_cal, &MonthGridView::dayDoubleClicked, this, &TfrmMain::onGridDoubleClicked);
    connect(gd_cal, &MonthGridView::anchorClicked, this, [this](const QString& href) {
        const qsizetype at = href.indexOf(QStringLiteral("key:"));
        if (at >= 0)
            EditAppointment(href.mid(at + 4).toStdString());
    });
    connect(gd_cal, &MonthGridView::menuRequested, this, &TfrmMain::gridMenu);

    img_splter_right = new SkinSplitter(Qt::Vertical, Panel_main);
    img_splter_right->setObjectName(QStringLiteral("img_splter_right"));
    pl_right = new QWidget(Panel_main);
    pl_right->setObjectName(QStringLiteral("pl_right"));
    auto* rightLayout = flat(new QVBoxLayout(pl_right));
    img_rightheadbar = new HeadBar(QString(), pl_right);
    img_rightheadbar->setObjectName(QStringLiteral("img_rightheadbar"));
    tlb_todo = new QWidget(pl_right);
    tlb_todo->setObjectName(QStringLiteral("tlb_todo"));
    new QHBoxLayout(tlb_todo);
    tlb_note = new QWidget(pl_right);
    tlb_note->setObjectName(QStringLiteral("tlb_note"));
    new QHBoxLayout(tlb_note);
    todolist = new QWidget(pl_right);
    todolist->setObjectName(QStringLiteral("todolist"));
    new QVBoxLayout(todolist);
    todolist->layout()->setContentsMargins(0, 0, 0, 0);
    pl_notes = new QWidget(pl_right);
    pl_notes->setObjectName(QStringLiteral("pl_notes"));
    new QVBoxLayout(pl_notes);
    pl_notes->layout()->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(img_rightheadbar);
    rightLayout->addWidget(tlb_todo);
    rightLayout->addWidget(tlb_note);
    rightLayout->addWidget(todolist, 1);
    rightLayout->addWidget(pl_notes, 1);
    centre->addWidget(pl_cal, 1);
    centre->addWidget(img_splter_right);
    centre->addWidget(pl_right);
    img_splter_search = new SkinSplitter(Qt::Horizontal, Panel_main);
    img_splter_search->setObjectName(QStringLiteral("img_splter_search"));
    pl_search = new QWidget(Panel_main);
    pl_search->setObjectName(QStringLiteral("pl_search"));
    img_splter_search->hide();
    pl_search->hide();
    mainLayout->addLayout(centre, 1);
    mainLayout->addWidget(img_splter_search);
    mainLayout->addWidget(pl_search);
    pl_right->hide();
    img_splter_right->hide();

    bodyLayout->addWidget(panel_left);
    bodyLayout->addWidget(img_splter_left);
    bodyLayout->addWidget(Panel_main, 1);

    root->addWidget(pl_tools);
    root->addWidget(body, 1);
    // Tab goes from the calendar list to the month and on to the mini calendar.
    setTabOrder(list_cal, gd_cal);
    setTabOrder(gd_cal, cg1);

    // Head bar presses toggle or hide the sidebar.
    connect(img_rightheadbar, &HeadBar::pressed, this, &TfrmMain::ToggleSidebar);
    lb_calCaption->installEventFilter(this);
    img_minical_headbar->installEventFilter(this);
    connect(img_left_heardbar, &HeadBar::pressed, this, &TfrmMain::HideSidebar);

    // Sidebar splitter: 100 to 300 pixels, each accepted width stored.
    connect(img_splter_left, &SkinSplitter::dragStarted, this,
            [this] { dragStartSize_ = panel_left->width(); });
    connect(img_splter_left, &SkinSplitter::dragged, this, [this](int dx, int) {
        const int w = dragStartSize_ + (settings_->bNavPanelLeft ? dx : -dx);
        if (w < kSidebarMin || w > kSidebarMax)
            return;
        setSidebarWidth(w);
        settings_->panel_SlideBarWidth = w;
    });
    // Mini calendar splitter: dragging up enlarges the calendar; the list keeps 130 pixels.
    connect(img_leftcenter_splter, &SkinSplitter::dragStarted, this,
            [this] { dragStartSize_ = panel_minical->height(); });
    connect(img_leftcenter_splter, &SkinSplitter::dragged, this, [this](int, int dy) {
        const int h = dragStartSize_ - dy;
        if (h < 1 || h > panel_left->height() - kListMinHeight)
            return;
        storeMiniCalHeight(h);
    });
    connect(img_leftcenter_splter, &SkinSplitter::doubleClicked, this, [this] { storeMiniCalHeight(200); });
    // The splitter beside the todo and notes panels: 100 to 300, not stored.
    connect(img_splter_right, &SkinSplitter::dragStarted, this,
            [this] { dragStartSize_ = pl_right->width(); });
    connect(img_splter_right, &SkinSplitter::dragged, this, [this](int dx, int) {
        const int w = dragStartSize_ - dx;
        if (w >= kSidebarMin && w <= kSidebarMax)
            pl_right->setFixedWidth(w);
    });

    // The calendar list's refreshes.
    connect(list_cal, &CalendarList::shownChanged, this, &TfrmMain::shownCalendarsChanged);
    connect(list_cal, &CalendarList::calendarDeleted, this, &TfrmMain::shownCalendarsChanged);
    connect(list_cal, &CalendarList::appearanceChanged, this, &TfrmMain::RefreshPanels);
    connect(list_cal, &CalendarList::calendarCreated, this, [this] { ShowMonth(selected_); });
    connect(list_cal, &CalendarList::iconsChanged, this,
            [this] { gd_cal->setImages(list_cal->smallImages()); });
    connect(list_cal, &CalendarList::customContextMenuRequested, this, &TfrmMain::calendarMenu);
}

void TfrmMain::buildMenus()
{
    auto disabled = [](QAction* a) {
        a->setEnabled(false);
        return a;
    };
    auto command = [this](QMenu* menu, const QString& text, const std::function<void()>& fn) {
        QAction* a = menu->addAction(text);
        if (fn)
            connect(a, &QAction::triggered, this, [fn] { fn(); });
        else
            a->setEnabled(false);
        return a;
    };

    pm_sysconfig = new QMenu(this);
    pm_sysconfig->setObjectName(QStringLiteral("pm_sysconfig"));
    QAction* options = command(pm_sysconfig, QStringLiteral("Options..."), actions_.options);
    pm_sysconfig->setDefaultAction(options);
    QMenu* skins = pm_sysconfig->addMenu(QStringLiteral("Skins"));
    skins->setObjectName(QStringLiteral("mnuSkins"));
    connect(skins, &QMenu::aboutToShow, this, [this, skins] { fillSkinsMenu(skins); });
    QMenu* tools = pm_sysconfig->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    disabled(tools->addAction(QStringLiteral("Show Desktop Calendar")));
    disabled(tools->addAction(QStringLiteral("Show Desktop Clock")));
    tools->addSeparator();
    disabled(tools->addAction(QStringLiteral("Compress User's Datafile...")));
    command(tools, QStringLiteral("Change Password"), actions_.changePassword);
    actHideShowSidebar_ = command(tools, QStringLiteral("Hide/Show Sidebar"), [this] { ToggleSidebar(); });
    command(tools, QStringLiteral("Go to Date..."), [this] { GoToDate(); });
    tools->addSeparator();
    disabled(tools->addAction(QStringLiteral("Backup")));
    disabled(tools->addAction(QStringLiteral("Restore")));
    tools->addSeparator();
    disabled(tools->addAction(QStringLiteral("Import from Outlook...")));
    disabled(tools->addAction(QStringLiteral("Export to Outlook...")));
    pm_sysconfig->addSeparator();
    command(pm_sysconfig, QStringLiteral("Create New Account"), actions_.createNewAccount);
    command(pm_sysconfig, QStringLiteral("Logout"), actions_.logout);
    pm_sysconfig->addSeparator();
    command(pm_sysconfig, QStringLiteral("About..."), actions_.about);
    command(pm_sysconfig, QStringLiteral("Help"), [this] { OpenHelp(); });
    pm_sysconfig->addSeparator();
    command(pm_sysconfig, QStringLiteral("Exit"), actions_.exitProgram);

    pm_minical = new QMenu(this);
    pm_minical->setObjectName(QStringLiteral("pm_minical"));
    actWeekNumbers_ = pm_minical->addAction(QStringLiteral("Show week number"));
    connect(actWeekNumbers_, &QAction::triggered, this, [this] {
        settings_->bMiniCalShowWeeks = !settings_->bMiniCalShowWeeks;
        setWeekNumbers(settings_->bMiniCalShowWeeks);
    });
    command(pm_minical, QStringLiteral("Hide"), [this] { storeMiniCalHeight(1); });
    command(pm_minical, QStringLiteral("Go to Date..."), [this] { GoToDate(); });

    pm_cals = new QMenu(this);
    pm_cals->setObjectName(QStringLiteral("pm_cals"));
    QAction* newCal = command(pm_cals, QStringLiteral("New..."), [this] { list_cal->newCalendar(); });
    pm_cals->setDefaultAction(newCal);
    command(pm_cals, QStringLiteral("Open"), [this] { list_cal->openCalendar(); });
    command(pm_cals, QStringLiteral("Delete"), [this] { list_cal->deleteCalendar(); });
    pm_cals->addSeparator();
    command(pm_cals, QStringLiteral("Rename"), [this] {
        if (list_cal->currentItem())
            list_cal->editItem(list_cal->currentItem());
    });
    command(pm_cals, QStringLiteral("Change icon"), [this] { list_cal->changeIcon(); });
    command(pm_cals, QStringLiteral("Change color"), [this] { list_cal->changeColor(); });
    pm_cals->addSeparator();
    command(pm_cals, QStringLiteral("Hide Sidebar"), [this] { HideSidebar(); });
    actSidebarSide_ = command(pm_cals, QStringLiteral("Sidebar on left"), [this] {
        settings_->bNavPanelLeft = !settings_->bNavPanelLeft;
        PlaceSidebar();
    });
    pm_cals->addSeparator();
    disabled(pm_cals->addAction(QStringLiteral("Import from outlook...")));
    disabled(pm_cals->addAction(QStringLiteral("Export to outlook...")));
    pm_cals->addSeparator();
    command(pm_cals, QStringLiteral("Refresh"), [this] {
        list_cal->loadCalendarList();
        RefreshPanels();
    });

    pm_planner = new QMenu(this);
    pm_planner->setObjectName(QStringLiteral("pm_planner"));
    QAction* newPlan = command(pm_planner, QStringLiteral("New Appointment..."), [this] {
        NewAppointment(SelectedDate().withSecondOfDay(now().secondOfDay()));
    });
    pm_planner->setDefaultAction(newPlan);
    disabled(pm_planner->addAction(QStringLiteral("View Today Appointments")));
    disabled(pm_planner->addAction(QStringLiteral("View All Appointments")));
    pm_planner->addSeparator();
    disabled(pm_planner->addAction(QStringLiteral("Print")));
    QMenu* exportMenu = pm_planner->addMenu(QStringLiteral("Export"));
    disabled(exportMenu->addAction(QStringLiteral("Export Current Calendar to Html file...")));
    exportMenu->setEnabled(false);
    pm_planner->addSeparator();
    command(pm_planner, QStringLiteral("Go to Date..."), [this] { GoToDate(); });

    pm_systray = new QMenu(this);
    pm_systray->setObjectName(QStringLiteral("pm_systray"));
    command(pm_systray, QStringLiteral("show"), [this] { ShowMainWindow(); });
    command(pm_systray, QStringLiteral("Exit"), actions_.exitProgram);
    if (sysTray) {
        sysTray->setContextMenu(pm_systray);
        connect(sysTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
                ToggleMainWindow();
        });
    }
}

void TfrmMain::buildShortcuts()
{
    auto key = [this](QKeySequence seq, void (TfrmMain::*fn)()) {
        auto* s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    key(QKeySequence(Qt::Key_F5), &TfrmMain::MiniCalToday);
    key(QKeySequence(Qt::Key_F4), &TfrmMain::MiniCalPrevMonth);
    key(QKeySequence(Qt::Key_PageUp), &TfrmMain::MiniCalPrevMonth);
    key(QKeySequence(Qt::Key_F6), &TfrmMain::MiniCalNextMonth);
    key(QKeySequence(Qt::Key_PageDown), &TfrmMain::MiniCalNextMonth);
    key(QKeySequence(Qt::Key_F1), &TfrmMain::OpenHelp);
}

void TfrmMain::LoadMainSkin()
{
    QString folder = skinFolder();
    QString iniPath = folder + QStringLiteral("skin.ini");
    if (!QFileInfo(iniPath).isFile()) {
        ShowMessageBox(this,
                       QStringLiteral("Can not find skin config file  \"") + iniPath +
                           QStringLiteral("\" \r") +
                           QStringLiteral("可能是目录未放置正确，或者不是有效的皮肤文件.启用默认皮肤."),
                       MessageKind::Error);
        settings_->current_mainskin_Name = "Longhorn";
        folder = skinFolder();
        iniPath = folder + QStringLiteral("skin.ini");
    }
    const SkinIni ini(iniPath);
    const QString tb = QStringLiteral("ToolBarBotton");
    const bool onTop = ini.readInt(QStringLiteral("ToolBar"), QStringLiteral("onTop"), 1) != 0;
    const int toolbarHeight = ini.readInt(QStringLiteral("ToolBar"), QStringLiteral("toolbarHeight"), 22);
    cuts_[0] = ini.readInt(QStringLiteral("FORM"), QStringLiteral("leftcut"), 12);
    cuts_[1] = ini.readInt(QStringLiteral("FORM"), QStringLiteral("Rightcut"), 12);
    cuts_[2] = ini.readInt(QStringLiteral("FORM"), QStringLiteral("Topcut"), 5);
    cuts_[3] = ini.readInt(QStringLiteral("FORM"), QStringLiteral("Bottomcut"), 10);
    const bool stretch = ini.readInt(QStringLiteral("FORM"), QStringLiteral("middleIsSwitchPic"), 1) != 0;

    struct Place {
        ImageButton* button;
        const char* left;
        const char* top;
        const char* pic;
        const char* disabledPic;
    };
    const Place places[] = {
        {imgbt_cal, "calLeft", "calTop", "tb_cal", "tb_caldis.png"},
        {imgbt_todo, "todoLeft", "todoTop", "tb_todo", "tb_tododis.png"},
        {imgbt_memo, "memoLeft", "memoTop", "tb_memo", "tb_memodis.png"},
        {imgbt_cfg, "cfgLeft", "cfgTop", "tb_cfg", "tb_cfgdis.png"},
        {imgbt_last, "lastLeft", "lasttop", "tb_last", "tb_lastDis.png"},
        {imgbt_next, "nextLeft", "nexttop", "tb_next", "tb_nextDis.png"},
    };
    for (const auto& p : places)
        p.button->move(ini.readInt(tb, QString::fromLatin1(p.left), 10),
                       ini.readInt(tb, QString::fromLatin1(p.top), 10));
    const int searchTop = ini.readInt(tb, QStringLiteral("searchbarTop"), 0);
    searchOnRight_ = ini.readInt(tb, QStringLiteral("SearchBarOnRight"), 1) != 0;
    searchBarOffset_ = ini.readInt(tb, QStringLiteral("SearchBarOffset"), 10);
    const int btSearchTop = ini.readInt(tb, QStringLiteral("btSearchTop"), 10);
    btSearchOffset_ = ini.readInt(tb, QStringLiteral("btSearchOffset"), 10);
    const int edtSearchTop = ini.readInt(tb, QStringLiteral("edtSearchTop"), 10);
    edtSearchOffset_ = ini.readInt(tb, QStringLiteral("edtSearchOffset"), 10);
    const int bgWidth = ini.readInt(tb, QStringLiteral("searchbarBgWidth"), 200);
    const int bgHeight = ini.readInt(tb, QStringLiteral("searchbarBgHeight"), 35);
    img_searchbar_bg->setGeometry(0, searchTop, bgWidth, bgHeight);
    bt_doSearch->move(0, btSearchTop);
    edt_search->setGeometry(0, edtSearchTop, std::max(40, bgWidth + searchBarOffset_ - edtSearchOffset_ - 12),
                            std::max(16, bgHeight - 2 * (edtSearchTop - searchTop)));
    bt_minical_up->move(3, ini.readInt(QStringLiteral("Botton"), QStringLiteral("up_top"), 0));
    bt_minical_today->move(0, ini.readInt(QStringLiteral("Botton"), QStringLiteral("today_top"), 0));
    bt_minical_down->move(0, ini.readInt(QStringLiteral("Botton"), QStringLiteral("down_top"), 0));

    // The toolbar at the top or the bottom.
    auto* root = static_cast<QVBoxLayout*>(layout());
    root->removeWidget(pl_tools);
    root->insertWidget(onTop ? 0 : 1, pl_tools);

    const QPixmap bg = loadPixmap(folder + QStringLiteral("bg.bmp"));
    if (!bg.isNull()) {
        img_toolbar->setPixmap(stretch ? bg : bg.copy(0, 0, std::min(bg.width(), 4000), bg.height()));
        img_toolbar->setScaledContents(stretch);
        pl_tools->setFixedHeight(toolbarHeight);
    } else {
        img_toolbar->clear();
        pl_tools->setFixedHeight(44);
    }

    const QPixmap vsplit = loadPixmap(folder + QStringLiteral("Vsplite.bmp"));
    img_splter_left->setPicture(vsplit);
    img_splter_right->setPicture(vsplit);
    const QPixmap hsplit = loadPixmap(folder + QStringLiteral("Hsplite.bmp"));
    img_splter_search->setPicture(hsplit);
    img_leftcenter_splter->setPicture(hsplit);
    const QPixmap head = loadPixmap(folder + QStringLiteral("headbar.bmp"));
    for (HeadBar* h : {img_left_heardbar, img_rightheadbar, img_minical_headbar})
        h->setPicture(head);

    // The state pictures must exist: loading stops at the first missing one.
    const auto stopAtMissing = [this](const QString& missing) {
        if (missing.isEmpty())
            return false;
        LoadImageFile(missing); // reports the missing picture
        layoutToolbar();
        return true;
    };
    for (const auto& p : places) {
        const QString base = folder + QString::fromLatin1(p.pic);
        const QString up = base + QStringLiteral("up.png"), down = base + QStringLiteral("down.png"),
                      hot = base + QStringLiteral("hot.png"),
                      dis = folder + QString::fromLatin1(p.disabledPic);
        if (stopAtMissing(firstMissing({up, down, hot, dis})))
            return;
        p.button->setPicUp(QImage(up));
        p.button->setPicDown(QImage(down));
        p.button->setPicHot(QImage(hot));
        p.button->setPicDis(QImage(dis));
        p.button->resize(p.button->sizeHint());
    }
    if (stopAtMissing(
            firstMissing({folder + QStringLiteral("Searchbar1.png"),
                          folder + QStringLiteral("Searchbar2.png"), folder + QStringLiteral("bt_up.png"),
                          folder + QStringLiteral("bt_today.png"), folder + QStringLiteral("bt_down.png")})))
        return;
    img_searchbar_bg->setPixmap(QPixmap(folder + QStringLiteral("Searchbar1.png")));
    if (!bt_doSearch->loadPictureFile(folder + QStringLiteral("bt_search.png")))
        bt_doSearch->resize(24, 22);
    else
        bt_doSearch->resize(bt_doSearch->sizeHint());
    bt_minical_up->loadPictureFile(folder + QStringLiteral("bt_up.png"));
    bt_minical_today->loadPictureFile(folder + QStringLiteral("bt_today.png"));
    bt_minical_down->loadPictureFile(folder + QStringLiteral("bt_down.png"));
    for (ImageButton* b : {bt_minical_up, bt_minical_today, bt_minical_down})
        b->resize(b->sizeHint());
    layoutToolbar();
    placeMiniCalButtons();
}

void TfrmMain::RefreshSkin()
{
    LoadMainSkin();
    layoutToolbar();
    placeMiniCalButtons();
}

void TfrmMain::fillSkinsMenu(QMenu* menu)
{
    menu->clear();
    menu->addAction(QStringLiteral("Refresh skin"), this, [this] { RefreshSkin(); });
    menu->addSeparator();
    auto* group = new QActionGroup(menu);
    const QDir skins(QString::fromStdString(programFolder_ + "mainskins"));
    for (const QString& name : skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!QFileInfo(skins.filePath(name + QStringLiteral("/skin.ini"))).isFile())
            continue;
        QAction* a = menu->addAction(name);
        a->setCheckable(true);
        a->setActionGroup(group);
        a->setChecked(name.toStdString() == settings_->current_mainskin_Name);
        connect(a, &QAction::triggered, this, [this, name] {
            settings_->current_mainskin_Name = name.toStdString();
            RefreshSkin();
        });
    }
}

void TfrmMain::layoutToolbar()
{
    img_toolbar->setGeometry(0, 0, pl_tools->width(), pl_tools->height());
    img_toolbar->lower();
    const int w = pl_tools->width();
    img_searchbar_bg->setFixedSize(img_searchbar_bg->size());
    if (searchOnRight_) {
        img_searchbar_bg->move(w - img_searchbar_bg->width() - searchBarOffset_, img_searchbar_bg->y());
        bt_doSearch->move(w - bt_doSearch->width() - btSearchOffset_, bt_doSearch->y());
        edt_search->move(w - edt_search->width() - edtSearchOffset_, edt_search->y());
    } else {
        img_searchbar_bg->move(searchBarOffset_, img_searchbar_bg->y());
        bt_doSearch->move(btSearchOffset_, bt_doSearch->y());
        edt_search->move(edtSearchOffset_, edt_search->y());
    }
    img_searchbar_bg->raise();
    edt_search->raise();
    bt_doSearch->raise();
}

void TfrmMain::placeMiniCalButtons()
{
    const int w = img_minical_headbar->width();
    bt_minical_down->move(w - bt_minical_down->width() - 3, bt_minical_down->y());
    bt_minical_today->move(qRound(w / 2.0) - qRound(bt_minical_down->width() / 2.0), bt_minical_today->y());
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutToolbar();
    placeMiniCalButtons();
}

bool TfrmMain::showAtStart() const
{
    return settings_->bShowMainformOfterStart || !sysTray;
}

// ---------------------------------------------------------------- panels

void TfrmMain::setFuncButtons(int kind)
{
    imgbt_cal->setIsDown(kind == 1);
    imgbt_todo->setIsDown(kind == 2);
    imgbt_memo->setIsDown(kind == 3);
}

void TfrmMain::updatePanelCaptions()
{
    const bool full = settings_->bNoteFullSize;
    if (currentPanel_ == 2) {
        if (!settings_->bOnlycurrentdateTodo)
            img_rightheadbar->setCaption(QStringLiteral("Todo-Items [All]"));
        else if (full)
            img_rightheadbar->setCaption(QStringLiteral("Todo-Items [") +
                                         dateText("dddd,mmmm dd,yyyy", selected_) + QStringLiteral("]"));
        else
            img_rightheadbar->setCaption(QStringLiteral("Todo-Items[") + dateText("yyyy-mm-dd", selected_) +
                                         QStringLiteral("]"));
    } else if (currentPanel_ == 3) {
        if (settings_->bShowAllNote)
            img_rightheadbar->setCaption(QStringLiteral("Notes [All]"));
        else if (full)
            img_rightheadbar->setCaption(QStringLiteral("Notes [") +
                                         dateText("dddd,mmmm dd,yyyy", selected_) + QStringLiteral("]"));
        else
            img_rightheadbar->setCaption(QStringLiteral(" Notes [") +
                                             dateText("dddd,mmmm dd,yyyy", selected_) + QStringLiteral("]"),
                                         Qt::AlignLeft);
    }
}

void TfrmMain::ShowFuncPanel(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    if (isVisible() && kind == currentPanel_)
        return;
    currentPanel_ = kind;
    settings_->currentShowingFuncPanel = kind;
    img_splter_search->hide();
    pl_search->hide();
    switch (kind) {
    case 1:
        imgbt_last->setToolTip(QStringLiteral("Prev Date"));
        imgbt_next->setToolTip(QStringLiteral("Next Date"));
        if (edt_search->isEnabled())
            edt_search->setToolTip(QStringLiteral("Please input keyword to search Appointments"));
        setFuncButtons(1);
        img_left_heardbar->setCaption(QStringLiteral("Calendar"), Qt::AlignLeft);
        list_cal->show();
        list_cal->raise();
        pl_right->hide();
        img_splter_right->hide();
        pl_notes->hide();
        todolist->hide();
        pl_cal->show();
        SizeMonthGrid();
        ShowMonth(selected_);
        pl_cal->raise();
        break;
    case 2:
        list_cal->show();
        showItemPanel(2, todolist, tlb_todo, pl_notes, tlb_note, todoHooks_);
        break;
    case 3:
        showItemPanel(3, pl_notes, tlb_note, todolist, tlb_todo, notesHooks_);
        break;
    }
}

void TfrmMain::showItemPanel(int kind, QWidget* panel, QWidget* toolbar, QWidget* other,
                             QWidget* otherToolbar, const ItemPanelHooks& hooks)
{
    const bool todo = kind == 2;
    imgbt_last->setToolTip(todo ? QStringLiteral("Prev Todo-Item") : QStringLiteral("Prev Note "));
    imgbt_next->setToolTip(todo ? QStringLiteral("Next Todo-Item") : QStringLiteral("Next Note"));
    if (edt_search->isEnabled())
        edt_search->setToolTip(todo ? QStringLiteral("Please input keywork to search Todo-items")
                                    : QStringLiteral("Pleas input keyword to search Notes"));
    pl_cal->hide();
    other->hide();
    otherToolbar->hide();
    toolbar->show();
    setFuncButtons(kind);
    updatePanelCaptions();
    pl_right->show();
    panel->show();
    applyFullSizeLayout();
    if (hooks.load)
        hooks.load();
}

void TfrmMain::applyFullSizeLayout()
{
    const bool full = settings_->bNoteFullSize;
    static_cast<QHBoxLayout*>(pl_right->parentWidget()->layout()->itemAt(0)->layout())
        ->setStretchFactor(pl_right, full ? 1 : 0);
    if (full) {
        pl_cal->hide();
        img_splter_right->hide();
        pl_right->setMinimumWidth(0);
        pl_right->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        pl_cal->show();
        pl_right->setFixedWidth(160);
        img_splter_right->show();
        ShowMonth(selected_);
    }
}

void TfrmMain::PlaceSidebar()
{
    auto* bodyLayout = static_cast<QHBoxLayout*>(panel_left->parentWidget()->layout());
    panel_left->hide();
    img_splter_left->hide();
    bodyLayout->removeWidget(panel_left);
    bodyLayout->removeWidget(img_splter_left);
    if (settings_->bNavPanelLeft) {
        bodyLayout->insertWidget(0, panel_left);
        bodyLayout->insertWidget(1, img_splter_left);
    } else {
        bodyLayout->addWidget(img_splter_left);
        bodyLayout->addWidget(panel_left);
    }
    if (actSidebarSide_)
        actSidebarSide_->setText(settings_->bNavPanelLeft ? QStringLiteral("Sidebar on right")
                                                          : QStringLiteral("Sidebar on left"));
    panel_left->show();
    img_splter_left->show();
}

void TfrmMain::ToggleSidebar()
{
    if (settings_->bShowSlideBar) {
        HideSidebar();
    } else {
        settings_->bShowSlideBar = true;
        PlaceSidebar();
    }
}

void TfrmMain::HideSidebar()
{
    settings_->bShowSlideBar = false;
    panel_left->hide();
    img_splter_left->hide();
}

void TfrmMain::setSidebarWidth(int width)
{
    panel_left->setFixedWidth(width);
    placeMiniCalButtons();
}

void TfrmMain::setMiniCalHeight(int height)
{
    panel_minical->setFixedHeight(std::max(1, height));
    placeMiniCalButtons();
}

void TfrmMain::storeMiniCalHeight(int height)
{
    setMiniCalHeight(height);
    settings_->panel_MiniCalHeigh = height;
}

void TfrmMain::setWeekNumbers(bool on)
{
    cg1->setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
    // Eight columns in the default sidebar leave a day about 17 pixels: a
    // point smaller, and numbers that are never cut to "...", keep them
    // readable (the cell margins leave room for them).
    QFont f = cg1->font();
    f.setPixelSize(on ? 10 : 11);
    cg1->setFont(f);
    if (auto* days = cg1->findChild<QTableView*>())
        days->setTextElideMode(Qt::ElideNone);
    if (actWeekNumbers_)
        actWeekNumbers_->setText(on ? QStringLiteral("Hide week number")
                                    : QStringLiteral("Show week number"));
}

// ---------------------------------------------------------------- the month

DateTime TfrmMain::SelectedDate() const
{
    return DateTime::fromDate(selected_);
}

void TfrmMain::SetSelectedDate(const Date& date)
{
    selected_ = date;
}

void TfrmMain::SizeMonthGrid()
{
    gd_cal->sizeMonthGrid();
}

std::vector<std::string> TfrmMain::visibleKeys() const
{
    return list_cal->visibleKeys();
}

void TfrmMain::ShowMonth(const Date& date)
{
    if (!MonthGridShows(DateTime::fromDate(date)))
        return;
    selected_ = date;
    trimWorkingSet();
    monthText_.setCalendars(list_cal->gridCalendars());
    monthText_.setOptions({.wantIcon = settings_->bCalItemWantIcon, .wantTime = settings_->bCalItemWantTime});
    monthText_.begin(date, today_);
    try {
        const Date first{date.year, date.month, 1};
        const Date last{date.year, date.month, DaysInMonth(date.year, date.month)};
        CollectOccurrences(database(), first, last, visibleKeys(),
                           [this](const TPlanData& plan) { monthText_.addPlan(plan); });
    } catch (const std::exception& e) {
        showError(this, e);
    }
    trimWorkingSet();
    gd_cal->setMonth(monthText_);
    selected_ = date;
    gd_cal->selectDay(date.day);
    lb_calCaption->setText(dateText("dddd,mmmm dd,yyyy ", date));
    miniCalSync_ = true;
    if (cg1->selectedDate() != ToQDate(date))
        cg1->setSelectedDate(ToQDate(date));
    miniCalSync_ = false;
}

void TfrmMain::RefreshPanels()
{
    if (!pl_cal->isHidden())
        ShowMonth(selected_);
    reloadItemPanels(true);
}

void TfrmMain::reloadItemPanels(bool todo)
{
    if (todo && !todolist->isHidden() && !pl_right->isHidden() && todoHooks_.load)
        todoHooks_.load();
    if (!pl_notes->isHidden() && !pl_right->isHidden() && notesHooks_.load)
        notesHooks_.load();
}

void TfrmMain::shownCalendarsChanged()
{
    RefreshPanels();
    RebuildReminders();
}

void TfrmMain::RebuildTodayAppointments()
{
    try {
        reminders_.BuildTodayAppointments(database(), now(), visibleKeys());
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

void TfrmMain::onDayChanged(const Date& today)
{
    // Everything built for "today" is built again for the new date; the
    // selected date stays where the user left it.
    today_ = today;
    markMiniCalToday();
    if (!pl_cal->isHidden())
        ShowMonth(selected_);
    RebuildTodayAppointments();
    if (TodoPanel* todo = TodoPanelOf(*this))
        todo->loadTodayTodos();
}

void TfrmMain::RebuildReminders()
{
    RebuildTodayAppointments();
    try {
        reminders_.BuildTodoReminders(database(), visibleKeys());
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

void TfrmMain::takeGridDay(int day)
{
    const Date shown = monthText_.shownMonth();
    SetSelectedDate(Date{shown.year, shown.month, day});
    lb_calCaption->setText(dateText("dddd,mmmm dd,yyyy ", selected_));
}

void TfrmMain::onGridDaySelected(int day)
{
    if (!isVisible())
        return;
    takeGridDay(day);
    miniCalSync_ = true;
    cg1->setSelectedDate(ToQDate(selected_));
    miniCalSync_ = false;
    reloadItemPanels(settings_->bOnlycurrentdateTodo);
}

void TfrmMain::onGridDoubleClicked(int day)
{
    if (!isVisible())
        return;
    takeGridDay(day);
    NewAppointment(SelectedDate().withSecondOfDay(now().secondOfDay()));
}

void TfrmMain::gridMenu(const QPoint& globalPos)
{
    pm_planner->popup(globalPos);
}

void TfrmMain::calendarMenu(const QPoint& pos)
{
    const bool selected = list_cal->currentItem() != nullptr;
    for (QAction* a : pm_cals->actions()) {
        const QString t = a->text();
        if (t == QLatin1String("Open") || t == QLatin1String("Delete") || t == QLatin1String("Rename") ||
            t == QLatin1String("Change icon") || t == QLatin1String("Change color"))
            a->setEnabled(selected);
    }
    pm_cals->popup(list_cal->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- moving through dates

void TfrmMain::PreviousClick()
{
    step(-1);
}

void TfrmMain::NextClick()
{
    step(1);
}

bool TfrmMain::inShownMonth(const Date& d) const
{
    return d.year == monthText_.shownMonth().year && d.month == monthText_.shownMonth().month;
}

void TfrmMain::step(int by)
{
    if (currentPanel_ == 1) {
        const Date d = DateTime::fromDate(selected_).addDays(by).date();
        if (inShownMonth(d)) {
            gd_cal->selectDay(d.day);
            onGridDaySelected(d.day);
            selected_ = d;
        } else {
            ShowMonth(d);
            lb_calCaption->setText(dateText("dddd,mmmm d,yyyy", d));
        }
    } else if (currentPanel_ == 2 && todoHooks_.move) {
        todoHooks_.move(by);
    } else if (currentPanel_ == 3 && notesHooks_.move) {
        notesHooks_.move(by);
    }
}

void TfrmMain::SetMiniCalendarDate(const Date& date)
{
    cg1->setSelectedDate(ToQDate(date));
    cg1->setCurrentPage(date.year, date.month);
    updateMiniCalHeader();
}

void TfrmMain::MiniCalPrevMonth()
{
    stepMiniCalMonth(-1);
}

void TfrmMain::MiniCalNextMonth()
{
    stepMiniCalMonth(1);
}

void TfrmMain::stepMiniCalMonth(int months)
{
    const QDate cur = cg1->selectedDate();
    selected_.day = 1;
    SetMiniCalendarDate(FromQDate(QDate(cur.year(), cur.month(), 1).addMonths(months)));
}

void TfrmMain::MiniCalToday()
{
    today_ = now().date();
    markMiniCalToday();
    SetMiniCalendarDate(today_);
    SetSelectedDate(today_);
}

void TfrmMain::markMiniCalToday()
{
    cg1->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat today;
    today.setFontUnderline(true);
    today.setBackground(QColor(0xD6, 0xE6, 0xF8));
    today.setForeground(QColor(0x1F, 0x5F, 0xB5));
    cg1->setDateTextFormat(ToQDate(today_), today);
}

void TfrmMain::updateMiniCalHeader()
{
    if (auto* title = panel_minical->findChild<QLabel*>(QStringLiteral("lb_minicalTitle")))
        title->setText(QLocale(QLocale::English).monthName(cg1->monthShown()) + QLatin1Char(' ') +
                       QString::number(cg1->yearShown()));
    markMiniCalToday();
}

void TfrmMain::onMiniCalendarChanged()
{
    updateMiniCalHeader();
    if (miniCalSync_ || !isVisible())
        return;
    const QDate qd = cg1->selectedDate();
    if (!qd.isValid() || qd < QDate(1899, 12, 31))
        return;
    const Date d = FromQDate(qd);
    if (!pl_cal->isHidden()) {
        if (inShownMonth(d)) {
            gd_cal->selectDay(d.day);
            onGridDaySelected(d.day);
        } else {
            ShowMonth(d);
        }
    }
    if (!pl_right->isHidden() && (!todolist->isHidden() || !pl_notes->isHidden())) {
        selected_ = d;
        reloadItemPanels(true);
    }
}

void TfrmMain::GoToDate()
{
    if (const auto chosen = TfrmDtSelect::ask(ToQDate(now().date()), this))
        SetMiniCalendarDate(FromQDate(*chosen));
}

// ---------------------------------------------------------------- appointments

QList<TfrmEditPlan*> TfrmMain::openEditors() const
{
    QList<TfrmEditPlan*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* ed = qobject_cast<TfrmEditPlan*>(w);
            ed && ed->property("tilvaroOwner").value<QObject*>() == this)
            out << ed;
    }
    return out;
}

TfrmEditPlan* TfrmMain::createPlanEditor()
{
    std::vector<TfrmEditPlan::CalendarEntry> cals;
    for (int i = 0; i < list_cal->count(); ++i)
        cals.push_back({list_cal->item(i)->text(), list_cal->keyAt(i), list_cal->item(i)->icon()});
    auto* ed =
        new TfrmEditPlan(&database(), QString::fromStdString(programFolder_), soundPlayer_.get(), cals);
    // Transient for the main window, so a click on it does not bury the
    // editor; still not modal, several may stay open.
    ed->setParent(this, ed->windowFlags());
    ed->setProperty("tilvaroOwner", QVariant::fromValue<QObject*>(this));
    return ed;
}

void TfrmMain::showPlanEditor(TfrmEditPlan* ed)
{
    connect(ed, &TfrmEditPlan::saved, this, [this](const QDate& d) {
        SetSelectedDate(FromQDate(d));
        ShowMonth(selected_);
        RebuildTodayAppointments();
    });
    connect(ed, &TfrmEditPlan::deleted, this, [this] {
        ShowMonth(selected_);
        RebuildTodayAppointments();
    });
    ed->move(geometry().center() - QPoint(ed->width() / 2, ed->height() / 2));
    ed->show();
    ed->raise();
    ed->activateWindow();
}

void TfrmMain::NewAppointment(DateTime at)
{
    auto* ed = createPlanEditor();
    int row = 0;
    if (QListWidgetItem* cur = list_cal->currentItem()) {
        const int found = ed->comb_cal->findText(cur->text());
        row = found >= 0 ? found : 0;
    }
    ed->setupNew(at, now(), row);
    showPlanEditor(ed);
}

void TfrmMain::EditAppointment(const std::string& key)
{
    std::optional<AppointmentFields> row;
    try {
        row = ReadAppointment(database(), key);
    } catch (const std::exception& e) {
        showError(this, e);
        return;
    }
    if (!row) {
        ShowMessageBox(this, QStringLiteral("Can not find the appointment"), MessageKind::Information);
        return;
    }
    auto* ed = createPlanEditor();
    ed->setupEdit(key, *row, selected_);
    showPlanEditor(ed);
}

void TfrmMain::DeleteAppointment(const std::string& subject, const std::string& key)
{
    const QString question = QStringLiteral("Delete the Appointment?\r.\"") +
                             QString::fromStdString(subject) + QStringLiteral("\"");
    if (!IsYes(ShowMessageBox(this, question, MessageKind::Question)))
        return;
    bool found = false;
    try {
        found = DeleteAppointmentRow(database(), key);
    } catch (const std::exception& e) {
        // The appointment stays; say why instead of pretending it went.
        showError(this, e);
        return;
    }
    if (!found) {
        ShowMessageBox(this, QStringLiteral("Can not find the appointment."), MessageKind::Information);
        return;
    }
    ShowMonth(selected_);
    RebuildTodayAppointments();
}

// ---------------------------------------------------------------- showing and hiding

void TfrmMain::ShowMainWindow()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::HideToTray()
{
    hide();
    trimWorkingSet();
}

void TfrmMain::ToggleMainWindow()
{
    if (isVisible())
        HideToTray();
    else
        ShowMainWindow();
}

void TfrmMain::ToggleMaximize()
{
    if (maximized_) {
        maximized_ = false;
        setGeometry(restoreBounds_);
        return;
    }
    restoreBounds_ = geometry();
    maximized_ = true;
    // While the window keeps the system's frame there are no skin frames to
    // leave room for: the window covers the work area.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->availableGeometry());
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (list_cal && list_cal->isEnabled())
        list_cal->setFocus();
    SizeMonthGrid();
}

void TfrmMain::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!exiting_) {
        event->ignore();
        // The close box only hides the window while the tray icon can bring
        // it back; without one, closing the window ends the program.
        if (sysTray && sysTray->isVisible())
            HideToTray();
        else if (actions_.exitProgram)
            QTimer::singleShot(0, this, [this] { actions_.exitProgram(); });
        return;
    }
    hide();
    event->accept();
    if (actions_.closed)
        actions_.closed();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == img_minical_headbar && event->type() == QEvent::Resize)
        placeMiniCalButtons();
    if (watched == lb_calCaption && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ToggleSidebar();
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && edt_search->text().isEmpty())
        edt_search->clear();
}

void TfrmMain::setActiveLooks(bool active)
{
    applicationActive_ = active;
    if (!framesCreated_)
        return;
    for (ImageButton* b : {imgbt_cal, imgbt_todo, imgbt_memo, imgbt_last, imgbt_next, imgbt_cfg})
        b->setIsDisabled(!active);
}

WindowBounds TfrmMain::bounds() const
{
    const QRect r = maximized_ ? restoreBounds_ : geometry();
    return WindowBounds{r.x(), r.y(), r.width(), r.height()};
}

void TfrmMain::OpenHelp()
{
    const QString help = QString::fromStdString(programFolder_ + "Help/index.html");
    // The desktop may have no program for it; that is said, not swallowed.
    helpOpener().open(help, [this, help](const QString& reason) {
        ShowMessageBox(this,
                       QStringLiteral("Cannot show the help file \"") + help + QStringLiteral("\": ") +
                           reason + QLatin1Char('.'),
                       MessageKind::Error);
    });
}

DocumentOpener& TfrmMain::helpOpener()
{
    if (!helpOpener_)
        helpOpener_ = new DocumentOpener(this);
    return *helpOpener_;
}

MainWindowFactory TfrmMainFactory()
{
    return [](AppShell& shell) {
        MainWindowContext ctx;
        ctx.programFolder = shell.programFolder();
        ctx.settings = &shell.settings();
        ctx.loginName = shell.loginName().toStdString();
        ctx.passwordDigest = shell.passwordDigest();
        ctx.openedAtLogin = shell.takeLoginConnection();
        AppShell* sh = &shell;
        auto window = std::make_unique<TfrmMain>(std::move(ctx));
        TfrmMain* w = window.get();
        MainWindowActions& a = w->actions();
        a.about = [sh] { sh->ShowAbout(); };
        a.logout = [sh] { sh->Logout(); };
        a.exitProgram = [sh] { sh->ExitProgram(); };
        a.closed = [sh] {
            sh->SaveSettings();
            sh->MainWindowClosed();
        };
        a.createNewAccount = [sh, w] {
            const QString name = CreateNewAccountFromMainWindow(sh->accountContext(), w);
            if (!name.isEmpty())
                sh->SwitchToNewAccount(name);
        };
        a.changePassword = [sh, w] {
            TfrmChangePwd dialog(
                sh->accountContext(), sh->loginName(), w->connection(),
                [sh](const std::string& digest) {
                    sh->setPasswordDigest(digest);
                    sh->SaveSettings();
                },
                w);
            dialog.exec();
        };
        return window;
    };
}

} // namespace tilvaro::ui
