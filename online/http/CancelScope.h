// Ends the requests of a thread whose owner stops it. While a scope lives on
// a thread, every exchange that thread starts carries the scope's stop token;
// a stop ends the exchange at the transfer's next progress call (about a
// second at most) and keeps further ones from starting.
#pragma once

#include <stop_token>

namespace OnlineHttp {

class CancelScope {
public:
    explicit CancelScope(std::stop_token token);
    // Puts back the scope that was in force before.
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    std::stop_token previous_;
};

// The token of the innermost scope on this thread; one that never stops
// outside every scope.
std::stop_token CurrentCancel();

}  // namespace OnlineHttp
