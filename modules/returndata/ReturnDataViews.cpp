#include "modules/returndata/ReturnDataViews.h"

#include <utility>

namespace ReturnDataViews {

namespace {
Updater& Registered()
{
    static Updater updater;
    return updater;
}
}  // namespace

void SetUpdater(Updater updater)
{
    Registered() = std::move(updater);
}

void UpdateAll(int hint)
{
    if (Registered())
        Registered()(hint);
}

}  // namespace ReturnDataViews
