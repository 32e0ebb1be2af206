#include "platform/ui/KeyLocks.h"

#include <QGuiApplication>
#include <utility>

#include <X11/XKBlib.h>

namespace platform::ui {

namespace {

KeyLockQuery& InstalledQuery()
{
    static KeyLockQuery query;
    return query;
}

// The X server's keyboard indicators, by name: their bit positions differ
// between keyboard maps.
bool X11LockOn(KeyLock lock)
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return false;
    const char* name = lock == KeyLock::Caps ? "Caps Lock" : lock == KeyLock::Num ? "Num Lock" : "Scroll Lock";
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on == True;
}

}  // namespace

bool IsKeyLockOn(KeyLock lock)
{
    if (const KeyLockQuery& query = InstalledQuery()) return query(lock);
    return X11LockOn(lock);
}

KeyLockQuery SetKeyLockQuery(KeyLockQuery query)
{
    return std::exchange(InstalledQuery(), std::move(query));
}

}  // namespace platform::ui
