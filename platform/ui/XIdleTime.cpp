#include "platform/ui/XIdleTime.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <memory>

namespace platform::ui {

namespace {

struct InfoFree {
    void operator()(XScreenSaverInfo* info) const { XFree(info); }
};

}  // namespace

XIdleTime::XIdleTime()
{
    underX_ = qGuiApp != nullptr && QGuiApplication::platformName() == QStringLiteral("xcb");
}

XIdleTime::~XIdleTime()
{
    if (display_ != nullptr) XCloseDisplay(display_);
}

_XDisplay* XIdleTime::Display()
{
    if (!underX_) return nullptr;
    if (!tried_) {
        tried_ = true;
        display_ = XOpenDisplay(nullptr);
        int event = 0;
        int error = 0;
        if (display_ != nullptr && !XScreenSaverQueryExtension(display_, &event, &error)) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    return display_;
}

std::optional<std::chrono::milliseconds> XIdleTime::IdleTime()
{
    std::lock_guard lock(mutex_);
    ::Display* display = Display();
    if (display == nullptr) return std::nullopt;
    std::unique_ptr<XScreenSaverInfo, InfoFree> info(XScreenSaverAllocInfo());
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info.get())) return std::nullopt;
    return std::chrono::milliseconds(info->idle);
}

bool XIdleTime::SaverActive()
{
    std::lock_guard lock(mutex_);
    ::Display* display = Display();
    if (display == nullptr) return false;
    std::unique_ptr<XScreenSaverInfo, InfoFree> info(XScreenSaverAllocInfo());
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info.get())) return false;
    return info->state == ScreenSaverOn;
}

}  // namespace platform::ui
