// Holds a key the way another program would: a grab of the keysym with the
// given modifier mask on the root window, for every state of the locks, kept
// until the process is ended. The whole-process tests start it to take a hot
// key away from the program. Prints "held" once the grab is in place.
//
//   tilvaro_key_holder KEYSYM-HEX MODIFIER-MASK
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: tilvaro_key_holder KEYSYM-HEX MODIFIER-MASK\n");
        return 2;
    }
    const auto keysym = static_cast<xcb_keysym_t>(std::strtoul(argv[1], nullptr, 16));
    const auto modifiers = static_cast<uint16_t>(std::strtoul(argv[2], nullptr, 0));
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tilvaro_key_holder: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "tilvaro_key_holder: no key for keysym %s\n", argv[1]);
        return 1;
    }
    // Lock and Mod2 (NumLock on common maps) in every combination.
    const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
    for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k) {
        for (uint16_t lock : locks) {
            xcb_void_cookie_t cookie =
                xcb_grab_key_checked(c, 1, root, static_cast<uint16_t>(modifiers | lock), *k,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* e = xcb_request_check(c, cookie)) {
                std::fprintf(stderr, "tilvaro_key_holder: grab refused (error %d)\n", e->error_code);
                std::free(e);
                return 1;
            }
        }
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);
    std::printf("held\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c))
        std::free(e);
    xcb_disconnect(c);
    return 0;
}
