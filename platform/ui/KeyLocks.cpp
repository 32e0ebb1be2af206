#include "platform/ui/KeyLocks.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <optional>
#include <utility>

#include <X11/XKBlib.h>
// Xlib's event names stand in the way of the toolkit's.
#undef KeyPress
#undef KeyRelease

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


// The locks change only with a lock key: pressed in the program, or in
// another program while this one was not active. Each read is a round trip
// to the X server, and the idle pass after every key asks: the last answer
// stands until a lock key or the program's activation.
class LockWatch final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) known.reset();
            break;
        }
        case QEvent::ApplicationStateChange:
        case QEvent::WindowActivate: known.reset(); break;
        default: break;
        }
        return false;
    }

    std::optional<std::array<bool, 3>> known;
    QCoreApplication* watched = nullptr;
};

LockWatch& Watch()
{
    static LockWatch* watch = new LockWatch;
    return *watch;
}

}  // namespace

std::array<bool, 3> ReadKeyLocks()
{
    LockWatch& watch = Watch();
    if (QCoreApplication* app = QCoreApplication::instance(); app != watch.watched) {
        if (app != nullptr) app->installEventFilter(&watch);
        watch.watched = app;
        watch.known.reset();
    }
    if (watch.known && watch.watched != nullptr) return *watch.known;
    if (const KeyLockQuery& query = InstalledQuery())
        watch.known = std::array<bool, 3>{query(KeyLock::Caps), query(KeyLock::Num), query(KeyLock::Scroll)};
    else
        watch.known = X11Locks();
    return *watch.known;
}

KeyLockQuery SetKeyLockQuery(KeyLockQuery query)
{
    Watch().known.reset();
    return std::exchange(InstalledQuery(), std::move(query));
}

}  // namespace platform::ui
