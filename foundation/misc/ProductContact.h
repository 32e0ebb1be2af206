// What the program tells the maker's web pages and the user about the
// product: the marketing source code of the open return's type, carried by
// the refer-a-friend links, and the support telephone number.
#pragma once

#include <string>

namespace Misc {

// The 13-digit source code of the open return's type (the individual
// return's code for every other type and for no return).
std::string GetDefaultSourceCode();
// The link followed by "&sc=" and that code.
std::string AppendSourceCode(const std::string& link);

// The maker's support number for preparers, "(999) 999-9999".
std::string GetSupportPhone();

}  // namespace Misc
