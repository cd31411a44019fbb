#include "platform/qt/DesktopPinning.h"

#include <QGuiApplication>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace tilvaro::platform {

namespace {

// _NET_WM_STATE actions (EWMH).
constexpr uint32_t kRemove = 0;
constexpr uint32_t kAdd = 1;
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

class X11DesktopPinning final : public DesktopPinning {
public:
    bool applyMode(QWindow* window, int mode) override
    {
        if (!window || mode < 0 || mode > 2)
            return false;
        // Qt keeps above and below in step with the window's flags whenever
        // it changes them (mouse-through is one of them): the flags say so
        // too, or the next flag change would undo the mode.
        window->setFlag(Qt::WindowStaysOnTopHint, mode == 2);
        window->setFlag(Qt::WindowStaysOnBottomHint, mode == 0);
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
        const bool desktop = mode == 0;
        setState(c, w, desktop ? kAdd : kRemove, atom(c, "_NET_WM_STATE_BELOW"),
                 atom(c, "_NET_WM_STATE_STICKY"));
        setState(c, w, mode == 2 ? kAdd : kRemove, atom(c, "_NET_WM_STATE_ABOVE"), XCB_ATOM_NONE);
        setState(c, w, kAdd, atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER"));
        if (desktop)
            setDesktop(c, w, kAllDesktops);
        else if (windowDesktop(c, w) == kAllDesktops)
            // Taken off the desktop, the widget is no longer on every
            // workspace: it stays on the one the user is looking at.
            setDesktop(c, w, currentDesktop(c, root(c, w)));
        if (mode == 2)
            xcbRaise(c, w);
        else if (desktop)
            xcbLower(c, w);
        xcb_flush(c);
        return true;
    }

    void setMouseThrough(QWindow* window, bool on) override
    {
        if (!window)
            return;
        // Setting the empty input region again makes the window manager,
        // which may have framed the window since, see it once more.
        if (on && window->flags().testFlag(Qt::WindowTransparentForInput))
            window->setFlag(Qt::WindowTransparentForInput, false);
        window->setFlag(Qt::WindowTransparentForInput, on);
    }

private:
    static xcb_connection_t* connection()
    {
        // Null when the program runs on another platform than X11 or has no QGuiApplication.
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->connection() : nullptr;
    }

    static xcb_atom_t atom(xcb_connection_t* c, const char* name)
    {
        // The 0 asks the server to create the atom if no one has used the name yet. A failed reply
        // gives XCB_ATOM_NONE, which setState skips in its list.
        const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    static xcb_window_t root(xcb_connection_t* c, xcb_window_t w)
    {
        // With several screens each has its own root, so the window is asked for its own; the
        // first screen's root stands in when the query fails.
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        xcb_window_t r = tree ? tree->root : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        std::free(tree);
        return r;
    }

    static bool mapped(xcb_connection_t* c, xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        // A window that is mapped but hidden by an unmapped parent counts as mapped too. A failed
        // query counts as unmapped.
        const bool viewable = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(a);
        return viewable;
    }

    static void clientMessage(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type,
                              std::array<uint32_t, 5> data)
    {
        xcb_client_message_event_t ev;
        // The whole event goes over the wire, so fields not set below must not carry leftover
        // stack bytes.
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = type;
        for (size_t i = 0; i < data.size(); ++i)
            ev.data.data32[i] = data[i];
        // EWMH requests go to the root window with these two masks, because that is where a window
        // manager listens.
        xcb_send_event(c, 0, root(c, w),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }

    // The window manager reads the property when it takes the window on and
    // takes requests by message afterwards. Right after showing, the window
    // may be on its way between the two: both are sent, so whichever the
    // window manager sees decides, and both say the same.
    static void setState(xcb_connection_t* c, xcb_window_t w, uint32_t action, xcb_atom_t a1, xcb_atom_t a2)
    {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE");
        std::vector<xcb_atom_t> atoms;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
            atoms.assign(v, v + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        for (xcb_atom_t a : {a1, a2}) {
            if (a == XCB_ATOM_NONE)
                continue;
            // Erased before it is added, so adding a state twice leaves it in the list once.
            // States not named in the call are kept.
            std::erase(atoms, a);
            if (action == kAdd)
                atoms.push_back(a);
        }
        // After mapping, the property is the window manager's to maintain, so only the message
        // goes out then.
        if (!mapped(c, w))
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                                static_cast<uint32_t>(atoms.size()), atoms.data());
        // One message can change two states at once; the 1 marks the sender as a normal
        // application.
        clientMessage(c, w, state, {action, a1, a2, 1, 0});
    }

    static std::optional<uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, const char* name)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, atom(c, name), XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<uint32_t> value;
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_CARDINAL &&
            xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    /// The workspace the window manager (or, before it took the window on,
    /// the program) put the window on; none when neither said.
    static std::optional<uint32_t> windowDesktop(xcb_connection_t* c, xcb_window_t w)
    {
        return cardinal(c, w, "_NET_WM_DESKTOP");
    }

    static uint32_t currentDesktop(xcb_connection_t* c, xcb_window_t rootWindow)
    {
        return cardinal(c, rootWindow, "_NET_CURRENT_DESKTOP").value_or(0);
    }

    static void setDesktop(xcb_connection_t* c, xcb_window_t w, uint32_t desktop)
    {
        // Works like setState: property while unmapped, message in either case.
        const xcb_atom_t a = atom(c, "_NET_WM_DESKTOP");
        if (!mapped(c, w))
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a, XCB_ATOM_CARDINAL, 32, 1, &desktop);
        clientMessage(c, w, a, {desktop, 1, 0, 0, 0});
    }

    static void restack(xcb_connection_t* c, xcb_window_t w, uint32_t mode)
    {
        const uint32_t values[] = {mode};
        // With no sibling given, the window moves to the top or the bottom of the whole stack.
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    static void xcbRaise(xcb_connection_t* c, xcb_window_t w) { restack(c, w, XCB_STACK_MODE_ABOVE); }
    static void xcbLower(xcb_connection_t* c, xcb_window_t w) { restack(c, w, XCB_STACK_MODE_BELOW); }
};

} // namespace

// Needs no X connection yet; each applyMode call looks for one itself.
std::unique_ptr<DesktopPinning> MakeX11DesktopPinning()
{
    return std::make_unique<X11DesktopPinning>();
}

} // namespace tilvaro::platform
