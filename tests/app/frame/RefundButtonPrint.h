// How a failing refund display test prints a button: as the user reads it.
#pragma once

#include <ostream>

#include "app/frame/RefundDisplay.h"

namespace Refund {

inline void PrintTo(const ButtonText& button, std::ostream* out)
{
    *out << "{\"" << button.caption << "\", \"" << button.value << "\", " << (button.enabled ? "enabled" : "disabled")
         << "}";
}

}  // namespace Refund
