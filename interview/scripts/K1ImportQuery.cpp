/*
 * Keeps a process-wide query pointer that SetK1ImportQuery swaps without taking ownership; while
 * it is null, K1ImportQuery hands out a static default that finds no K-1.
 */
#include "interview/scripts/K1ImportQuery.h"

namespace Tax {

namespace {

class NoK1Waiting final : public IK1ImportQuery {
public:
    bool HasK1ForReturn(CTaxModuleManager*, int) override { return false; }
};

NoK1Waiting& Default()
{
    static NoK1Waiting none;
    return none;
}

IK1ImportQuery* installed = nullptr;

}  // namespace

IK1ImportQuery& K1ImportQuery() { return installed != nullptr ? *installed : Default(); }

IK1ImportQuery* SetK1ImportQuery(IK1ImportQuery* query)
{
    IK1ImportQuery* previous = installed;
    installed = query;
    return previous;
}

}  // namespace Tax
