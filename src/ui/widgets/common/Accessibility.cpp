#include "ui/widgets/common/Accessibility.h"

#include "ui/widgets/common/ImageButton.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>

namespace tilvaro::ui {

namespace {

QString plainText(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// A picture button reads as a push button: named by what the user was given
// to tell it by (its own accessible name, else its hint, else the caption it
// draws without a picture), and pressed by the button's one action.
class AccessibleImageButton : public QAccessibleWidget {
public:
    explicit AccessibleImageButton(ImageButton* button) : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        const ImageButton* b = button();
        switch (t) {
        case QAccessible::Name: {
            if (!b->accessibleName().isEmpty())
                return b->accessibleName();
            const QString hint = plainText(b->toolTip()).trimmed();
            return hint.isEmpty() ? b->fallbackText() : hint;
        }
        case QAccessible::Description:
            if (!b->accessibleDescription().isEmpty())
                return b->accessibleDescription();
            return {};
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown() || button()->pressed();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        // Later, as Qt's own buttons do: a click that opens a modal dialog
        // would hold the screen reader's call until the dialog closed.
        if (action == pressAction())
            QMetaObject::invokeMethod(button(), &ImageButton::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ImageButton* button() const { return static_cast<ImageButton*>(widget()); }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("tilvaro::ui::ImageButton"))
        return new AccessibleImageButton(static_cast<ImageButton*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

void KeepAccessibleFocus(const QAbstractItemView* moved)
{
    if (!QAccessible::isActive() || !moved || moved->hasFocus())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QAccessibleEvent event(focus, QAccessible::Focus);
    // A table's focus is its current cell, counted as Qt counts it: one
    // header row and one header column before the model's cells.
    if (const auto* table = qobject_cast<const QTableView*>(focus)) {
        const QModelIndex current = table->currentIndex();
        if (current.isValid())
            event.setChild((current.row() + 1) * (table->model()->columnCount() + 1) + current.column() + 1);
    }
    QAccessible::updateAccessibility(&event);
}

void MakeToolBarTabReachable(QToolBar* bar)
{
    // Tab passes over a hidden one (the bar's extension button while
    // everything fits), so all of them can take the focus.
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        b->setFocusPolicy(Qt::TabFocus);
    // The style's own sign of the focus is a faint tint, hard to tell from a
    // ticked button's: a frame says where the keyboard is.
    bar->setStyleSheet(
        QStringLiteral("QToolButton:focus { border: 2px solid #1F5FB5; border-radius: 3px; }"));
}

} // namespace tilvaro::ui
