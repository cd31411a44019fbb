#pragma once
// Hot keys on X: a passive grab of the key on the root window, once for each
// state of NumLock and CapsLock so the locks do not matter. Presses arrive on
// Qt's own X connection and are picked out by a native event filter. A new
// keyboard map (another layout, xmodmap) moves keys to other keycodes, so the
// grabs are made again when the server says the map changed.
#include "platform/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace tilvaro::platform {

class XcbGlobalHotKeys final : public QObject, public GlobalHotKeys, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    /// Uses the application's X connection; unavailable when the program does
    /// not run on X.
    explicit XcbGlobalHotKeys(QObject* parent = nullptr);
    ~XcbGlobalHotKeys() override;

    bool available() const override { return connection_ != nullptr; }
    bool grab(int value) override;
    void release(int value) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        int value;
        std::uint16_t modifiers;
        std::vector<std::uint8_t> keycodes;
    };
    std::vector<std::uint8_t> keycodesOf(std::uint32_t keysym) const;
    std::uint16_t numLockMask() const;
    void ungrab(const Grab& g);
    std::vector<std::uint16_t> lockCombinations() const;
    void grabAgainAfterRemap();

    xcb_connection_t* connection_ = nullptr;
    std::vector<std::uint32_t> roots_;
    std::uint16_t numLock_ = 0;
    std::vector<Grab> grabs_;
};

} // namespace tilvaro::platform
