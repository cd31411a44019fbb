#pragma once
// The hot-key box of the options dialog: one key combination, taken from the
// key pressed with its modifiers and kept as the settings' hot key value.
// Tab, Shift+Tab, Enter and Escape still move the focus and answer the
// dialog, so the box can be left from the keyboard; Backspace or Delete
// alone empty it (no hot key).
#include <QLineEdit>

class QKeyEvent;

namespace tilvaro::ui {

/// The hot key value (core/tray/HotKeyCodes.h) of a key with its modifiers;
/// 0 for a key the hot keys cannot name (a modifier alone among them).
int HotKeyValueOf(int qtKey, Qt::KeyboardModifiers modifiers);

class HotKeyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit HotKeyBox(QWidget* parent = nullptr);

    int value() const { return value_; }
    /// Shows the value as the menus name it ("Ctrl+F8"); "None" for 0.
    void setValue(int value);

signals:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    int value_ = 0;
};

} // namespace tilvaro::ui
