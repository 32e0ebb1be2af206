/*
 * Numbers page builds per thread: nested passes share the outermost pass's number, and the count
 * of open passes tells when it ends.
 */
#include "interview/qrml/PageBuild.h"

#include <atomic>

namespace Quorin {

namespace {

// Shared by all threads, so no two builds get the same number; the first is 1, which leaves 0 to
// mean none.
std::atomic<std::uint64_t> lastBuild{0};
thread_local std::uint64_t currentBuild = 0;
thread_local int passes = 0;

}  // namespace

PageBuild::PageBuild()
{
    if (passes++ == 0)
        currentBuild = ++lastBuild;
}

PageBuild::~PageBuild()
{
    if (--passes == 0)
        currentBuild = 0;
}

std::uint64_t PageBuild::Current()
{
    return currentBuild;
}

}  // namespace Quorin
