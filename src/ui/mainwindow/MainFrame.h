#pragma once
// The main skin's frames around the main window: the caption with the
// minimise, maximise and close buttons, the side and bottom frames with
// their resize strips and corner. The window is one frameless, translucent
// top-level window; the frames' pictures are painted in its margins, where
// frame windows of their own would stand (FrameLayout gives the places).
// The window moves and resizes itself through the window system
// (startSystemMove/startSystemResize), or follows the mouse itself where
// the window manager refuses. With the desktop's frame chosen the window is
// an ordinary decorated one and none of this is drawn.
#include "core/settings/Settings.h"
#include "ui/widgets/skin/FrameLayout.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <array>

class QMouseEvent;
class QPainter;
class QWidget;

namespace tilvaro::ui {

class WindowPresence;

class MainFrame : public QObject {
    Q_OBJECT
public:
    MainFrame(QWidget& window, WindowPresence& presence, Settings& settings);

    /// Reads the frames' keys and pictures of the skin folder (ends in '/')
    /// and puts the window's content inside them; `cuts` are the skin's
    /// overlaps of frame and screen edge when maximised.
    void load(const QString& skinFolder, const FrameInsets& cuts);
    /// Whether the desktop's window frame stands instead of the skin's
    /// (bUseDesktopFrame, as the last load() found it).
    bool desktopFrame() const { return desktopFrame_; }
    const FrameLayout& layout() const { return layout_; }
    /// The room the frames take around the content (none with the desktop's frame).
    QMargins margins() const;
    /// The frame button under the mouse (FramePart::None: none).
    FramePart hovered() const { return hovered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Button, PendingMove, Manual };
    enum Look { Active, Inactive };
    struct Pictures {
        std::array<QImage, 2> leftTop, top, rightTop;
        std::array<QImage, 2> leftBottom, bottom, rightBottom;
        std::array<QImage, 2> leftMiddle, rightMiddle;
        /// Minimise, maximise, close; each active, mouse-over, inactive.
        std::array<std::array<QImage, 3>, 3> buttons;
        QImage corner;
    };

    void applyFrame(const QMargins& before);
    void paint();
    /// The frames' pictures for a window of `outer` size.
    void compose(QPainter& p, const QSize& outer, bool activeLook) const;
    void updateMask();
    void updateCursor(FramePart part);
    void paintStrip(QPainter& p, const QRect& at, const QImage& left, const QImage& middle,
                    const QImage& right) const;
    void press(QMouseEvent* e);
    void move(QMouseEvent* e);
    void release(QMouseEvent* e);
    void setHovered(FramePart part);
    void runButton(FramePart part);
    bool active() const;

    QWidget& window_;
    WindowPresence& presence_;
    Settings& settings_;
    FrameLayout layout_;
    FrameInsets cuts_;
    Pictures pictures_;
    bool loaded_ = false;
    bool desktopFrame_ = false;
    FramePart hovered_ = FramePart::None;
    Drag drag_ = Drag::None;
    FramePart pressed_ = FramePart::None;
    QPoint pressGlobal_;
    QRect pressContent_;
};

} // namespace tilvaro::ui
