#pragma once
// The sidebar: the calendar list under its head bar, a splitter, and the mini
// calendar; beside it, in the window's body, the splitter that sizes it. The
// sidebar keeps its sizes within their limits and in the settings, and goes
// to the side the settings name.
#include "core/settings/Settings.h"

#include <QWidget>

namespace tilvaro::ui {

class CalendarList;
class HeadBar;
class MiniCalendarPanel;
class SkinSplitter;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 100;
    static constexpr int kMaxWidth = 300;
    /// The calendar list keeps this much height when the mini calendar grows.
    static constexpr int kListMinHeight = 130;

    /// `body` is the widget with the horizontal layout the sidebar and its
    /// splitter stand in.
    Sidebar(Settings& settings, QWidget* body);

    CalendarList* calendarList() const { return list_; }
    MiniCalendarPanel* miniCalendar() const { return mini_; }
    SkinSplitter* splitter() const { return outerSplitter_; }

    /// Puts the sidebar and its splitter at the start or the end of the body
    /// (bNavPanelLeft) and shows them.
    void place();
    /// Shows or hides the sidebar and its splitter (bShowSlideBar is the caller's).
    void setShown(bool shown);
    void setWidth(int width);
    void setMiniCalendarHeight(int height);
    /// Sets the height and keeps it in panel_MiniCalHeigh.
    void storeMiniCalendarHeight(int height);
    /// The splitter and head bar pictures of the skin.
    void setPictures(const QPixmap& verticalSplitter, const QPixmap& horizontalSplitter,
                     const QPixmap& headBar);

signals:
    /// The calendar list's head bar was pressed.
    void hideRequested();

private:
    Settings& settings_;
    HeadBar* listHeadBar_;
    CalendarList* list_;
    SkinSplitter* innerSplitter_;
    MiniCalendarPanel* mini_;
    SkinSplitter* outerSplitter_;
    int dragStartSize_ = 0;
};

} // namespace tilvaro::ui
