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

// The indicators' bits, found once by name: their positions differ between
// keyboard maps. 0 for an indicator the server does not have.
struct IndicatorBits {
    Display* display = nullptr;
    std::array<unsigned int, 3> bits{};
};

std::array<bool, 3> X11Locks()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return {};
    static IndicatorBits found;
    if (found.display != display) {
        found = IndicatorBits{display, {}};
        const char* names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
        for (std::size_t i = 0; i < found.bits.size(); ++i) {
            const Atom atom = XInternAtom(display, names[i], True);
            int index = -1;
            if (atom != None && XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) && index >= 0 &&
                index < 32)
                found.bits[i] = 1u << index;
        }
    }
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return {};
    return {(state & found.bits[0]) != 0, (state & found.bits[1]) != 0, (state & found.bits[2]) != 0};
}

}  // namespace

std::array<bool, 3> ReadKeyLocks()
{
    if (const KeyLockQuery& query = InstalledQuery())
        return {query(KeyLock::Caps), query(KeyLock::Num), query(KeyLock::Scroll)};
    return X11Locks();
}

KeyLockQuery SetKeyLockQuery(KeyLockQuery query)
{
    return std::exchange(InstalledQuery(), std::move(query));
}

}  // namespace platform::ui
