#include "platform/qt/XcbGlobalHotKeys.h"

#include "core/tray/HotKeyCodes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace tilvaro::platform {

namespace {

constexpr std::uint32_t kNumLockKeysym = 0xff7f; // XK_Num_Lock
// The modifiers a hot key is made of; every other state bit (the locks, the
// mouse buttons, a level-shift modifier) is ignored when a press is matched.
constexpr std::uint16_t kHotKeyModifiers = kXShiftMask | kXControlMask | kXMod1Mask | kXMod4Mask;

// xcb allocates replies and errors with malloc, so they have to go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

XcbGlobalHotKeys::XcbGlobalHotKeys(QObject* parent) : QObject(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    connection_ = x11->connection();
    // Each X screen has its own root window, and a grab on one does not cover the others.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_)); it.rem; xcb_screen_next(&it))
        roots_.push_back(it.data->root);
    // Read once, before any grab, so that ungrab later builds exactly the masks grab used.
    numLock_ = numLockMask();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbGlobalHotKeys::~XcbGlobalHotKeys()
{
    if (!connection_)
        return;
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& g : grabs_)
        ungrab(g);
    xcb_flush(connection_);
}

std::vector<std::uint8_t> XcbGlobalHotKeys::keycodesOf(std::uint32_t keysym) const
{
    std::vector<std::uint8_t> codes;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    if (!symbols)
        return codes;
    // One keysym can sit on several physical keys. The list ends with XCB_NO_SYMBOL and belongs to
    // the caller.
    if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym)) {
        for (xcb_keycode_t* k = found; *k != XCB_NO_SYMBOL; ++k)
            codes.push_back(*k);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    return codes;
}

std::uint16_t XcbGlobalHotKeys::numLockMask() const
{
    const std::vector<std::uint8_t> numLockCodes = keycodesOf(kNumLockKeysym);
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (map) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        // The map is eight rows of perModifier keycodes, in the order Shift, Lock, Control, Mod1
        // to Mod5. With 4 per row, NumLock's keycode at index 16 is in row 4, giving 1 << 4 = 16,
        // which is Mod2. Unused places hold 0 and must not match.
        for (int mod = 0; mod < 8; ++mod) {
            for (int i = 0; i < perModifier; ++i) {
                for (std::uint8_t nl : numLockCodes) {
                    if (codes[mod * perModifier + i] == nl && nl != 0)
                        return static_cast<std::uint16_t>(1u << mod);
                }
            }
        }
    }
    return XCB_MOD_MASK_2; // where NumLock sits on nearly every keyboard map
}

std::vector<std::uint16_t> XcbGlobalHotKeys::lockCombinations() const
{
    // A passive grab fires only on the exact modifier state, so a key needs one grab for each of
    // these four states.
    return {0, kXLockMask, numLock_, static_cast<std::uint16_t>(kXLockMask | numLock_)};
}

bool XcbGlobalHotKeys::grab(int value)
{
    if (!connection_)
        return false;
    const auto key = HotKeyToX(value);
    if (!key)
        return false;
    // Each value appears in grabs_ at most once, which lets release stop at the first match.
    for (const Grab& g : grabs_) {
        if (g.value == value)
            return false;
    }
    Grab g{value, key->modifiers, keycodesOf(key->keysym)};
    if (g.keycodes.empty())
        return false; // the keyboard map has no such key
    // All requests first, then their checks: one round trip, not one each.
    std::vector<xcb_void_cookie_t> cookies;
    // On one screen a key with one keycode makes 4 requests, a key with two keycodes 8.
    for (std::uint32_t root : roots_) {
        for (std::uint8_t code : g.keycodes) {
            for (std::uint16_t locks : lockCombinations()) {
                cookies.push_back(xcb_grab_key_checked(connection_, 1, root,
                                                       static_cast<std::uint16_t>(g.modifiers | locks), code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    bool ok = true;
    // The loop goes on after a failure so that every request's result is collected.
    for (xcb_void_cookie_t c : cookies) {
        // BadAccess: another program holds one of the combinations.
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(connection_, c)})
            ok = false;
    }
    // A key is held in all its combinations or in none; otherwise it would work only with certain
    // locks on.
    if (!ok) {
        // Ungrabbing touches only this program's grabs; the other program
        // keeps its key.
        ungrab(g);
        xcb_flush(connection_);
        return false;
    }
    grabs_.push_back(std::move(g));
    return true;
}

// Only queues the requests; the callers flush.
void XcbGlobalHotKeys::ungrab(const Grab& g)
{
    for (std::uint32_t root : roots_) {
        for (std::uint8_t code : g.keycodes) {
            for (std::uint16_t locks : lockCombinations())
                xcb_ungrab_key(connection_, code, root, static_cast<std::uint16_t>(g.modifiers | locks));
        }
    }
}

void XcbGlobalHotKeys::release(int value)
{
    // Returns right after the erase, which has invalidated the iterator.
    for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
        if (it->value == value) {
            ungrab(*it);
            xcb_flush(connection_);
            grabs_.erase(it);
            return;
        }
    }
}

void XcbGlobalHotKeys::grabAgainAfterRemap()
{
    // The old grabs go with the old NumLock bit; the new ones are looked up
    // in the new map. A key another program took in between stays its own.
    std::vector<Grab> old = std::move(grabs_);
    grabs_.clear();
    for (const Grab& g : old)
        ungrab(g);
    numLock_ = numLockMask();
    for (const Grab& g : old)
        grab(g.value);
    xcb_flush(connection_);
}

bool XcbGlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    (void)result;
    if (eventType != "xcb_generic_event_t" || grabs_.empty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER)
            grabAgainAfterRemap();
        return false; // Qt reads the new map too
    }
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    bool onRoot = false;
    for (std::uint32_t root : roots_)
        onRoot = onRoot || press->event == root;
    if (!onRoot)
        return false;
    const std::uint16_t mods = press->state & kHotKeyModifiers;
    for (const Grab& g : grabs_) {
        if (g.modifiers != mods)
            continue;
        for (std::uint8_t code : g.keycodes) {
            if (code == press->detail) {
                // Handled after the event's dispatch: what a key opens may
                // run a loop of its own, which must not nest inside Qt's
                // reading of the X connection.
                const int value = g.value;
                QMetaObject::invokeMethod(
                    this,
                    [this, value] {
                        if (pressed)
                            pressed(value);
                    },
                    Qt::QueuedConnection);
                return true;
            }
        }
    }
    return false;
}

} // namespace tilvaro::platform
