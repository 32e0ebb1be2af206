/*
 * Answers yes-or-no questions about the selected items of a submission by running one shared scan
 * with a different test for each question. The functions change nothing and keep no state.
 */
#include "efile/items/SubmissionItems.h"

#include "foundation/strings/StrHelpers.h"

namespace Efile {

namespace {

// Selection is checked here, so the tests need not repeat it; the scan stops at the first match,
// and an empty list gives false.
template <typename Test>
bool AnySelected(const SubmissionItems& items, Test test)
{
    for (const SubmissionItem& item : items)
        if (item.IsSelected() && test(item))
            return true;
    return false;
}

}  // namespace

bool HasSelectedFederalModule(const SubmissionItems& items)
{
    return AnySelected(items, [](const SubmissionItem& item) { return item.kind == 1; });
}

bool HasSelectedStateModule(const SubmissionItems& items)
{
    return AnySelected(items, [](const SubmissionItem& item) { return item.kind == 2; });
}

bool IsSelectedStateModule(const SubmissionItems& items, const std::string& code)
{
    return AnySelected(items,
                       [&](const SubmissionItem& item) { return item.kind == 2 && StrEqualNoCase(item.name, code); });
}

bool HasSelectedFederalInSetA(const SubmissionItems& items)
{
    // Both conditions must hold for the same item: a federal item of type 2 beside a state item of
    // type 5 gives false.
    return AnySelected(items,
                       [](const SubmissionItem& item) { return item.kind == 1 && InReturnTypeSetA(item.returnType); });
}

bool HasSelectedStateInSetA(const SubmissionItems& items)
{
    return AnySelected(items,
                       [](const SubmissionItem& item) { return item.kind == 2 && InReturnTypeSetA(item.returnType); });
}

bool HasSelectedInSetA(const SubmissionItems& items)
{
    // Kind is not tested, so a selected add-on with a type of the set counts as well.
    return AnySelected(items, [](const SubmissionItem& item) { return InReturnTypeSetA(item.returnType); });
}

}  // namespace Efile
