#include "ui/options/HotKeyBox.h"

#include "core/tray/HotKeyCodes.h"

#include <QEvent>
#include <QKeyEvent>

namespace tilvaro::ui {

namespace {

// The keys of HotKeyCodes' table that are neither letters, digits nor
// function keys, by Qt key.
struct KeyPair {
    int qt;
    int vk;
};
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},          {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},      {Qt::Key_Pause, 0x13},        {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},       {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},         {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},        {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},       {Qt::Key_Delete, 0x2E},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},      {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},      {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},  {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
};

// The keypad's keys that the table names apart from the main keyboard's.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},   {Qt::Key_Minus, 0x6D},
    {Qt::Key_Delete, 0x6E},   {Qt::Key_Period, 0x6E}, {Qt::Key_Slash, 0x6F},
};

int virtualKeyOf(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        for (const KeyPair& k : kKeypad)
            if (k.qt == key)
                return k.vk;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the virtual keys of digits and letters are their characters
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}

} // namespace

int HotKeyValueOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const int vk = virtualKeyOf(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (vk == 0)
        return 0;
    int value = vk;
    if (modifiers.testFlag(Qt::ShiftModifier))
        value |= kHotKeyShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        value |= kHotKeyCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        value |= kHotKeyAlt;
    // The settings keep a 16-bit shortcut word: the Windows key has no bit
    // in it, so a combination with it is not taken.
    if (modifiers.testFlag(Qt::MetaModifier))
        return 0;
    return HotKeyToX(value) ? value : 0;
}

HotKeyBox::HotKeyBox(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    // Read-only line edits hide their cursor; the box still takes the keys.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setValue(0);
}

void HotKeyBox::setValue(int value)
{
    const std::string text = HotKeyText(value);
    value_ = text.empty() ? 0 : value;
    setText(text.empty() ? QStringLiteral("None") : QString::fromStdString(text));
}

bool HotKeyBox::event(QEvent* event)
{
    // Shortcuts of the dialog (its buttons' mnemonics) must not take a
    // combination meant for the box.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool passes =
            mods == Qt::NoModifier && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
                                       key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab);
        if (!passes) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void HotKeyBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const Qt::KeyboardModifiers plain = mods & ~Qt::KeypadModifier;
    if (plain == Qt::NoModifier || plain == Qt::ShiftModifier) {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            event->ignore(); // focus moves on; the dialog answers Enter and Escape
            QWidget::keyPressEvent(event);
            return;
        }
    }
    if (plain == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        setValue(0);
        emit valueChanged(0);
        return;
    }
    const int v = HotKeyValueOf(key, mods);
    if (v != 0 && v != value_) {
        setValue(v);
        emit valueChanged(v);
    }
    event->accept();
}

} // namespace tilvaro::ui
