/*
 * Draws the desktop clock as a single picture from a skin folder's images and presents it with the
 * alpha from the settings. Composing at 100 % gives a base picture and the digits it shows;
 * presenting then scales that base, or composes the same digits again from larger drawings when
 * the size calls for them. After the fade-in a minute alarm drives checkMinute, which redraws only
 * when the minute's text has changed, while menu choices redraw through RefreshClock in any case.
 * A skin must be loaded before anything is composed, and something composed before it is sized or
 * presented.
 */
#include "ui/widgets/desktop/DeskClockWindow.h"

#include "core/desktop/DeskCalSkin.h"
#include "core/util/ResourceFile.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>

#include <cmath>
#include <filesystem>

namespace tilvaro::ui {

namespace {

// Every picture of a skin with its file's stem, so that each is loaded, and
// found again at a larger size, in one place.
template <typename Pictures, typename Each> void ForEachPicture(Pictures& s, Each each)
{
    // The last four characters, the extension, are cut off because each caller appends its own
    // ending to the stem, such as ".png" or "@2x.png".
    each(s.background, QString::fromLatin1(desk::kClockBackground).chopped(4));
    each(s.plate, QString::fromLatin1(desk::kClockPlate).chopped(4));
    // Only the slots 0 to 9 have files. Slot 10 is not visited, so both loaders fill it
    // themselves.
    for (int d = 0; d < 10; ++d)
        each(s.digits[static_cast<size_t>(d)], QString::number(d));
    each(s.am, QStringLiteral("AM"));
    each(s.pm, QStringLiteral("PM"));
    for (int w = 1; w <= 7; ++w)
        each(s.weekdays[static_cast<size_t>(w - 1)],
             QString::fromLatin1(desk::ClockWeekdayFile(w)).chopped(4));
    each(s.reflection, QString::fromLatin1(desk::kClockReflection).chopped(4));
}

} // namespace

// The folder must end with a slash, since file names are appended to it directly. It is kept in
// the result so that LoadClockDetail can look there for the larger drawings.
ClockSkinPictures LoadClockSkinPictures(const std::string& folder)
{
    ClockSkinPictures s;
    s.folder = folder;
    s.keys = desk::ReadClockSkin(IniFile(folder + "skin.ini"));
    const QString dir = QString::fromStdString(folder);
    ForEachPicture(static_cast<ClockPictures&>(s), [&](QImage& picture, const QString& stem) {
        picture = LoadImageFile(dir + stem + QStringLiteral(".png"));
    });
    // Slot 10 is the blank digit: it is fully transparent, so composing it leaves only the plate
    // to be seen.
    s.digits[10] = NewTransparentImage(QSize(1, 2));
    return s;
}

// Tries the background and then the digits 0 to 9, and returns the full path of the first that
// cannot be read, or an empty string when all can. Other pictures, such as the plate or the
// reflection, are not asked for here.
QString MissingVitalClockPicture(const std::string& folder)
{
    QStringList files{QString::fromLatin1(desk::kClockBackground)};
    for (int d = 0; d < 10; ++d)
        files << QString::number(d) + QStringLiteral(".png");
    for (const QString& file : files) {
        const QString path = QString::fromStdString(folder) + file;
        if (ReadPictureFile(path).isNull())
            return path;
    }
    return {};
}

ClockPictures LoadClockDetail(const ClockSkinPictures& skin, int factor)
{
    // Starts as a copy of the 100 % pictures, because the loop reads each one's size, and perhaps
    // its pixels, before replacing it.
    ClockPictures large = skin;
    const QString dir = QString::fromStdString(skin.folder);
    ForEachPicture(large, [&](QImage& picture, const QString& stem) {
        // A drawing of any other size belongs to another picture than the
        // one loaded (or to none, when that file was missing or unreadable).
        const QSize size = picture.size() * factor;
        const QImage drawn = ReadPictureFile(dir + stem + QStringLiteral("@%1x.png").arg(factor));
        picture = drawn.size() == size
                      ? drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    large.digits[10] = NewTransparentImage(skin.digits[10].size() * factor);
    return large;
}

// Paints from back to front. Positions and sizes come from the 100 % skin and only the pixels from
// `large`, so both must belong to the same skin. Without a background the result is a transparent
// picture of factor by factor pixels.
QImage ComposeClockPicture(const ClockSkinPictures& skin, const ClockPictures& large, int factor,
                           const desk::ClockDigits& digits)
{
    QImage pic =
        NewTransparentImage(skin.background.isNull() ? QSize(1, 1) : skin.background.size() * factor);
    QPainter p(&pic);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture goes where its 100 % one would, at factor times that size.
    const auto draw = [&](QPoint at, const QImage& small, const QImage& picture) {
        // With factor 2, a 20 by 30 picture placed at (12, 8) fills 40 by 60 pixels at (24, 16).
        p.drawImage(QRect(at * factor, small.size() * factor), picture);
    };
    draw(QPoint(0, 0), skin.background, large.background);
    for (size_t n = 0; n < 4; ++n) {
        const QPoint at(skin.keys.numLeft[n], skin.keys.numTop[n]);
        // The clamp keeps the index inside the eleven slots, the last of which is the blank.
        const auto digit = static_cast<size_t>(std::clamp(digits.digits[n], 0, 10));
        draw(at, skin.plate, large.plate);
        draw(at, skin.digits[digit], large.digits[digit]);
    }
    // Weekdays count from 1 but their slots from 0; a value out of range takes the nearest end.
    const auto weekday = static_cast<size_t>(std::clamp(digits.weekday, 1, 7) - 1);
    draw(QPoint(skin.keys.weekLeft, skin.keys.weekTop), skin.weekdays[weekday], large.weekdays[weekday]);
    if (digits.half != desk::ClockDigits::Half::None) {
        const bool am = digits.half == desk::ClockDigits::Half::AM;
        draw(QPoint(skin.keys.apmLeft, skin.keys.apmTop), am ? skin.am : skin.pm, am ? large.am : large.pm);
    }
    // The reflection keeps its colours; its alpha is multiplied by 0.9.
    p.setOpacity(0.9);
    // Comes last so that it lies over the digits, and because the lowered opacity would also apply
    // to whatever was painted after it.
    draw(QPoint(skin.keys.RefLeft, skin.keys.RefTop), skin.reflection, large.reflection);
    // Ended by hand, as the painter would otherwise still be active on the picture while it is
    // being returned.
    p.end();
    return pic;
}

QImage ComposeClockPicture(const ClockSkinPictures& skin, const desk::ClockDigits& digits)
{
    return ComposeClockPicture(skin, skin, 1, digits);
}

// At least one pixel is kept each way, since scaling to a width or height of 0 would give a null
// image.
QImage ScaleClockPicture(const QImage& picture, int percent)
{
    if (percent == 100)
        return picture;
    const desk::Size size = desk::ScaledClockSize(picture.width(), picture.height(), percent);
    return picture.scaled(std::max(size.width, 1), std::max(size.height, 1), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

// Takes ownership of the alarm, which must not be null. The alarm's callback uses this window, so
// it runs only from the end of the fade-in until the widget is closed.
DeskClockWindow::DeskClockWindow(Settings& settings, std::string programFolder,
                                 platform::DesktopPinning& pinning, std::function<DateTime()> clock,
                                 std::unique_ptr<platform::MinuteAlarm> alarm)
    : DesktopWidget(kDeskClockKeys, settings, std::move(programFolder), pinning), clock_(std::move(clock)),
      alarm_(std::move(alarm))
{
    setObjectName(QStringLiteral("frmMinClock"));
    setWindowTitle(QStringLiteral("Tilvaro Desktop Clock"));
    connect(this, &DesktopWidget::fadeInDone, this, [this] {
        // A minute that turned while fading in shows now; the alarm takes
        // the turns from here on.
        checkMinute();
        alarm_->start([this] { checkMinute(); });
    });
    connect(this, &DesktopWidget::widgetClosed, this, [this] { alarm_->stop(); });
}

// Replaces the file name at the end of the settings path: "/data/config.ini" gives
// "/data/PluginSkins/MiniClock/". The path must end in "config.ini", as only the length is cut
// off.
std::string DeskClockWindow::skinsFolder() const
{
    std::string folder = configPath();
    folder.resize(folder.size() - std::string("config.ini").size());
    return folder + "PluginSkins/MiniClock/";
}

void DeskClockWindow::create()
{
    loadPosition(desk::kDeskClockDesignWidth, desk::kDeskClockDesignHeight);
    LoadClockSkin();
    // One reading of the clock serves both the remembered minute and the picture. If the minute
    // turns during the fade-in, the check at its end finds a different text and redraws.
    const DateTime now = clock_();
    shownMinute_ = desk::MinuteText(now);
    compose(now);
    ApplyMouseThrough();
    startFadeIn(sizedPicture());
    ApplyWindowMode();
}

// A skin that cannot be used is replaced by the default in the settings themselves, so the choice
// stays changed and the Skins menu marks the default.
void DeskClockWindow::LoadClockSkin()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // This is a reference into the settings: writing the default there changes `name` too, so the
    // message naming the faulty skin has to be built before that.
    const std::string& name = settings().ClockSkinName;
    // The name is checked before a path is made from it. With the error code given, a file system
    // error counts as a skin not found instead of throwing.
    if (!IsSkinFolderName(name) || !fs::is_regular_file(fs::path(skinsFolder() + name) / "skin.ini", ec)) {
        ShowMessageBox(nullptr, QStringLiteral("Cannot find the selected skin."), MessageKind::Information);
        settings().ClockSkinName = desk::kDefaultClockSkin;
    } else if (name != desk::kDefaultClockSkin) {
        // Without these the clock would be a sliver out of reach, after a
        // box for every picture: one box, and the default skin instead.
        const QString missing = MissingVitalClockPicture(skinsFolder() + name + "/");
        if (!missing.isEmpty()) {
            ShowMessageBox(nullptr, SkinLacksPictureMessage(name, missing), MessageKind::Information);
            settings().ClockSkinName = desk::kDefaultClockSkin;
        }
    }
    skin_ = LoadClockSkinPictures(skinsFolder() + settings().ClockSkinName + "/");
    // Factor 1 stands for no large drawings held. Without this reset, an unchanged size would go
    // on showing the previous skin's drawings.
    detailFactor_ = 1;
    detail_ = {};
}

// Updates the picture, its digits and the accessible name, but neither presents nor notes the
// minute; the callers do both.
void DeskClockWindow::compose(DateTime now)
{
    digits_ = desk::DigitsOf(now, settings().b24HourTime);
    composed_ = ComposeClockPicture(skin_, digits_);
    // The picture says nothing to a screen reader: its name tells the time
    // (the window's title, which window tools find it by, stays).
    setAccessibleName(QString::fromStdString(desk::SpokenClock(digits_)));
    ++recompositions_;
}

QImage DeskClockWindow::sizedPicture()
{
    // On a HiDPI screen the picture has the screen's pixels: 100 % at a
    // ratio of 2 is drawn like 200 %, from the large drawings, and shown at
    // the size of 100 %.
    return pictureFor(devicePixelRatioF());
}

// The percentage is multiplied by the screen's ratio and rounded: 150 % at 1.25 is 187.5 and is
// drawn as 188 %. The ratio is then set on the picture, so it still appears at the size of 150 %.
QImage DeskClockWindow::pictureFor(qreal screenRatio)
{
    const qreal ratio = std::clamp(screenRatio, 1.0, 8.0);
    QImage picture = sizedPicture(static_cast<int>(std::lround(settings().ClockSizePercent * ratio)));
    if (ratio != 1.0)
        picture.setDevicePixelRatio(ratio);
    return picture;
}

QImage DeskClockWindow::sizedPicture(int percent)
{
    const int factor = desk::ClockDetailFactor(percent);
    if (factor != detailFactor_) {
        // Only the drawings for the size shown are kept: at 800 % they are
        // some megabytes.
        detail_ = factor == 1 ? ClockPictures{} : LoadClockDetail(skin_, factor);
        detailFactor_ = factor;
    }
    if (factor == 1)
        return ScaleClockPicture(composed_, percent);
    // The target is worked out from the 100 % picture, as in ScaleClockPicture, so the size
    // follows the same rule whichever drawings are used.
    const desk::Size size = desk::ScaledClockSize(composed_.width(), composed_.height(), percent);
    const QImage large = ComposeClockPicture(skin_, detail_, factor, digits_);
    // An exact match is returned as it is, which spares the large drawings a needless resampling.
    if (large.size() == QSize(size.width, size.height))
        return large;
    return large.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void DeskClockWindow::PresentClock(int alpha)
{
    PresentLayered(this, sizedPicture(), alpha);
}

void DeskClockWindow::RefreshClock()
{
    const DateTime now = clock_();
    // Noting the minute here keeps the next checkMinute from drawing the same minute a second
    // time.
    shownMinute_ = desk::MinuteText(now);
    compose(now);
    PresentClock(std::clamp(settings().ClockAlphaValue, 0, 255));
}

// Returns whether a new picture was presented. Texts are compared for being different, not later,
// so a clock that is set back is followed as well, and repeated calls within one minute cost no
// drawing.
bool DeskClockWindow::checkMinute()
{
    const DateTime now = clock_();
    const std::string text = desk::MinuteText(now);
    if (text == shownMinute_)
        return false;
    shownMinute_ = text;
    compose(now);
    PresentClock(std::clamp(settings().ClockAlphaValue, 0, 255));
    return true;
}

QMenu* DeskClockWindow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QMenu* skins = menu->addMenu(QStringLiteral("Skins"));
    // The list is rebuilt each time the submenu opens, so skin folders added or removed in the
    // meantime are picked up.
    connect(skins, &QMenu::aboutToShow, this, [this, skins] {
        skins->clear();
        const auto reload = [this] {
            // Saved first so that loadPosition below reads back the present place, not an older
            // one.
            savePosition();
            LoadClockSkin();
            loadPosition(width(), height());
            RefreshClock();
        };
        skins->addAction(QStringLiteral("Refresh skin"), this, reload);
        skins->addSeparator();
        for (const std::string& name : desk::ListSkins(skinsFolder())) {
            QAction* a = skins->addAction(QString::fromStdString(name));
            a->setCheckable(true);
            a->setChecked(name == settings().ClockSkinName);
            // `reload` is captured by value because the action is triggered after this handler has
            // returned.
            connect(a, &QAction::triggered, this, [this, a, reload] {
                QString caption = a->text();
                if (caption.startsWith(QLatin1Char('&')))
                    caption.remove(0, 1);
                settings().ClockSkinName = caption.toStdString();
                reload();
            });
        }
    });
    menu->addMenu(makeStyleMenu(menu));
    QAction* h24 = menu->addAction(QStringLiteral("24 Hour Time"));
    h24->setCheckable(true);
    connect(h24, &QAction::triggered, this, [this](bool on) {
        settings().b24HourTime = on;
        RefreshClock();
    });
    QMenu* size = menu->addMenu(QStringLiteral("Size"));
    auto* sizes = new QActionGroup(size); // one size at a time, shown as such
    for (int percent : {25, 50, 75, 100, 150, 200, 400, 800}) {
        QAction* a = size->addAction(QStringLiteral("%1 %").arg(percent));
        a->setCheckable(true);
        sizes->addAction(a);
        a->setData(percent);
        connect(a, &QAction::triggered, this, [this, percent] {
            settings().ClockSizePercent = percent;
            RefreshClock();
        });
    }
    // Marks are set from the settings on each opening. setChecked does not emit triggered, so
    // marking an entry does not run its handler and redraw the clock.
    connect(menu, &QMenu::aboutToShow, this, [this, h24, size] {
        h24->setChecked(settings().b24HourTime);
        for (QAction* a : size->actions())
            a->setChecked(a->data().toInt() == settings().ClockSizePercent);
    });
    // The options dialog on its "DesktopClock" page, where a session opens it.
    QAction* properties =
        menu->addAction(QStringLiteral("Properties"), this, &DeskClockWindow::propertiesRequested);
    // Decided once, when the menu is built: the entry is enabled only if something is connected to
    // the signal by then.
    properties->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&DeskClockWindow::propertiesRequested)));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Close"), this, [this] { closeByUser(); });
    return menu;
}

void DeskClockWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // A new menu is built for each right click and popup returns at once, so the menu has to
    // delete itself on closing or they would pile up under the window.
    menu->setAttribute(Qt::WA_DeleteOnClose, true);
    menu->popup(event->globalPos());
}

} // namespace tilvaro::ui
