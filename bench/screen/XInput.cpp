/*
 * Sends keys and clicks through the X test extension and finds windows by title. Open must succeed
 * before the rest is of use, as the other methods work on its connection. Key turns a name into
 * symbols, then key codes, then press and release events, and Type is Key repeated for each
 * character. The window methods share one recursive search from the root window, and the error
 * handler set in Open covers a window that vanishes while they work on it.
 */
#include "bench/screen/XInput.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string_view>
#include <vector>

namespace OnScreen {

namespace {

// "ctrl+n" gives "ctrl" and "n", in the order in which Key presses them.
std::vector<std::string> SplitPlus(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A lone "+" is the key itself.
    if (name == "+") return {name};
    // The bound includes the end, so a name ending in '+' yields an empty last part; that has no
    // symbol, and Key then refuses the name.
    while (start <= name.size()) {
        const std::size_t plus = name.find('+', start);
        parts.push_back(name.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return parts;
}

// X names a letter or digit by the character itself, but punctuation by a word such as "comma", so
// those characters are mapped by hand before the lookup by name. Another punctuation character
// that is to be typed needs its own line here.
KeySym SymbolOf(const std::string& part)
{
    if (part == "ctrl") return XK_Control_L;
    if (part == "alt") return XK_Alt_L;
    if (part == "shift") return XK_Shift_L;
    if (part.size() == 1) {
        const char c = part[0];
        if (c == ' ') return XK_space;
        if (c == ',') return XK_comma;
        if (c == '.') return XK_period;
        if (c == '-') return XK_minus;
        if (c == '$') return XK_dollar;
        if (c == '/') return XK_slash;
        if (c == '_') return XK_underscore;
    }
    return XStringToKeysym(part.c_str());
}

// Xlib's own handler ends the process on any error; a window that went
// away between finding and focusing it is not worth that.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Finds the shown window named `title` below `window`, depth first.
Window FindNamed(Display* display, Window window, const std::string& title, bool whole)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = whole ? std::string_view(name) == title : std::string_view(name).find(title) != std::string_view::npos;
        XFree(name);
        XWindowAttributes attributes{};
        // A title match that is not viewable is passed over, and the search goes on among its
        // children.
        if (match && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The query also fails when the window has gone since its parent listed it; that counts as no
    // match, and the search goes on with its siblings.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = FindNamed(display, children[i], title, whole);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

XInput::~XInput()
{
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool XInput::Open(const std::string& display)
{
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) return false;
    // Xlib keeps one error handler for the whole process, so this also applies to any other
    // display connection in it.
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
}

bool XInput::Key(const std::string& name)
{
    if (display_ == nullptr) return false;
    std::vector<KeyCode> codes;
    // All parts are resolved before the first event goes out, so an unknown name returns false
    // without leaving a modifier held down.
    for (const std::string& part : SplitPlus(name)) {
        const KeySym symbol = SymbolOf(part);
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
        if (code == 0) return false;
        codes.push_back(code);
    }
    // A character reached with Shift on this keyboard gets it.
    const bool shifted = codes.size() == 1 && SplitPlus(name)[0].size() == 1 &&
                         XkbKeycodeToKeysym(display_, codes[0], 0, 0) != SymbolOf(SplitPlus(name)[0]);
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    // On a US keyboard '$' shares a key with '4', and the key's unshifted symbol is '4', so Shift
    // is wrapped around the press; '4' itself matches and goes out alone. Names with several parts
    // never get this extra Shift.
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    for (KeyCode code : codes) XTestFakeKeyEvent(display_, code, True, CurrentTime);
    // Released in reverse, as a hand does it: ctrl down, n down, n up, ctrl up.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) XTestFakeKeyEvent(display_, *code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
    return true;
}

// Stops at the first character that has no key; those before it have been typed by then.
bool XInput::Type(const std::string& text)
{
    for (char c : text)
        if (!Key(std::string(1, c))) return false;
    return true;
}

bool XInput::Click(int x, int y)
{
    if (display_ == nullptr) return false;
    // Screen -1 stands for the screen the pointer is on. The move must precede the press, because
    // a button event carries no position of its own.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    return true;
}

bool XInput::HasWindowTitled(const std::string& title)
{
    return display_ != nullptr && FindNamed(display_, DefaultRootWindow(display_), title, true) != 0;
}

std::optional<XInput::ShownWindow> XInput::WindowTitled(const std::string& title)
{
    if (display_ == nullptr) return std::nullopt;
    const Window window = FindNamed(display_, DefaultRootWindow(display_), title, true);
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The x and y among the attributes are relative to the parent window, so the window's own
    // corner (0, 0) is translated to the root to get its place on the screen.
    if (XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return ShownWindow{window, {x, y, attributes.width, attributes.height}};
}

bool XInput::FocusWindowNamed(const std::string& title, bool whole)
{
    if (display_ == nullptr) return false;
    const Window window = FindNamed(display_, DefaultRootWindow(display_), title, whole);
    if (window == 0) return false;
    XRaiseWindow(display_, window);
    // X refuses the focus to a window that is not viewable, which is why FindNamed returns only
    // viewable ones.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    return true;
}

}  // namespace OnScreen
