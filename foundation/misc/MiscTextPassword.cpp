#include "foundation/misc/MiscTextPassword.h"

namespace Misc {

bool IsStrongPassword(const char* text)
{
    if (!text) return false;
    bool digit = false, lower = false, upper = false, other = false;
    for (const char* p = text; *p; ++p) {
        // Plain comparisons: the <cctype> tests depend on the locale and take
        // no char above 127.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= 0x20 && c < 0x7F)
            other = true;
    }
    return (digit ? 1 : 0) + (lower ? 1 : 0) + (upper ? 1 : 0) + (other ? 1 : 0) >= 3;
}

}  // namespace Misc
