#pragma once

namespace Misc {

// Shape check of an e-mail address: one "@", a dotted domain ending in at
// least two characters, no "..", no forbidden characters and the like.
// An empty text passes: wherever an address is asked for it is optional.
bool IsWellFormedEmail(const char* text);

// IsWellFormedEmail plus the local-part rules of the large mail providers.
bool IsValidEmailAddress(const char* text);

}  // namespace Misc
