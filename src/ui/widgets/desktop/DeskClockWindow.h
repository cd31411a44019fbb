#pragma once
// The desktop clock: four digit pictures on their plates over a background,
// the weekday, AM or PM in 12-hour mode and a reflection, at 1 to 800 %.
// It lives on the desktop as the calendar does and redraws only when the
// shown minute changes.
#include "core/desktop/ClockFace.h"
#include "platform/qt/MinuteAlarm.h"
#include "ui/widgets/desktop/DesktopWidget.h"

#include <array>
#include <functional>
#include <memory>

namespace tilvaro::ui {

/// A clock skin's pictures at one size; missing ones are fully transparent.
struct ClockPictures {
    QImage background, plate, reflection, am, pm;
    std::array<QImage, 11> digits;  // 10: the blank (no digit, only the plate)
    std::array<QImage, 7> weekdays; // Sunday first
};

/// A clock skin: its keys and its pictures at 100 %.
struct ClockSkinPictures : ClockPictures {
    desk::ClockSkinKeys keys;
    std::string folder;
};

/// Loads the skin folder (ending in '/'); a missing picture shows the image
/// loader's message and stays transparent.
ClockSkinPictures LoadClockSkinPictures(const std::string& folder);

/// The first picture of the skin in the folder (ending in '/') without which
/// the clock cannot be used: its background (the window's shape, where its
/// menu is reached) and the ten digits. Empty when all are readable.
QString MissingVitalClockPicture(const std::string& folder);

/// The skin's pictures `factor` times as large: "<name>@<factor>x.png" where
/// the skin has one of exactly that size, else the 100 % picture enlarged.
/// These files are optional, so their absence is not reported.
ClockPictures LoadClockDetail(const ClockSkinPictures& skin, int factor);

/// The 100 % picture for the digits.
QImage ComposeClockPicture(const ClockSkinPictures& skin, const desk::ClockDigits& digits);
/// The same composition `factor` times as large, from pictures of that
/// size (LoadClockDetail): every picture at its key's place times the
/// factor, in its 100 % size times the factor.
QImage ComposeClockPicture(const ClockSkinPictures& skin, const ClockPictures& large, int factor,
                           const desk::ClockDigits& digits);

/// The picture at a percentage: the 100 % picture scaled smoothly.
QImage ScaleClockPicture(const QImage& picture, int percent);

class DeskClockWindow : public DesktopWidget {
    Q_OBJECT
public:
    /// The alarm wakes the clock at each minute turn and when the wall
    /// clock is set; the digits come from `clock`.
    DeskClockWindow(Settings& settings, std::string programFolder, platform::DesktopPinning& pinning,
                    std::function<DateTime()> clock, std::unique_ptr<platform::MinuteAlarm> alarm);

    /// Creation and showing: position, mouse-through, skin, mode, the
    /// current minute composed, alpha 1 and the fade-in; the minute alarm
    /// runs once it has ended.
    void create();
    void LoadClockSkin();
    /// Digits of the current time, composed and presented with the alpha.
    void RefreshClock();
    void PresentClock(int alpha);
    /// Looks at the clock: recomposes when the shown minute has changed.
    /// Returns whether it did. The minute alarm calls it.
    bool checkMinute();

    const QImage& composed() const { return composed_; }
    const std::string& shownMinute() const { return shownMinute_; }
    int recompositions() const { return recompositions_; }
    std::string skinsFolder() const;
    QMenu* makeMenu(QWidget* parent);
    /// The picture at the configured size for a screen of this device pixel
    /// ratio: its pixels are the screen's, its device pixel ratio the ratio.
    QImage pictureFor(qreal screenRatio);
    /// The picture with `percent` % of the skin's pixels: up to 100 % the
    /// composed one made smaller, above it composed again from the skin's
    /// large drawings.
    QImage sizedPicture(int percent);

signals:
    /// "Properties" in the menu: the options dialog on the clock's page
    /// (the item is unavailable while nothing listens).
    void propertiesRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void compose(DateTime now);
    /// The picture at the configured size in the screen's pixels (its
    /// device pixel ratio set to the screen's).
    QImage sizedPicture();

    std::function<DateTime()> clock_;
    std::unique_ptr<platform::MinuteAlarm> alarm_;
    ClockSkinPictures skin_;
    desk::ClockDigits digits_;
    QImage composed_;
    int detailFactor_ = 1; // the size of detail_, 1 while none is loaded
    ClockPictures detail_;
    std::string shownMinute_;
    int recompositions_ = 0;
};

} // namespace tilvaro::ui
