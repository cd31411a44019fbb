/*
 * Stacks the calendar list over the mini calendar and lets two splitters resize them, writing
 * accepted sizes to the settings. The outer splitter is a child of the body, not of the sidebar,
 * so place(), setShown() and the drag code have to treat the two as a pair. Both drags share
 * dragStartSize_, which holds a width for the outer splitter and a height for the inner one and is
 * set afresh when a drag starts.
 */
#include "ui/mainwindow/Sidebar.h"

#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MiniCalendarPanel.h"
#include "ui/widgets/skin/HeadBar.h"
#include "ui/widgets/skin/SkinSplitter.h"

#include <QBoxLayout>

#include <algorithm>

namespace tilvaro::ui {

// Keeps a reference to the settings, which must outlive the sidebar. Nothing is put into the
// body's layout here; place() does that.
Sidebar::Sidebar(Settings& settings, QWidget* body) : QWidget(body), settings_(settings)
{
    setObjectName(QStringLiteral("panel_left"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* listPanel = new QWidget(this);
    listPanel->setObjectName(QStringLiteral("panel_listcal"));
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listHeadBar_ = new HeadBar(QStringLiteral("Calendar"), listPanel);
    listHeadBar_->setObjectName(QStringLiteral("img_left_heardbar"));
    listHeadBar_->setCaption(QStringLiteral("Calendar"), Qt::AlignLeft);
    list_ = new CalendarList(listPanel);
    listLayout->addWidget(listHeadBar_);
    listLayout->addWidget(list_, 1);
    innerSplitter_ = new SkinSplitter(Qt::Horizontal, this);
    innerSplitter_->setObjectName(QStringLiteral("img_leftcenter_splter"));
    innerSplitter_->setThickness(6);
    mini_ = new MiniCalendarPanel(this);
    layout->addWidget(listPanel, 1);
    layout->addWidget(innerSplitter_);
    layout->addWidget(mini_);

    outerSplitter_ = new SkinSplitter(Qt::Vertical, body);
    outerSplitter_->setObjectName(QStringLiteral("img_splter_left"));

    connect(listHeadBar_, &HeadBar::pressed, this, &Sidebar::hideRequested);
    // The sidebar is 100 to 300 pixels wide; each accepted width is stored.
    connect(outerSplitter_, &SkinSplitter::dragStarted, this, [this] { dragStartSize_ = width(); });
    connect(outerSplitter_, &SkinSplitter::dragged, this, [this](int dx, int) {
        // On the left side a move to the right widens the sidebar, on the right side it narrows
        // it. From 200, a dx of 30 gives 230 or 170.
        const int w = dragStartSize_ + (settings_.bNavPanelLeft ? dx : -dx);
        if (w < kMinWidth || w > kMaxWidth)
            return;
        setWidth(w);
        settings_.panel_SlideBarWidth = w;
    });
    // Dragging up enlarges the mini calendar; the list keeps its minimum.
    connect(innerSplitter_, &SkinSplitter::dragStarted, this, [this] { dragStartSize_ = mini_->height(); });
    connect(innerSplitter_, &SkinSplitter::dragged, this, [this](int, int dy) {
        // A dy of -20 turns 150 into 170. A height outside the limits is ignored, so the last
        // accepted one stays.
        const int h = dragStartSize_ - dy;
        if (h < 1 || h > height() - kListMinHeight)
            return;
        storeMiniCalendarHeight(h);
    });
    connect(innerSplitter_, &SkinSplitter::doubleClicked, this, [this] { storeMiniCalendarHeight(200); });
}

// Can be called again whenever the side setting changes. It ends by showing both widgets, so a
// sidebar meant to be hidden needs setShown(false) afterwards.
void Sidebar::place()
{
    // The cast is unchecked: the body must already have a box layout.
    auto* bodyLayout = static_cast<QBoxLayout*>(parentWidget()->layout());
    hide();
    outerSplitter_->hide();
    // On the first call neither widget is in the layout yet, and removing them then does nothing.
    bodyLayout->removeWidget(this);
    bodyLayout->removeWidget(outerSplitter_);
    if (settings_.bNavPanelLeft) {
        bodyLayout->insertWidget(0, this);
        bodyLayout->insertWidget(1, outerSplitter_);
    } else {
        // The splitter goes in first here, so that it again lies between the sidebar and the
        // centre.
        bodyLayout->addWidget(outerSplitter_);
        bodyLayout->addWidget(this);
    }
    show();
    outerSplitter_->show();
}

void Sidebar::setShown(bool shown)
{
    setVisible(shown);
    outerSplitter_->setVisible(shown);
}

// Only applies the width; the drag handler is what stores it.
void Sidebar::setWidth(int width)
{
    setFixedWidth(width);
    mini_->placeButtons();
}

void Sidebar::setMiniCalendarHeight(int height)
{
    // Raises zero or negative heights to 1, so the panel never gets an empty height.
    mini_->setFixedHeight(std::max(1, height));
    mini_->placeButtons();
}

void Sidebar::storeMiniCalendarHeight(int height)
{
    setMiniCalendarHeight(height);
    settings_.panel_MiniCalHeigh = height;
}

void Sidebar::setPictures(const QPixmap& verticalSplitter, const QPixmap& horizontalSplitter,
                          const QPixmap& headBar)
{
    outerSplitter_->setPicture(verticalSplitter);
    innerSplitter_->setPicture(horizontalSplitter);
    listHeadBar_->setPicture(headBar);
    mini_->setHeadBarPicture(headBar);
}

} // namespace tilvaro::ui
