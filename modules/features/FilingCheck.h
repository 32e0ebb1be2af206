#pragma once

#include "foundation/strings/xstring.h"

// One filing check of a switched feature: the field whose value shows that
// the return uses the feature, and where the reason to show comes from.
struct FilingCheck {
    FilingCheck() = default;
    // Note the argument order: the reason field comes before the reason text.
    FilingCheck(const Tax::xstring& checkField, const Tax::xstring& reasonFieldName, const Tax::xstring& reason)
        : check(checkField), reasonText(reason), reasonField(reasonFieldName)
    {
    }

    // Upper case, FORM.FIELD.
    Tax::xstring check;
    // Shown as written when not empty.
    Tax::xstring reasonText;
    // Upper case, FORM.FIELD: the field whose text is the reason when
    // reasonText is empty.
    Tax::xstring reasonField;
};
