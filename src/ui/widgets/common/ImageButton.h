#pragma once
// A picture that acts as a button with four looks: up, hot (mouse over it),
// down (pressed, or latched down) and disabled. Used for the tool bar buttons
// of the main window and the buttons of the login and account dialogs.
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tilvaro::ui {

class ImageButton : public QWidget {
    Q_OBJECT
public:
    enum class Look { Up, Hot, Down, Disabled };

    explicit ImageButton(QWidget* parent = nullptr);

    void setPicUp(const QImage& picture);
    void setPicHot(const QImage& picture);
    void setPicDown(const QImage& picture);
    void setPicDis(const QImage& picture);
    /// Loads a picture file into all four looks when it exists; returns
    /// whether it was loaded. A missing file leaves the button as it was.
    bool loadPictureFile(const QString& path);

    /// A latched toggle: the button keeps its pressed look.
    void setIsDown(bool down);
    bool isDown() const { return isDown_; }
    /// Shows the disabled look; the button still receives clicks.
    void setIsDisabled(bool disabled);
    bool isDisabled() const { return isDisabled_; }
    /// False switches the change of looks off.
    void setSupported(bool on) { supported_ = on; }
    bool supported() const { return supported_; }
    /// Whether the button moves 1 pixel right and down while held.
    void setShiftWhenPressed(bool on) { shiftWhenPressed_ = on; }
    /// Reachable by Tab: focused it shows its hot look and a focus frame,
    /// and Space or Enter clicks it. Off (the tool bars) it never takes the
    /// focus from the boxes the user types in.
    void setKeyboardReachable(bool on);
    /// Drawn as a plain button with this caption while the button has no
    /// picture at all (a skin that lacks the file), so it stays usable.
    void setFallbackText(const QString& text);
    const QString& fallbackText() const { return fallbackText_; }
    /// A click as the mouse or a key gives it (a screen reader's press).
    void click() { emit clicked(); }

    /// The look shown now, and its picture (the up picture stands in for an
    /// empty one).
    Look shownLook() const { return shown_; }
    QPixmap shownPicture() const;
    bool mouseInside() const { return mouseInside_; }
    bool pressed() const { return pressed_; }

    QSize sizeHint() const override;

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showLook(Look look);
    void showRestingLook();
    const QPixmap& pictureOf(Look look) const;

    QPixmap picUp_, picHot_, picDown_, picDis_;
    Look shown_ = Look::Up;
    bool isDown_ = false;
    bool isDisabled_ = false;
    bool supported_ = true;
    bool mouseInside_ = false;
    bool pressed_ = false;
    bool shiftWhenPressed_ = false;
    bool shifted_ = false;
    QString fallbackText_;
};

/// A button picture drawn transparent: a picture with an alpha channel keeps
/// it; an opaque one (a BMP) takes the colour of its bottom-left pixel as the
/// transparent colour.
QImage TransparentPicture(const QImage& picture);

} // namespace tilvaro::ui
