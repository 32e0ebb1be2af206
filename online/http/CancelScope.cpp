/*
 * Keeps a stop token per thread; scopes swap theirs in and restore the previous one, so they must
 * nest.
 */
#include "online/http/CancelScope.h"

#include <utility>

namespace OnlineHttp {

namespace {

thread_local std::stop_token t_cancel;

}  // namespace

CancelScope::CancelScope(std::stop_token token) : previous_(std::exchange(t_cancel, std::move(token))) {}

CancelScope::~CancelScope()
{
    t_cancel = std::move(previous_);
}

std::stop_token CurrentCancel()
{
    return t_cancel;
}

}  // namespace OnlineHttp
