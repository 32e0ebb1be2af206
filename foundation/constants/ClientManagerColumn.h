#pragma once

#include "foundation/strings/xstring.h"

namespace Tax {

// One column the client manager offers; width in pixels.
struct ClientManagerColumn {
    xstring title;
    int width;
    int shownByDefault;  // 1 for the columns new preferences start with
};

}  // namespace Tax
