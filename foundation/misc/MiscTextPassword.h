#pragma once

namespace Misc {

// True when the text mixes at least three of the four kinds of character:
// digits, lower-case letters, upper-case letters and other printable
// characters (a blank counts). Only ASCII characters count; null or empty
// is never strong.
bool IsStrongPassword(const char* text);

}  // namespace Misc
