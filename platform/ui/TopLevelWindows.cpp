#include "platform/ui/TopLevelWindows.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <memory>

namespace platform::ui {

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

// A property of a window read whole, bounded: the list of managed windows
// and a title are small, a hostile client's property is cut.
constexpr long kMaxPropertyLongs = 16384;

XData ReadProperty(Display* display, ::Window window, Atom property, Atom type, int format, unsigned long& count)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (XGetWindowProperty(display, window, property, 0, kMaxPropertyLongs, False, type, &actualType, &actualFormat,
                           &count, &after, &data) != Success)
        return {};
    XData owned(data);
    if (actualType != type || actualFormat != format) {
        count = 0;
        return {};
    }
    return owned;
}

std::string WindowTitle(Display* display, ::Window window)
{
    unsigned long count = 0;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XData name = ReadProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, count))
        return std::string(reinterpret_cast<const char*>(name.get()), count);
    char* legacy = nullptr;
    if (XFetchName(display, window, &legacy) != 0 && legacy != nullptr) {
        std::string title(legacy);
        XFree(legacy);
        return title;
    }
    return {};
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;  // a window that closes while it is read is simply skipped
}

class XWindows final : public ITopLevelWindows {
public:
    std::vector<TopLevelWindow> List() override
    {
        DisplayPtr display = Open();
        if (!display) return {};
        XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
        std::vector<::Window> windows = Managed(display.get());
        std::vector<TopLevelWindow> out;
        out.reserve(windows.size());
        for (::Window window : windows)
            out.push_back({window, WindowTitle(display.get(), window)});
        XSync(display.get(), False);
        XSetErrorHandler(previous);
        return out;
    }

    bool Activate(unsigned long id) override
    {
        DisplayPtr display = Open();
        if (!display || id == 0) return false;
        XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
        Display* d = display.get();
        const ::Window root = DefaultRootWindow(d);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // a pager's request: honoured without a user time
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XMapRaised(d, id);
        XSync(d, False);
        XSetErrorHandler(previous);
        return true;
    }

private:
    static DisplayPtr Open()
    {
        if (qGuiApp == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
        return DisplayPtr(XOpenDisplay(nullptr));
    }

    // The window manager's list of managed windows; without one, the root's
    // mapped children.
    static std::vector<::Window> Managed(Display* display)
    {
        const ::Window root = DefaultRootWindow(display);
        unsigned long count = 0;
        if (XData list = ReadProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                                      count)) {
            const auto* ids = reinterpret_cast<const ::Window*>(list.get());
            return std::vector<::Window>(ids, ids + count);
        }
        ::Window rootOut = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        std::vector<::Window> out;
        if (XQueryTree(display, root, &rootOut, &parent, &children, &childCount) == 0) return out;
        for (unsigned int i = 0; i < childCount; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                !attributes.override_redirect)
                out.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return out;
    }
};

}  // namespace

ITopLevelWindows& XTopLevelWindows()
{
    static XWindows windows;
    return windows;
}

unsigned long FindWindowByTitlePrefix(const std::vector<TopLevelWindow>& windows, std::string_view prefix)
{
    for (const TopLevelWindow& window : windows) {
        if (window.title.size() < prefix.size()) continue;
        if (std::equal(prefix.begin(), prefix.end(), window.title.begin(),
                       [](char a, char b) { return AsciiLower(a) == AsciiLower(b); }))
            return window.id;
    }
    return 0;
}

}  // namespace platform::ui
