#pragma once

#include "foundation/strings/xstring.h"

namespace Tax {

// Expands a form-text tag such as "<!YEAR>" (compared ignoring case) by
// appending its replacement to out. False, with out untouched, when the
// token does not begin with "<!" or is not a known year token.
bool ExpandYearToken(const xstring& token, xstring& out);

}  // namespace Tax
