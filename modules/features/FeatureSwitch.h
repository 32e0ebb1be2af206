#pragma once

#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"
#include "modules/features/FilingCheck.h"

// The switches of one feature of a return type's switch document.
struct FeatureSwitch {
    // The feature is switched off.
    bool stopFeature = false;
    // The forms listed for the feature may not be opened.
    bool stopView = false;
    // A return that uses the feature may not be filed electronically.
    bool stopEfile = false;
    // A return that uses the feature may not be printed, nor its forms.
    bool stopPrint = false;
    // Upper case.
    Tax::xstring name;
    // In document order; later occurrences of the feature append theirs.
    Tax::xarray<FilingCheck> checks;
    // Upper-case form names, once per occurrence of the feature. Only kept:
    // the table-wide lists answer the form queries.
    Tax::xarray<Tax::xstring> forms;
};
