/*
 * Builds the toolbar's widgets, places and paints them from a skin, and turns clicks and keys into
 * signals for the main window. A skin arrives in steps: applyLayout() stores the places,
 * setBackground() and the two load methods bring the pictures, and arrange() then works out the
 * horizontal places, again after every resize. The search hint is real text in the line edit, so
 * the code that reads, fills or focuses the box has to tell it from a keyword. An event filter on
 * the box and its button handles focus, Enter and the pressed look.
 */
#include "ui/mainwindow/MainToolbar.h"

#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace tilvaro::ui {

namespace {
// The height before a skin is loaded, and again whenever setBackground() gets a null picture.
constexpr int kPlainHeight = 44;
// What an empty, unfocused search box holds, in silver.
const char* const kSearchHint = "Please input keyword";

// Changes a copy of the edit's own palette, so its other colours stay as they are.
void SetTextColour(QLineEdit* edit, const QColor& colour)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, colour);
    edit->setPalette(p);
}
} // namespace

MainToolbar::MainToolbar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pl_tools"));
    setFixedHeight(kPlainHeight);
    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("img_toolbar"));
    background_->setScaledContents(true);
    // The Window colour set below fills what the picture leaves bare: the whole bar without a
    // picture, or the rest of it beside an unstretched narrow one.
    background_->setAutoFillBackground(true);
    QPalette tp = background_->palette();
    tp.setColor(QPalette::Window, QColor(0x2B, 0x4A, 0x78));
    background_->setPalette(tp);
    auto makeButton = [this](const char* name, const QString& hint, const QString& fallback) {
        auto* b = new ImageButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setFallbackText(fallback);
        b->setCursor(Qt::PointingHandCursor);
        // By Tab only: a click leaves the focus in the box the user types in.
        b->setKeyboardReachable(true);
        return b;
    };
    // The order must be that of ToolbarButton, because button() uses the enum value as the index
    // into this array.
    buttons_ = {
        makeButton("imgbt_cal", QStringLiteral("Appointments"), QStringLiteral("Calendar")),
        makeButton("imgbt_todo", QStringLiteral("Todo-List"), QStringLiteral("To-do")),
        makeButton("imgbt_memo", QStringLiteral("Notes"), QStringLiteral("Notes")),
        makeButton("imgbt_cfg", QStringLiteral("System menu"), QStringLiteral("Menu")),
        makeButton("imgbt_last", QStringLiteral("Prev Date"), QStringLiteral("<")),
        makeButton("imgbt_next", QStringLiteral("Next Date"), QStringLiteral(">")),
    };
    searchBackground_ = new QLabel(this);
    searchBackground_->setObjectName(QStringLiteral("img_searchbar_bg"));
    searchBackground_->setScaledContents(true);
    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("edt_search"));
    searchEdit_->setFrame(false);
    searchButton_ = makeButton("bt_doSearch", QString::fromLatin1(kSearchHint), QStringLiteral("Go"));
    searchButton_->setAccessibleName(QStringLiteral("Search"));
    searchBackground_->setToolTip(QStringLiteral("Please input any keyword"));
    searchEdit_->setAccessibleName(QStringLiteral("Search keyword"));
    searchEdit_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"));
    searchEdit_->installEventFilter(this);
    searchButton_->installEventFilter(this);
    // The box is still empty here, so this puts the hint in. It also reaches searchBackground_,
    // which therefore has to exist by now.
    restoreSearchHint();
    // A click can come while the box still holds the hint. It is emptied first, so that a receiver
    // reading the box itself does not search for the hint's words.
    connect(searchButton_, &ImageButton::clicked, this, [this] {
        if (searchEdit_->text() == QLatin1String(kSearchHint))
            setSearchText(QString());
        emit searchRequested();
    });

    connect(button(ToolbarButton::Calendar), &ImageButton::clicked, this,
            [this] { emit panelRequested(PanelKind::Month); });
    connect(button(ToolbarButton::Todo), &ImageButton::clicked, this,
            [this] { emit panelRequested(PanelKind::TodoItems); });
    connect(button(ToolbarButton::Memo), &ImageButton::clicked, this,
            [this] { emit panelRequested(PanelKind::Notes); });
    connect(button(ToolbarButton::Previous), &ImageButton::clicked, this, &MainToolbar::previousRequested);
    connect(button(ToolbarButton::Next), &ImageButton::clicked, this, &MainToolbar::nextRequested);
    connect(button(ToolbarButton::Menu), &ImageButton::clicked, this, [this] {
        ImageButton* b = button(ToolbarButton::Menu);
        emit systemMenuRequested(b->mapToGlobal(QPoint(0, b->height())));
    });
}

// Sets sizes and vertical places, with the search parts left at x = 0 until arrange() moves them
// to their edge. The toolbar's width is not needed here, so this can run before the window has its
// size.
void MainToolbar::applyLayout(const MainSkinLayout& layout)
{
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const ButtonPlace& p = layout.buttons[static_cast<size_t>(i)];
        buttons_[static_cast<size_t>(i)]->move(p.left, p.top);
    }
    search_ = layout.searchBar;
    searchBackground_->setGeometry(0, search_.top, search_.width, search_.height);
    searchButton_->move(0, search_.buttonTop);
    // The edit ends 12 pixels short of the bar and has the same margin above and below, with a
    // floor of 40 by 16. With the default layout the width is 200 + 10 - 10 - 12 = 188, and the
    // height is 35 - 2 * (10 - 0) = 15, raised to 16.
    searchEdit_->setGeometry(0, search_.editTop,
                             std::max(40, search_.width + search_.offset - search_.editOffset - 12),
                             std::max(16, search_.height - 2 * (search_.editTop - search_.top)));
}

// The height argument counts only together with a picture; a null one gives the plain bar whatever
// the skin asks for. An unstretched picture is drawn at its own size and cut to 4000 pixels in
// width.
void MainToolbar::setBackground(const QPixmap& picture, bool stretch, int height)
{
    if (!picture.isNull()) {
        background_->setPixmap(
            stretch ? picture : picture.copy(0, 0, std::min(picture.width(), 4000), picture.height()));
        background_->setScaledContents(stretch);
        setFixedHeight(height);
    } else {
        background_->clear();
        setFixedHeight(kPlainHeight);
    }
}

// A button's four files are checked before the first is read, so one button never mixes two skins.
// The buttons before it do keep their new pictures when a later one lacks a file, for example
// Calendar when tb_memohot.png is missing. The caller decides what to do with the returned path.
QString MainToolbar::loadButtonPictures(const QString& skinFolder)
{
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const auto which = static_cast<ToolbarButton>(i);
        const QString base = skinFolder + ToolbarPictureBase(which);
        const QString up = base + QStringLiteral("up.png"), down = base + QStringLiteral("down.png"),
                      hot = base + QStringLiteral("hot.png"),
                      dis = skinFolder + ToolbarDisabledPicture(which);
        for (const QString& f : {up, down, hot, dis}) {
            if (!QFileInfo(f).isFile())
                return f;
        }
        ImageButton* b = button(which);
        b->setPicUp(ReadPictureFile(up));
        b->setPicDown(ReadPictureFile(down));
        b->setPicHot(ReadPictureFile(hot));
        b->setPicDis(ReadPictureFile(dis));
        b->resize(b->sizeHint());
    }
    return {};
}

void MainToolbar::loadSearchPictures(const QString& skinFolder)
{
    searchUp_ = ReadPixmapFile(skinFolder + QStringLiteral("Searchbar1.png"));
    searchDown_ = ReadPixmapFile(skinFolder + QStringLiteral("Searchbar2.png"));
    // Draws the bar from the new pictures at once, in the state that fits the focus, since a skin
    // can be changed while the user is in the box.
    setSearchPressed(searchEdit_->hasFocus());
    // Without its picture the button gets a fixed 24 by 22 pixels, enough to stay clickable.
    if (!searchButton_->loadPictureFile(skinFolder + QStringLiteral("bt_search.png")))
        searchButton_->resize(24, 22);
    else
        searchButton_->resize(searchButton_->sizeHint());
}

// Works out x from the current width and keeps y, so it can be called again at will. In a toolbar
// 800 wide, a bar 200 wide with offset 10 goes to 800 - 200 - 10 = 590 on the right, or to 10 on
// the left.
void MainToolbar::arrange()
{
    background_->setGeometry(0, 0, width(), height());
    background_->lower();
    const int w = width();
    searchBackground_->setFixedSize(searchBackground_->size());
    if (search_.onRight) {
        searchBackground_->move(w - searchBackground_->width() - search_.offset, searchBackground_->y());
        searchButton_->move(w - searchButton_->width() - search_.buttonOffset, searchButton_->y());
        searchEdit_->move(w - searchEdit_->width() - search_.editOffset, searchEdit_->y());
    } else {
        searchBackground_->move(search_.offset, searchBackground_->y());
        searchButton_->move(search_.buttonOffset, searchButton_->y());
        searchEdit_->move(search_.editOffset, searchEdit_->y());
    }
    // The order of these calls is the stacking: the edit must lie over the bar's picture, and the
    // button over both.
    searchBackground_->raise();
    searchEdit_->raise();
    searchButton_->raise();
}

void MainToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void MainToolbar::showPanel(PanelKind kind)
{
    button(ToolbarButton::Calendar)->setIsDown(kind == PanelKind::Month);
    button(ToolbarButton::Todo)->setIsDown(kind == PanelKind::TodoItems);
    button(ToolbarButton::Memo)->setIsDown(kind == PanelKind::Notes);
    ImageButton* previous = button(ToolbarButton::Previous);
    ImageButton* next = button(ToolbarButton::Next);
    switch (kind) {
    case PanelKind::Month:
        previous->setToolTip(QStringLiteral("Prev Date"));
        next->setToolTip(QStringLiteral("Next Date"));
        searchEdit_->setToolTip(QStringLiteral("Please input keyword to search Appointments"));
        break;
    case PanelKind::TodoItems:
        previous->setToolTip(QStringLiteral("Prev Todo-Item"));
        next->setToolTip(QStringLiteral("Next Todo-Item"));
        searchEdit_->setToolTip(QStringLiteral("Please input keywork to search Todo-items"));
        break;
    case PanelKind::Notes:
        previous->setToolTip(QStringLiteral("Prev Note "));
        next->setToolTip(QStringLiteral("Next Note"));
        searchEdit_->setToolTip(QStringLiteral("Pleas input keyword to search Notes"));
        break;
    }
}

// buttons_ holds the six panel, date and menu buttons; the search button is not among them and
// keeps its looks.
void MainToolbar::setActiveLooks(bool active)
{
    for (ImageButton* b : buttons_)
        b->setIsDisabled(!active);
}

QString MainToolbar::searchText() const
{
    const QString t = searchEdit_->text();
    // The comparison is exact, so a user who types the very words of the hint is taken to have
    // typed nothing.
    return t == QLatin1String(kSearchHint) ? QString() : t;
}

void MainToolbar::setSearchText(const QString& text)
{
    searchEdit_->setText(text);
    // The hint leaves the text silver, so a keyword set by code needs its black back.
    SetTextColour(searchEdit_, Qt::black);
}

// A typed keyword stays as it is; the bar is drawn unpressed in either case.
void MainToolbar::restoreSearchHint()
{
    if (searchEdit_->text().isEmpty()) {
        searchEdit_->setText(QString::fromLatin1(kSearchHint));
        SetTextColour(searchEdit_, QColor(0xC0, 0xC0, 0xC0));
    }
    setSearchPressed(false);
}

void MainToolbar::setSearchPressed(bool pressed)
{
    // Without a pressed picture the normal one serves for both states. When that is missing too,
    // the label keeps what it shows.
    const QPixmap& pic = pressed && !searchDown_.isNull() ? searchDown_ : searchUp_;
    if (!pic.isNull())
        searchBackground_->setPixmap(pic);
}

bool MainToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchEdit_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (searchEdit_->text() == QLatin1String(kSearchHint))
                searchEdit_->clear();
            SetTextColour(searchEdit_, Qt::black);
            emit searchBoxPressed();
            break;
        case QEvent::FocusIn:
            // Focus by Tab or by a command: the hint goes as it does for a click.
            if (searchEdit_->text() == QLatin1String(kSearchHint))
                searchEdit_->clear();
            // The colour is set even when no hint was removed, so that typed text is never left
            // silver.
            SetTextColour(searchEdit_, Qt::black);
            setSearchPressed(true);
            break;
        case QEvent::FocusOut:
            restoreSearchHint();
            break;
        case QEvent::KeyPress: {
            // restoreSearchHint() may have drawn the bar unpressed while the box kept the focus,
            // so typing sets the pressed look again.
            setSearchPressed(true);
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit searchRequested();
                return true; // the Enter itself goes nowhere
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == searchButton_) {
        // The button sinks by one pixel while pressed.
        if (event->type() == QEvent::MouseButtonPress)
            searchButton_->move(searchButton_->pos() + QPoint(1, 1));
        else if (event->type() == QEvent::MouseButtonRelease)
            searchButton_->move(searchButton_->pos() - QPoint(1, 1));
    }
    // The events handled above, other than Enter, still go on to the edit or the button, which
    // need them for the cursor, the typing and the click.
    return QWidget::eventFilter(watched, event);
}

} // namespace tilvaro::ui
