#pragma once
// A splitter bar drawn with the skin's picture; reports drags by the distance
// from where the left button went down, and leaves the limits to its owner.
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace tilvaro::ui {

class SkinSplitter : public QWidget {
    Q_OBJECT
public:
    SkinSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    /// Width (vertical bar) or height (horizontal bar).
    void setThickness(int pixels);

signals:
    void dragStarted();
    /// Distance of the mouse from the press position, in global pixels.
    void dragged(int dx, int dy);
    /// The left button went up after a press on the bar.
    void dragFinished();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
    QPixmap picture_;
    bool dragging_ = false;
    QPoint pressPos_;
};

} // namespace tilvaro::ui
