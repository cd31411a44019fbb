/*
 * Declares a caption bar that reports left-button presses and leaves the response to its owner.
 */
#pragma once
// A head bar: the skin's head bar picture stretched, with a caption.
#include <QPixmap>
#include <QWidget>

namespace tilvaro::ui {

class HeadBar : public QWidget {
    Q_OBJECT
public:
    explicit HeadBar(const QString& caption, QWidget* parent = nullptr);
    // Leaving out align resets an earlier alignment to centred.
    void setCaption(const QString& caption, Qt::Alignment align = Qt::AlignCenter);
    QString caption() const { return caption_; }
    Qt::Alignment captionAlignment() const { return align_; }
    void setPicture(const QPixmap& picture);
    QSize sizeHint() const override;

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString caption_;
    Qt::Alignment align_ = Qt::AlignCenter;
    // While this is null, paintEvent draws the gradient.
    QPixmap picture_;
};

} // namespace tilvaro::ui
