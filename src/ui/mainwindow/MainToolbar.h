#pragma once
// The toolbar: the skin's stretched background with the panel buttons, the
// previous/next buttons, the system menu button and the search bar placed on
// it where the skin says.
#include "ui/mainwindow/MainSkinLayout.h"
#include "ui/session/PanelKind.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

namespace tilvaro::ui {

class ImageButton;

class MainToolbar : public QWidget {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    /// Positions from the skin; the pictures come with loadPictures().
    void applyLayout(const MainSkinLayout& layout);
    /// The background picture (none: the plain bar of 44 pixels).
    void setBackground(const QPixmap& picture, bool stretch, int height);
    /// The buttons' state pictures from a skin folder. Stops at the first
    /// missing one and returns its path; empty when all were there.
    QString loadButtonPictures(const QString& skinFolder);
    void loadSearchPictures(const QString& skinFolder);
    /// Puts the background under everything and the search bar at its edge.
    void arrange();

    /// Panel 1, 2 or 3 shows its button pressed and the hints that fit it.
    void showPanel(PanelKind kind);
    /// The looks of an inactive application: the buttons drawn disabled (they still work).
    void setActiveLooks(bool active);

    /// The search box and its button.
    QLineEdit* searchBox() const { return searchEdit_; }
    ImageButton* searchButton() const { return searchButton_; }
    /// The keyword as the box holds it: empty while the hint shows.
    QString searchText() const;
    void setSearchText(const QString& text);
    /// An empty box shows the hint again in silver, the bar drawn unpressed
    /// (when the box loses the focus and when the window is deactivated).
    void restoreSearchHint();
    /// The bar's background drawn pressed (while the box has the focus) or not.
    void setSearchPressed(bool pressed);

signals:
    void panelRequested(tilvaro::ui::PanelKind kind);
    void previousRequested();
    void nextRequested();
    /// The system menu's button, with the point under it where the menu opens.
    void systemMenuRequested(const QPoint& globalPos);
    /// Enter in the search box or the search button.
    void searchRequested();
    /// A mouse press in the search box (the balloon pointing at it goes).
    void searchBoxPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ImageButton* button(ToolbarButton b) const { return buttons_[static_cast<size_t>(b)]; }

    QLabel* background_;
    std::array<ImageButton*, kToolbarButtonCount> buttons_{};
    QLabel* searchBackground_;
    QLineEdit* searchEdit_;
    ImageButton* searchButton_;
    SearchBarPlace search_;
    QPixmap searchUp_;
    QPixmap searchDown_;
};

} // namespace tilvaro::ui
