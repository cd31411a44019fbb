#pragma once
// The todo editor's completion bar (pb1): shows the percentage, and a press
// of the left button and a drag over it select a percentage.
#include <QWidget>

namespace tilvaro::ui {

class TodoCompletionBar : public QWidget {
    Q_OBJECT
public:
    explicit TodoCompletionBar(QWidget* parent = nullptr);

    int percent() const { return percent_; }
    /// Sets the bar without telling that the user chose it.
    void setPercent(int percent);
    bool dragging() const { return dragging_; }

    QSize sizeHint() const override { return {206, 18}; }

signals:
    /// The user pressed or dragged to this percentage.
    void percentChosen(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void choose(int x);

    int percent_ = 0;
    bool dragging_ = false;
};

} // namespace tilvaro::ui
