// Field n (1-based) of a page request's text split at a delimiter, as the
// program's delimited-field reading gives it.
#pragma once

#include <string>

#include "foundation/misc/MiscTextFields.h"

namespace PageRequests {

inline std::string Field(const std::string& text, int n, char delimiter)
{
    std::string out;
    Misc::GetDelimitedField(out, text.c_str(), n, delimiter);
    return out;
}

}  // namespace PageRequests
