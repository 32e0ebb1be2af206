#include "prepdata/einbook/EinBookFactory.h"

#include "foundation/services/AppServices.h"
#include "prepdata/einbook/EINDataLocal.h"

std::unique_ptr<EINDataMan> CreateEINDataMan(int mode, const std::string& callerName)
{
    if (Tax::AppServices().IsPrepOnline())
        return nullptr;
    return std::make_unique<EINDataLocal>(mode, callerName);
}
