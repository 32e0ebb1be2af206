#pragma once

#include <cstdint>
#include <map>

#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"
#include "modules/features/FeatureSwitch.h"

// The switches of one return type, read from its federal library's document.
struct FeatureSwitchTable {
    // Kept from the document; nothing consults it.
    std::int32_t version = 0;
    // The modules of this return type are final for the tax year.
    bool final = false;
    // Keyed by the upper-case feature name, in byte order.
    std::map<Tax::xstring, FeatureSwitch> features;
    // Upper-case form names that may not be opened, each once, in order of
    // first appearance.
    Tax::xarray<Tax::xstring> noViewForms;
    // Upper-case form names that may not be printed, likewise.
    Tax::xarray<Tax::xstring> noPrintForms;
};
