#include "store/desktopdata/BodyLimit.h"

namespace Tax {

namespace {

thread_local std::size_t wider = 0;

}  // namespace

WiderBodyLimit::WiderBodyLimit(std::size_t most) : previous_(wider) { wider = most; }

WiderBodyLimit::~WiderBodyLimit() { wider = previous_; }

std::size_t WiderBodyLimit::Current() { return wider; }

}  // namespace Tax
