/*
 * Builds a modal dialog of option pages, fills its widgets from the settings and writes them back
 * when OK is pressed. Check boxes, combo boxes, spin boxes and text fields hold their state until
 * accept, which first checks the backup folder and the hot keys, then stores the values step by
 * step and calls effects_ so that the running program follows. The opacity and scale sliders and
 * the font buttons store their settings as soon as they are used. Plain indexes tie the page names
 * to the stacked pages, and the hot-key captions to their boxes and values, so these orders must
 * be changed together.
 */
#include "ui/options/OptionsDialog.h"

#include "core/settings/FontColor.h"
#include "core/settings/Settings.h"
#include "core/tray/HotKeyCodes.h"
#include "ui/options/HotKeyBox.h"
#include "ui/options/OptionsEffects.h"
#include "ui/widgets/common/ColorText.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tilvaro::ui {

namespace {

// One index serves the list row, the stacked page and the group title, so the order here must be
// that of the addWidget calls in the constructor and of the page constants such as General and
// DataManage.
const char* const kPageNames[TfrmSysCfg::PageCount] = {
    "General", "Calendar", "DesktopCal", "DesktopClock", "Data Manage", "Hotkey Manage", "NetWork"};

// The least height of a row; sizeHint goes above it for larger fonts.
constexpr int kItemHeight = 22;

// The page list: black text 5 pixels from the left, the selected page bold
// on its own fill and frame, the focus rectangle while the list has focus.
class PageListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole item itself without calling the base class, so an icon, a check mark or a
    // hover effect would not show unless it is drawn here.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        QRect r = option.rect;
        // The full rectangle is filled for unselected items as well, which wipes the fill and
        // frame of a row that has just lost the selection.
        painter->fillRect(r, selected ? QColor(177, 185, 207) : option.palette.base().color());
        QFont f = option.font;
        if (selected) {
            // Inside the item at any scale: a frame reaching past it would
            // stay behind on the neighbour when the selection moves.
            painter->setPen(QPen(QColor(10, 36, 106), 1));
            // A one pixel pen is centred on its line, so the half pixel inset keeps it within the
            // item: for an item 100 wide starting at 0 the sides run at 0.5 and 99.5 and cover 0
            // to 1 and 99 to 100.
            painter->drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
            f.setBold(true);
        }
        painter->setFont(f);
        painter->setPen(Qt::black);
        painter->drawText(r.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        if (selected && option.state.testFlag(QStyle::State_HasFocus)) {
            // The focus rectangle lies one pixel inside the item, so it does not cover the frame.
            // It is given the selection's fill as background, from which a style can pick a
            // contrasting line; the application's style steps in when the option names no widget.
            QStyleOptionFocusRect focus;
            focus.rect = r.adjusted(1, 1, -1, -1);
            focus.state = option.state;
            focus.backgroundColor = QColor(177, 185, 207);
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
        }
        // The view uses the same painter for the next items, so the bold font and the pens set
        // here must not stay on it.
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Two pixels above and below the text, but no less than the minimum: a font 15 pixels high
        // gives 19 and so 22, one 24 pixels high gives 28.
        s.setHeight(std::max(kItemHeight, option.fontMetrics.height() + 4));
        return s;
    }
};

// Turns the font text of a setting into a QFont, to start the font dialog with. QFont accepts only
// point sizes above 0, so for any other value the default size stays.
QFont FontOf(const std::string& text)
{
    const FontSpec spec = StringToFont(text);
    QFont f(QString::fromStdString(spec.face));
    if (spec.pointSize > 0)
        f.setPointSize(spec.pointSize);
    f.setBold(spec.styles.bold);
    f.setItalic(spec.styles.italic);
    f.setUnderline(spec.styles.underline);
    f.setStrikeOut(spec.styles.strikeout);
    return f;
}

QCheckBox* check(const char* text, QWidget* parent)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    return c;
}

QSlider* slider(int min, int max, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(min, max);
    // A page step is a sixteenth of the range: 0 to 255 gives 255 / 16 = 15. A range narrower than
    // 16 would divide to 0 and leave the page keys without effect, hence the least step of 1.
    s->setPageStep(std::max(1, (max - min) / 16));
    return s;
}

// The label and the box it names, for the screen reader and the mnemonic.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    // The accessible name is the label's text without the mnemonic sign and the outer spaces, so
    // "AutoBackup files maximum: " is read as "AutoBackup files maximum:". It replaces a name the
    // box was given before.
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).trimmed());
    return l;
}

} // namespace

// The order is that of hk_boxes and of the value lists in fill, checkHotKeys and accept. Each
// caption must end in one character that can be dropped, here the colon, because checkHotKeys cuts
// it off to quote the caption in a message.
const std::array<const char*, 4> TfrmSysCfg::kHotKeyCaptions = {
    "Open Tilvaro Window HotKey:", "Create Note HotKey:", "Create Appointment HotKey:",
    "Create Todo-Item HotKey:"};

// The order of the steps matters: the pages are built first, then the list is connected to them,
// and only then are the widgets filled and the first page selected.
TfrmSysCfg::TfrmSysCfg(Settings& settings, OptionsEffects& effects, const QString& applicationTitle,
                       QWidget* parent)
    : QDialog(parent), settings_(settings), effects_(effects)
{
    setObjectName(QStringLiteral("frmSysCfg"));
    setWindowTitle(QStringLiteral("Options [") + applicationTitle + QLatin1Char(']'));
    // The system menu and the close button only: no minimising or maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    lbox_config = new QListWidget(this);
    lbox_config->setObjectName(QStringLiteral("lbox_config"));
    lbox_config->setAccessibleName(QStringLiteral("Options pages"));
    lbox_config->setItemDelegate(new PageListDelegate(lbox_config));
    lbox_config->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char* name : kPageNames)
        lbox_config->addItem(QString::fromLatin1(name));
    // The hint measures the names in the list's regular font, while the delegate paints the
    // selected one in bold and 5 pixels in; the extra 40 pixels leave room for that.
    lbox_config->setFixedWidth(lbox_config->sizeHintForColumn(0) + 40);

    gb_page = new QGroupBox(this);
    gb_page->setObjectName(QStringLiteral("gb_page"));
    pages = new QStackedWidget(gb_page);
    // Pages are reached by their position in the stack, so these calls must stay in the order of
    // kPageNames.
    pages->addWidget(buildGeneral());
    pages->addWidget(buildCalendar());
    pages->addWidget(buildDesktopCal());
    pages->addWidget(buildDesktopClock());
    pages->addWidget(buildDataManage());
    pages->addWidget(buildHotkeys());
    pages->addWidget(buildNetWork());
    auto* pageLayout = new QVBoxLayout(gb_page);
    pageLayout->addWidget(pages);

    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setDefault(true);
    bt_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    connect(bt_ok, &QPushButton::clicked, this, &TfrmSysCfg::accept);
    connect(bt_cancel, &QPushButton::clicked, this, &TfrmSysCfg::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(lbox_config);
    top->addWidget(gb_page, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addLayout(buttons);
    // The size of its largest page, and no other.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // The list drives the stack and the title. This must be connected before selectPage(General)
    // below: that call moves the row from -1 to 0, and the resulting signal is what gives the
    // group box its first title.
    connect(lbox_config, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list reports row -1 when it has no current item; the page shown then stays.
        if (row < 0 || row >= PageCount)
            return;
        pages->setCurrentIndex(row);
        gb_page->setTitle(QString::fromLatin1(kPageNames[row]));
    });

    // Needs every page to be built, since it writes to the widgets of all of them.
    fill();
    selectPage(General);
    setTabOrder(lbox_config, pages);
}

// Runs the dialog modally and returns the result of exec, QDialog::Accepted after a completed
// accept. The program folder must be set before exec, because accept resolves a relative backup
// folder against it.
int TfrmSysCfg::ShowOptions(Settings& settings, OptionsEffects& effects, const QString& applicationTitle,
                            const std::string& programFolder, int page, QWidget* parent)
{
    TfrmSysCfg dialog(settings, effects, applicationTitle, parent);
    dialog.setProgramFolder(programFolder);
    dialog.selectPage(page);
    // The final size must be known before the move, which subtracts the dialog's centre from the
    // screen's. With a free area of 1920 by 1080 at 0,0 and a dialog of 600 by 400, 959,539 less
    // 299,199 puts the corner at 660,340.
    dialog.adjustSize();
    // Centred on the screen, as it has always opened, whichever window asked.
    if (const QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    return dialog.exec();
}

// Moves the list's current row and lets the connection made in the constructor switch the stack
// and the title, so the three cannot drift apart. A number outside the pages opens General;
// choosing the current page again changes nothing.
void TfrmSysCfg::selectPage(int page)
{
    if (page < 0 || page >= PageCount)
        page = General;
    lbox_config->setCurrentRow(page);
}

int TfrmSysCfg::currentPage() const
{
    return pages->currentIndex();
}

// ---------------------------------------------------------------- the pages

QWidget* TfrmSysCfg::buildGeneral()
{
    // Made without a parent, as in the other build methods: the stacked widget takes ownership
    // when the constructor adds the returned page.
    auto* page = new QWidget;
    auto* login = new QGroupBox(QStringLiteral("Login"), page);
    chb_autoStart = check("Run this program when I log in", login);
    chb_showMainForm = check("Show Main Window after login", login);
    chb_showDeskCal = check("Show Desktop Calendar after login", login);
    chb_autoLogin = check("Auto Login", login);
    auto* loginLayout = new QVBoxLayout(login);
    for (QCheckBox* c : {chb_autoStart, chb_showMainForm, chb_showDeskCal, chb_autoLogin})
        loginLayout->addWidget(c);

    chb_showSideBar = check("Show SideBar", page);
    chb_miniCalWeeks = check("MiniCalendar Show WeekNum", page);
    chb_trayHint = check("Show Today Info When Mouse on systray icon", page);
    chb_splash = check("Show Splash window ", page);
    chb_reminderNotifications = check("Show reminders as desktop notifications", page);
    // The Skins submenu's item of the same name, for those who look here.
    chb_desktopFrame = check("Use the Desktop's Window Frame", page);
    comb_sidebarPos = new QComboBox(page);
    // The index carries the meaning: 0 is left and 1 is right, in fill as well as in accept.
    comb_sidebarPos->addItems({QStringLiteral("Left"), QStringLiteral("Right")});

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(login);
    for (QCheckBox* c : {chb_showSideBar, chb_miniCalWeeks, chb_trayHint, chb_splash,
                         chb_reminderNotifications, chb_desktopFrame})
        layout->addWidget(c);
    auto* pos = new QHBoxLayout;
    pos->addWidget(labelFor(QStringLiteral("SideBar Position:"), comb_sidebarPos, page));
    pos->addWidget(comb_sidebarPos);
    pos->addStretch(1);
    layout->addLayout(pos);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmSysCfg::buildCalendar()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Appointment Item In Calendar"), page);
    chb_calItemTime = check("Show Time before Appointment Item", group);
    chb_calItemIcon = check("Show Icons before Appointment Item", group);
    auto* g = new QVBoxLayout(group);
    g->addWidget(chb_calItemTime);
    g->addWidget(chb_calItemIcon);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmSysCfg::buildDesktopCal()
{
    auto* page = new QWidget;
    auto* alpha = new QGroupBox(QStringLiteral("Desktop Cal Alpha Value(1-255)"), page);
    tb_calAlpha = slider(0, 255, alpha);
    tb_calAlpha->setAccessibleName(alpha->title());
    lb_calAlpha = new QLabel(alpha);
    // Room for four digits keeps the slider from changing its width as the number goes from 9 to
    // 10 to 100.
    lb_calAlpha->setMinimumWidth(lb_calAlpha->fontMetrics().horizontalAdvance(QStringLiteral("8888")));
    auto* a = new QHBoxLayout(alpha);
    a->addWidget(tb_calAlpha, 1);
    a->addWidget(lb_calAlpha);
    // Acts while the slider moves, without waiting for OK; accept has no step for this value. fill
    // blocks the slider's signals so that loading the setting does not come through here.
    connect(tb_calAlpha, &QSlider::valueChanged, this, [this](int v) {
        // 0, which the slider allows, is kept as 1: the least opacity of
        // the setting, under which the calendar would vanish for good.
        settings_.CalAlphaValue = KeptInRange(&Settings::CalAlphaValue, v);
        lb_calAlpha->setNum(v);
        effects_.desktopCalendarLookChanged();
    });

    comb_dbclickAction = new QComboBox(page);
    // The index itself is stored as dbclickDayAction, so a new order would give saved settings
    // another meaning, and a new entry needs the upper limit in fill raised too.
    comb_dbclickAction->addItems({QStringLiteral("Create Todo-Item"), QStringLiteral("Create Appointment"),
                                  QStringLiteral("Create Note")});

    edt_planDays = new QSpinBox(page);
    const IntRange days = SettingRange(&Settings::ShowPlanDaysNum);
    // The box counts days from 1 while the setting counts from 0, so both ends of the range move
    // up by one. fill adds the one and accept takes it off: a stored 6 shows as 7 and is stored as
    // 6 again.
    edt_planDays->setRange(days.min + 1, days.max + 1);
    edt_planDays->setAccessibleName(QStringLiteral("Show Day(s) Appointment"));

    bt_capFont = new QPushButton(QStringLiteral("Caption font..."), page);
    bt_txtFont = new QPushButton(QStringLiteral("Item text font..."), page);
    connect(bt_capFont, &QPushButton::clicked, this, [this] {
        // chooseFont changes capFont_ in place, so the setting must be written after it and before
        // the calendar is told to look again.
        chooseFont(bt_capFont, capFont_);
        settings_.DeskCalCapFontStr = capFont_;
        effects_.desktopCalendarLookChanged();
    });
    // Works as the caption's button does, on txtFont_ and the item text setting.
    connect(bt_txtFont, &QPushButton::clicked, this, [this] {
        chooseFont(bt_txtFont, txtFont_);
        settings_.DeskCalTxtFontStr = txtFont_;
        effects_.desktopCalendarLookChanged();
    });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(alpha);
    auto* dbl = new QHBoxLayout;
    dbl->addWidget(labelFor(QStringLiteral("Double Click date in calendar"), comb_dbclickAction, page));
    dbl->addWidget(comb_dbclickAction);
    dbl->addStretch(1);
    layout->addLayout(dbl);
    auto* show = new QHBoxLayout;
    // Not made with labelFor, which would replace the spin box's accessible name set above with a
    // bare "Show".
    auto* showLabel = new QLabel(QStringLiteral("Show "), page);
    showLabel->setBuddy(edt_planDays);
    show->addWidget(showLabel);
    show->addWidget(edt_planDays);
    show->addWidget(new QLabel(QStringLiteral("Day(s) Appointment"), page));
    show->addStretch(1);
    layout->addLayout(show);
    auto* fonts = new QHBoxLayout;
    fonts->addWidget(bt_capFont);
    fonts->addWidget(bt_txtFont);
    fonts->addStretch(1);
    layout->addLayout(fonts);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmSysCfg::buildDesktopClock()
{
    auto* page = new QWidget;
    auto* alpha = new QGroupBox(QStringLiteral("Desktop Clock Alpha Value (1-255)"), page);
    tb_clockAlpha = slider(0, 255, alpha);
    tb_clockAlpha->setAccessibleName(alpha->title());
    lb_clockAlpha = new QLabel(alpha);
    lb_clockAlpha->setMinimumWidth(lb_clockAlpha->fontMetrics().horizontalAdvance(QStringLiteral("8888")));
    auto* a = new QHBoxLayout(alpha);
    a->addWidget(tb_clockAlpha, 1);
    a->addWidget(lb_clockAlpha);
    // Follows the same path as the calendar's opacity: the setting is stored first, then the clock
    // is told, so that it can read the new value.
    connect(tb_clockAlpha, &QSlider::valueChanged, this, [this](int v) {
        settings_.ClockAlphaValue = KeptInRange(&Settings::ClockAlphaValue, v);
        lb_clockAlpha->setNum(v);
        effects_.desktopClockLookChanged();
    });

    auto* scale = new QGroupBox(QStringLiteral("Scale Percent (1-800%)"), page);
    // The limits come from the setting and not from the title above, so a change of the setting's
    // range needs the title's text changed by hand.
    const IntRange percent = SettingRange(&Settings::ClockSizePercent);
    tb_clockScale = slider(percent.min, percent.max, scale);
    tb_clockScale->setAccessibleName(scale->title());
    lb_clockScale = new QLabel(scale);
    lb_clockScale->setMinimumWidth(lb_clockScale->fontMetrics().horizontalAdvance(QStringLiteral("8888%")));
    auto* s = new QHBoxLayout(scale);
    s->addWidget(tb_clockScale, 1);
    s->addWidget(lb_clockScale);
    connect(tb_clockScale, &QSlider::valueChanged, this, [this](int v) {
        settings_.ClockSizePercent = KeptInRange(&Settings::ClockSizePercent, v);
        lb_clockScale->setText(QString::number(v) + QLatin1Char('%'));
        effects_.desktopClockLookChanged();
    });

    chb_24Hour = check("24 hours mode", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(alpha);
    layout->addWidget(scale);
    layout->addWidget(chb_24Hour);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmSysCfg::buildDataManage()
{
    auto* page = new QWidget;
    chb_autoBackup = check("Enable AutoBackup when exiting", page);
    edt_backupDir = new QLineEdit(page);
    edt_backupDir->setObjectName(QStringLiteral("edt_backupDir"));
    bt_backupDir = new QPushButton(QStringLiteral("..."), page);
    bt_backupDir->setToolTip(QStringLiteral("选择自动备份目录..."));
    bt_backupDir->setAccessibleName(QStringLiteral("选择自动备份目录..."));
    bt_backupDir->setFixedWidth(bt_backupDir->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    connect(bt_backupDir, &QPushButton::clicked, this, &TfrmSysCfg::chooseBackupFolder);
    edt_backupSum = new QSpinBox(page);
    // The spin box takes the setting's own limits, so fill cannot show a number outside them:
    // setValue moves it to the nearer end.
    const IntRange sum = SettingRange(&Settings::AutoBakupSum);
    edt_backupSum->setRange(sum.min, sum.max);

    bt_restore = new QPushButton(QStringLiteral("Restore User's Datafile..."), page);
    bt_changePassword = new QPushButton(QStringLiteral("Change Password..."), page);
    bt_compact = new QPushButton(QStringLiteral("Compact and Repair Data"), page);
    // The three commands of this page act when pressed and are no part of what OK stores.
    connect(bt_restore, &QPushButton::clicked, this, [this] { effects_.restoreDataFile(); });
    connect(bt_changePassword, &QPushButton::clicked, this, [this] {
        effects_.changePassword();
        // Puts the dialog back in front with the keyboard, whatever window the password step left
        // active.
        raise();
        activateWindow();
    });
    connect(bt_compact, &QPushButton::clicked, this, [this] { effects_.compactDataFile(); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chb_autoBackup);
    layout->addWidget(
        labelFor(QStringLiteral("Select a destination for your backup file:"), edt_backupDir, page));
    auto* dir = new QHBoxLayout;
    dir->addWidget(edt_backupDir, 1);
    dir->addWidget(bt_backupDir);
    layout->addLayout(dir);
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(labelFor(QStringLiteral("AutoBackup files maximum: "), edt_backupSum, page));
    sumRow->addWidget(edt_backupSum);
    sumRow->addStretch(1);
    layout->addLayout(sumRow);
    layout->addSpacing(8);
    auto* commands = new QHBoxLayout;
    commands->addWidget(bt_restore);
    commands->addWidget(bt_changePassword);
    commands->addWidget(bt_compact);
    commands->addStretch(1);
    layout->addLayout(commands);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmSysCfg::buildHotkeys()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (size_t i = 0; i < hk_boxes.size(); ++i) {
        auto* box = new HotKeyBox(page);
        box->setObjectName(QStringLiteral("hk_%1").arg(i));
        hk_boxes[i] = box;
        auto* note = new QLabel(page);
        note->setWordWrap(true);
        QPalette p = note->palette();
        p.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
        note->setPalette(p);
        note->hide();
        lb_hotKeyNotes[i] = note;
        // Each key takes two grid rows, the box and below it its note across both columns: key 2
        // has its box in row 4 and its note in row 5.
        const int row = static_cast<int>(i) * 2;
        grid->addWidget(labelFor(QString::fromLatin1(kHotKeyCaptions[i]), box, page), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(note, row + 1, 0, 1, 2);
        // A change in one box can set or clear the note of another, since equal keys are compared
        // between boxes, so all of them are looked at again. No message is wanted here, hence the
        // null pointer.
        connect(box, &HotKeyBox::valueChanged, this, [this] { checkHotKeys(nullptr); });
    }
    grid->setColumnStretch(1, 1);
    // The first row after the last note takes the spare height, row 8 for four keys, and keeps the
    // boxes together at the top.
    grid->setRowStretch(static_cast<int>(hk_boxes.size()) * 2, 1);
    return page;
}

QWidget* TfrmSysCfg::buildNetWork()
{
    auto* page = new QWidget;
    chb_proxy = check("Enable proxy:", page);
    // The check box stands outside this group, so it can still be reached to switch the proxy on
    // while the group is disabled.
    gb_proxy = new QGroupBox(page);
    edt_proxyIP = new QLineEdit(gb_proxy);
    edt_proxyPort = new QLineEdit(gb_proxy);
    edt_proxyUser = new QLineEdit(gb_proxy);
    edt_proxyPwd = new QLineEdit(gb_proxy);
    edt_proxyPwd->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(gb_proxy);
    form->addRow(labelFor(QStringLiteral("IP Addr:"), edt_proxyIP, gb_proxy), edt_proxyIP);
    form->addRow(labelFor(QStringLiteral("Port:"), edt_proxyPort, gb_proxy), edt_proxyPort);
    form->addRow(labelFor(QStringLiteral("Username:"), edt_proxyUser, gb_proxy), edt_proxyUser);
    form->addRow(labelFor(QStringLiteral("Password:"), edt_proxyPwd, gb_proxy), edt_proxyPwd);
    // Runs only when the state really changes, which is why fill sets the group's state itself.
    connect(chb_proxy, &QCheckBox::toggled, this, [this](bool on) {
        gb_proxy->setEnabled(on);
        if (on)
            edt_proxyIP->setFocus();
    });
    // The sync goes through the proxy: its dialog opens from here too.
    bt_sync = new QPushButton(QStringLiteral("Sync with a CalDAV Server..."), page);
    connect(bt_sync, &QPushButton::clicked, this, [this] { effects_.openSync(); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chb_proxy);
    layout->addWidget(gb_proxy);
    layout->addWidget(bt_sync, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

// ---------------------------------------------------------------- filling

void TfrmSysCfg::fill()
{
    // Read through a const reference: filling takes values from the settings and writes none.
    const Settings& s = settings_;
    chb_autoStart->setChecked(s.bAutoStart);
    chb_showMainForm->setChecked(s.bShowMainformOfterStart);
    chb_showDeskCal->setChecked(s.bShowDeskCal);
    chb_autoLogin->setChecked(s.bAutoLogin);
    chb_showSideBar->setChecked(s.bShowSlideBar);
    chb_miniCalWeeks->setChecked(s.bMiniCalShowWeeks);
    chb_trayHint->setChecked(s.bShowTrayHintBallon);
    chb_splash->setChecked(s.bShowSplash);
    chb_reminderNotifications->setChecked(s.bReminderNotifications);
    chb_desktopFrame->setChecked(s.bUseDesktopFrame);
    comb_sidebarPos->setCurrentIndex(s.bNavPanelLeft ? 0 : 1);
    chb_calItemTime->setChecked(s.bCalItemWantTime);
    chb_calItemIcon->setChecked(s.bCalItemWantIcon);

    // Filling is no change: the sliders act on the widgets only when moved.
    for (QSlider* sl : {tb_calAlpha, tb_clockAlpha, tb_clockScale})
        sl->blockSignals(true);
    tb_calAlpha->setValue(s.CalAlphaValue);
    tb_clockAlpha->setValue(s.ClockAlphaValue);
    tb_clockScale->setValue(s.ClockSizePercent);
    for (QSlider* sl : {tb_calAlpha, tb_clockAlpha, tb_clockScale})
        sl->blockSignals(false);
    // The labels normally follow the sliders' signals, which were blocked just now, so they are
    // set here. They read the sliders and not the settings, and so show what the slider made of
    // the value.
    lb_calAlpha->setNum(tb_calAlpha->value());
    lb_clockAlpha->setNum(tb_clockAlpha->value());
    lb_clockScale->setText(QString::number(tb_clockScale->value()) + QLatin1Char('%'));

    // A stored number outside the three entries would leave the combo box with nothing selected,
    // so it goes to the nearer end: -3 selects entry 0 and 7 selects entry 2.
    comb_dbclickAction->setCurrentIndex(std::clamp(s.dbclickDayAction, 0, 2));
    edt_planDays->setValue(s.ShowPlanDaysNum + 1);
    // Working copies of the font texts. The font buttons change them, and accept stores them
    // again, so a font that was not touched is written back as it was read.
    capFont_ = s.DeskCalCapFontStr;
    txtFont_ = s.DeskCalTxtFontStr;
    chb_24Hour->setChecked(s.b24HourTime);

    chb_autoBackup->setChecked(s.bAutoBakupData);
    edt_backupDir->setText(QString::fromStdString(s.BakupDir));
    edt_backupSum->setValue(s.AutoBakupSum);

    // In the order of the captions: window, note, appointment, to-do item. AddPlanHotKey is the
    // value behind the appointment caption.
    const int keys[4] = {s.ShowMainWindowHotKey, s.CreateNewNoteHotKey, s.AddPlanHotKey, s.AddTodoHotKey};
    for (size_t i = 0; i < hk_boxes.size(); ++i)
        hk_boxes[i]->setValue(keys[i]);
    // Looked at once more when all the boxes hold their values, so that the notes rest on the
    // complete set.
    checkHotKeys(nullptr);

    chb_proxy->setChecked(s.bProxy);
    // An unchecked box that stays unchecked sends no toggled signal, and the group would then
    // remain enabled; it is set directly for that case.
    gb_proxy->setEnabled(s.bProxy);
    edt_proxyIP->setText(QString::fromStdString(s.ProxyIP));
    edt_proxyPort->setText(QString::number(s.ProxyPort));
    edt_proxyUser->setText(QString::fromStdString(s.ProxyUserName));
    edt_proxyPwd->setText(QString::fromStdString(s.ProxyPwd));
}

// ---------------------------------------------------------------- acting at once

void TfrmSysCfg::chooseFont(QPushButton* button, std::string& font)
{
    QFontDialog dialog(FontOf(font), this);
    dialog.setObjectName(QStringLiteral("fontDialog"));
    // The title is the button's text without its dots: "Caption font..." becomes "Caption font".
    dialog.setWindowTitle(button->text().remove(QStringLiteral("...")));
    dialog.exec();
    // Cancel too takes the font the dialog shows, as OK does.
    font = FontTextOf(dialog.currentFont(), font);
}

void TfrmSysCfg::chooseBackupFolder()
{
    // While the folder is being chosen the dialog takes no input, so OK cannot run on a path that
    // is about to change.
    setEnabled(false);
    const QString chosen = FileDialogs::chooseFolder(
        this, QStringLiteral("Please Select AutoBackup Directory:"), edt_backupDir->text().trimmed());
    // Must come before setFocus at the end, as a disabled widget cannot take the focus.
    setEnabled(true);
    // An empty answer means that no folder was chosen, and the path typed before stays.
    if (!chosen.isEmpty())
        edt_backupDir->setText(QDir::toNativeSeparators(chosen));
    edt_backupDir->setFocus();
}

// Sets or hides the note under each box and returns the index of the first box that stands in the
// way of OK, or -1. The text for that box goes to why when the caller gives one. It changes no
// setting and registers no key.
int TfrmSysCfg::checkHotKeys(QString* why)
{
    // The stored keys in the order of the boxes. accept calls this before it stores new ones, so
    // these are still the values from before the change.
    const int current[4] = {settings_.ShowMainWindowHotKey, settings_.CreateNewNoteHotKey,
                            settings_.AddPlanHotKey, settings_.AddTodoHotKey};
    // The first refusal is kept and the loop goes on, because the notes of the later boxes must be
    // brought up to date too.
    int refused = -1;
    for (size_t i = 0; i < hk_boxes.size(); ++i) {
        const int v = hk_boxes[i]->value();
        QString note;
        // Compares with earlier boxes only, so of two equal boxes the later one carries the note.
        // 0 stands for no hot key, and several boxes may hold it at once.
        for (size_t j = 0; j < i && v != 0; ++j)
            if (hk_boxes[j]->value() == v) {
                // The caption is quoted without its colon, as in: is already the "Create Note
                // HotKey" key.
                note = QStringLiteral("%1 is already the \"%2\" key: choose another combination.")
                           .arg(QString::fromStdString(HotKeyText(v)),
                                QString::fromLatin1(kHotKeyCaptions[j]).chopped(1));
                break;
            }
        // Our own keys are not held by another program; a key that nobody
        // could take at start is one that is.
        if (note.isEmpty() && v != 0 && effects_.hotKeysAvailable() && effects_.hotKeyHeldElsewhere(v))
            note = QStringLiteral("%1 is held by another program: choose another combination.")
                       .arg(QString::fromStdString(HotKeyText(v)));
        lb_hotKeyNotes[i]->setText(note);
        // An empty note is hidden and not just blank, so that it takes no row of its own.
        lb_hotKeyNotes[i]->setVisible(!note.isEmpty());
        // A key kept as it was is no reason to refuse OK, even when another
        // program took it meanwhile: its note says so.
        if (refused < 0 && !note.isEmpty() && v != current[i]) {
            // Index and text are taken together, so the message accept shows belongs to the box it
            // then puts the focus on.
            refused = static_cast<int>(i);
            if (why)
                *why = note;
        }
    }
    return refused;
}

// ---------------------------------------------------------------- OK

void TfrmSysCfg::refuse(const QString& text, int page, QWidget* focus)
{
    // The message comes first, then the page that holds the widget, then the focus: a widget on a
    // page that is not shown could not take the keyboard. The dialog stays open for another try.
    MessageBox::show(this, text, MessageKind::Error);
    selectPage(page);
    focus->setFocus();
}

// The two checks that can refuse come first and return with the dialog still open. After them the
// values are stored without a way back, and trouble with registering keys or writing the autostart
// entry is reported at the end and does not stop the rest.
void TfrmSysCfg::accept()
{
    Settings& s = settings_;

    // 1. The backup folder must exist.
    const QString dir = edt_backupDir->text().trimmed();
    // The trimmed path goes back into the box, so that after a refusal the user sees exactly what
    // was tested.
    edt_backupDir->setText(dir);
    QString resolved = dir;
    // The resolved path serves the test alone; the setting keeps the relative form. With the
    // program folder /opt/app, "backup" is tested as /opt/app/backup and stored as "backup".
    // Without a program folder a relative path is tested against the working directory.
    if (QDir::isRelativePath(resolved) && !programFolder_.empty())
        resolved = QDir(QString::fromStdString(programFolder_)).filePath(resolved);
    // Empty text needs its own test: resolved against the program folder it would name that
    // folder, which exists, and would pass. The check does not depend on whether the automatic
    // backup is switched on.
    if (dir.isEmpty() || !QFileInfo(resolved).isDir()) {
        refuse(QStringLiteral("AutoBackup directory does not exists. please select again."), DataManage,
               edt_backupDir);
        return;
    }
    // The hot keys are looked at before anything is taken over, so that a
    // refused one leaves the settings as they were.
    QString why;
    const int refusedKey = checkHotKeys(&why);
    if (refusedKey >= 0) {
        refuse(why, HotkeyManage, hk_boxes[static_cast<size_t>(refusedKey)]);
        return;
    }

    // 2. The numbers, kept in their settings' ranges.
    const int days = edt_planDays->value();
    s.AutoBakupSum = KeptInRange(&Settings::AutoBakupSum, edt_backupSum->value());
    // Takes off the one that fill added: 1 to 365 days become 0 to 364 before the setting's own
    // range is applied, and a count outside 1 to 365 becomes 0.
    s.ShowPlanDaysNum = (days < 1 || days > 365) ? 0 : KeptInRange(&Settings::ShowPlanDaysNum, days - 1);

    // 3. The hot keys.
    std::array<int, 4> keys{};
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = KeptInRange(&Settings::ShowMainWindowHotKey, hk_boxes[i]->value());
    // The four keys are handed over in one call, and the answer tells for each, in the same order,
    // whether it was registered. The settings take the chosen keys either way.
    const std::array<bool, 4> registered = effects_.replaceHotKeys(keys);
    s.ShowMainWindowHotKey = keys[0];
    s.CreateNewNoteHotKey = keys[1];
    s.AddPlanHotKey = keys[2];
    s.AddTodoHotKey = keys[3];
    // Keys that were not registered are gathered here and reported after all the steps, so that
    // the message does not interrupt the storing.
    QStringList lost;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!registered[i] && effects_.hotKeysAvailable())
            lost << QString::fromStdString(HotKeyText(keys[i]));

    // 4. The check boxes.
    s.bShowMainformOfterStart = chb_showMainForm->isChecked();
    // Only the setting: the desktop calendar shows or hides at the next start.
    s.bShowDeskCal = chb_showDeskCal->isChecked();
    // Where an effect should follow a real change only, the setting is compared before it is
    // overwritten; storing first would make the two equal and the effect would not be called. The
    // new value is in place when the effect runs.
    if (s.bAutoLogin != chb_autoLogin->isChecked()) {
        s.bAutoLogin = chb_autoLogin->isChecked();
        effects_.autoLoginChanged(s.bAutoLogin);
    }
    s.bCalItemWantTime = chb_calItemTime->isChecked();
    s.bCalItemWantIcon = chb_calItemIcon->isChecked();
    s.bAutoBakupData = chb_autoBackup->isChecked();
    s.bReminderNotifications = chb_reminderNotifications->isChecked();
    s.bShowTrayHintBallon = chb_trayHint->isChecked();
    // Called on every OK, changed or not, once the setting holds the new value.
    effects_.trayHintChanged();
    s.bAutoStart = chb_autoStart->isChecked();
    // Applied on every OK too, for switching on and for switching off. The result is kept for the
    // message at the end.
    const bool autoStartWritten = effects_.applyAutoStart(s.bAutoStart);
    if (s.bShowSlideBar != chb_showSideBar->isChecked()) {
        s.bShowSlideBar = chb_showSideBar->isChecked();
        effects_.sidebarShownChanged();
    }
    if (s.bMiniCalShowWeeks != chb_miniCalWeeks->isChecked()) {
        s.bMiniCalShowWeeks = chb_miniCalWeeks->isChecked();
        effects_.weekNumbersChanged();
    }
    if (s.bUseDesktopFrame != chb_desktopFrame->isChecked()) {
        s.bUseDesktopFrame = chb_desktopFrame->isChecked();
        effects_.windowFrameChanged();
    }

    // 5. The sidebar's side.
    const bool left = comb_sidebarPos->currentIndex() == 0;
    // Must come after step 4, which has already stored whether the sidebar is shown. For a hidden
    // sidebar the new side is stored without calling the effect.
    if (left != s.bNavPanelLeft) {
        s.bNavPanelLeft = left;
        if (s.bShowSlideBar)
            effects_.sidebarSideChanged();
    }

    // 6. The folder, the double click, the proxy, the clock's hours.
    std::string folder = QDir::fromNativeSeparators(dir).toStdString();
    // Takes off one trailing separator, so "/data/backup/" is stored as "/data/backup", while a
    // lone "/" stays, as it would otherwise become empty. The backslash is tested as well because
    // fromNativeSeparators converts it only on platforms where it is the separator.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    s.BakupDir = folder;
    s.dbclickDayAction = KeptInRange(&Settings::dbclickDayAction, comb_dbclickAction->currentIndex());
    s.bProxy = chb_proxy->isChecked();
    s.ProxyIP = edt_proxyIP->text().toStdString();
    s.ProxyUserName = edt_proxyUser->text().toStdString();
    s.ProxyPwd = edt_proxyPwd->text().toStdString();
    bool isNumber = false;
    const int port = edt_proxyPort->text().trimmed().toInt(&isNumber);
    // Text that is no number falls back to 80, and so do an empty field and digits too large for
    // an int, for which toInt reports failure. A number that can be read is kept in the setting's
    // range.
    s.ProxyPort = isNumber ? KeptInRange(&Settings::ProxyPort, port) : 80;
    // Comes after the last proxy value, so that whoever reads the settings now finds switch,
    // address, user, password and port from the same OK.
    effects_.proxyChanged();
    s.b24HourTime = chb_24Hour->isChecked();

    // 7. The fonts.
    s.DeskCalCapFontStr = capFont_;
    s.DeskCalTxtFontStr = txtFont_;

    // 8. The desktop widgets, the splash.
    effects_.desktopWidgetsChanged();
    // Stored before the panels are refreshed, which is the last effect and so finds all the
    // settings in place.
    s.bShowSplash = chb_splash->isChecked();

    // 9. The main window's panels.
    effects_.refreshPanels();

    // Everything is stored by now, and the message does not keep the dialog open. Several keys
    // share one message, joined by commas.
    if (!lost.isEmpty())
        MessageBox::show(this,
                         QStringLiteral("The hot key %1 could not be registered: it does not work until "
                                        "another combination is chosen.")
                             .arg(lost.join(QStringLiteral(", "))),
                         MessageKind::Error);
    // bAutoStart already holds the new choice, so it tells whether writing or removing the entry
    // failed.
    if (!autoStartWritten)
        MessageBox::show(this,
                         s.bAutoStart ? QStringLiteral("The autostart entry could not be written.")
                                      : QStringLiteral("The autostart entry could not be removed."),
                         MessageKind::Error);
    // Closes the dialog and makes the exec in ShowOptions return QDialog::Accepted. The early
    // returns above do not reach it, which is what keeps the dialog open after a refusal.
    QDialog::accept();
}

} // namespace tilvaro::ui
