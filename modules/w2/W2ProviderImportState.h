#pragma once

#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"

// The state of a W-2 import through a payroll provider, carried by the
// module host; all empty until the import work uses it.
struct W2ProviderImportState {
    int status = 0;
    int copyNumber = 0;
    Tax::xstring providerId;
    Tax::xstring employerId;
    Tax::xstring message;
    Tax::xarray<Tax::xstring> providers;
};
