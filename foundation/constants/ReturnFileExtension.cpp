#include "foundation/constants/ReturnFileExtension.h"

namespace Tax {

const char* ReturnFileExtension(int returnType)
{
    // Indexed by return type - 1.
    static const char* const kExtensions[] = {"qa6", "qs6", "qc6", "qp6", "qe6", "qx6"};
    if (returnType < 1 || returnType > 6) return nullptr;
    return kExtensions[returnType - 1];
}

}  // namespace Tax
