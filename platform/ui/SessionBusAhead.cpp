#include "platform/ui/SessionBusAhead.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace platform::ui {

SessionBusAhead::SessionBusAhead()
{
    // Without the application the bus library warns and the connection is
    // not the one the bridge would find.
    if (QCoreApplication::instance() == nullptr) return;
    worker = std::thread([] { (void)QDBusConnection::sessionBus(); });
}

SessionBusAhead::~SessionBusAhead()
{
    if (worker.joinable()) worker.join();
}

}  // namespace platform::ui
