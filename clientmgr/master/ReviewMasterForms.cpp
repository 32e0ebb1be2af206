/*
 * Finds out which master forms of the installed return types still need a look, and tells the
 * page. initSettings gathers this into `states_`, indexed by return type, and the other methods
 * work from that picture. A submit first applies the wish not to be asked again, then closes or
 * opens a form, and if the page stays it gathers everything anew for the reply. The position of a
 * form in `kForms` is also its index in each state and the page number given to OpenSheet.
 */
#include "clientmgr/master/ReviewMasterForms.h"

#include "clientmgr/master/MasterPrefsPageController.h"
#include "foundation/strings/StrHelpers.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/online/MasterFormsRemote.h"

namespace MasterPrefs {

namespace {

struct FormRow {
    const char* key;
    const char* form;
    bool Tax::MasterFormsFlags::*warning;
};
// The K-1 letter has to stay last: FormCount leaves it out for some types by simply stopping one
// row earlier.
constexpr FormRow kForms[kReviewFormCount] = {
    {"ChargeByForm", "USWPREPMASTERCBF", &Tax::MasterFormsFlags::MasterChargeByFormWarning},
    {"BillingInvoice", "USWPREPMASTERINV", &Tax::MasterFormsFlags::MasterBillingInvoiceWarning},
    {"InstructionLetter", "USWPREPMASTERLET", &Tax::MasterFormsFlags::MasterInstructionLetterWarning},
    {"ScheduleK1Letter", "USWPREPMASTERK1LET", &Tax::MasterFormsFlags::MasterScheduleK1LetterWarning},
};

// The page's order of the types, with their names.
struct TypeRow {
    int returnType;
    const char* name;
};
constexpr TypeRow kTypes[] = {{6, "990"}, {1, "1040"}, {5, "1041"}, {4, "1065"}, {3, "1120"}, {2, "1120S"}};

// The 1120S, 1065 and 1041 are the returns that issue a Schedule K-1 to owners or beneficiaries.
bool HasK1Letter(int returnType)
{
    return returnType == 2 || returnType == 4 || returnType == 5;
}

int FormCount(int returnType)
{
    return HasK1Letter(returnType) ? kReviewFormCount : kReviewFormCount - 1;
}

Tax::MasterFormsFlags ReadFlags(Tax::MasterFormsMan& store, int returnType)
{
    Tax::MasterFormsFlags flags;
    // After a failed read the flags are made new, so nothing half filled is used.
    if (!store.GetMasterFormsFlags(returnType, flags)) flags = Tax::MasterFormsFlags{};
    return flags;
}

}  // namespace

CReviewMasterForms::CReviewMasterForms(IReviewMasterFormsServices& services) : services_(services)
{
    initSettings();
}

void CReviewMasterForms::initSettings()
{
    // Clearing first matters when this runs again after a submit: types that are skipped below
    // must not keep old marks.
    states_.fill(MasterFormsTypeState{});
    // Online, one read of each type's group and forms for the whole page.
    const Tax::MasterFormsRemoteCache cache;
    const auto store = Tax::CreateMasterFormsMan(2, "CReviewMasterForms::initSettings", false);
    for (const TypeRow& type : kTypes) {
        if (!services_.IsInstalled(type.returnType)) continue;
        Tax::MasterFormsRemoteCache::CacheAllMasterFormsHint(type.returnType);
        MasterFormsTypeState& state = states_[static_cast<std::size_t>(type.returnType)];
        const Tax::MasterFormsFlags flags = ReadFlags(*store, type.returnType);
        state.installed = true;
        state.imported = flags.ImportMasterForms;
        for (int i = 0; i < FormCount(type.returnType); ++i) {
            const auto at = static_cast<std::size_t>(i);
            state.exists[at] = services_.MasterFormExists(kForms[i].form, type.returnType);
            // The warning must still be on, and the form must be either imported or missing. A
            // form that exists and was not imported needs no review even with its warning on; a
            // missing one does.
            state.needsReview[at] = (state.imported || !state.exists[at]) && flags.*kForms[i].warning;
        }
    }
}

bool CReviewMasterForms::needsReview() const
{
    for (const MasterFormsTypeState& state : states_)
        for (const bool needed : state.needsReview)
            if (needed) return true;
    return false;
}

void CReviewMasterForms::UpdateSettings(bool doNotShowAgain)
{
    if (!doNotShowAgain) return;
    const Tax::MasterFormsRemoteCache cache;
    const auto store = Tax::CreateMasterFormsMan(2, "CReviewMasterForms::UpdateSettings", false);
    for (const TypeRow& type : kTypes) {
        const MasterFormsTypeState& state = states_[static_cast<std::size_t>(type.returnType)];
        // The flags are read afresh and only the warnings now shown as needing review are turned
        // off; others stay on. Types that are not installed have a cleared state, so none of their
        // flags change.
        Tax::MasterFormsFlags flags = ReadFlags(*store, type.returnType);
        // Running over the full count is fine for types without a K-1 letter, as that mark was
        // never set for them.
        for (int i = 0; i < kReviewFormCount; ++i)
            if (state.needsReview[static_cast<std::size_t>(i)]) flags.*kForms[i].warning = false;
        if (state.imported) flags.ReviewMasterForms = true;
        store->SaveMasterFormsFlags(type.returnType, flags);
    }
}

Html::DataFrameFields CReviewMasterForms::writeDataForm() const
{
    Html::DataFrameFields out;
    out["embedded"] = embedded_ ? "1" : "0";
    for (const TypeRow& type : kTypes) {
        const MasterFormsTypeState& state = states_[static_cast<std::size_t>(type.returnType)];
        // Keys are built from the type's name, such as "Exists_1065" and
        // "FormReview_1065_InstructionLetter". A type that is not installed sends only its
        // "Exists_" key with "0".
        out[std::string("Exists_") + type.name] = state.installed ? "1" : "0";
        if (!state.installed) continue;
        for (int i = 0; i < FormCount(type.returnType); ++i) {
            const std::string suffix = std::string(type.name) + "_" + kForms[i].key;
            out["FormExists_" + suffix] = state.exists[static_cast<std::size_t>(i)] ? "1" : "0";
            out["FormReview_" + suffix] = state.needsReview[static_cast<std::size_t>(i)] ? "1" : "0";
        }
    }
    return out;
}

bool CReviewMasterForms::onSubmit(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    // Handled before the submit type is looked at, so the choice also counts when the page is
    // closing. It uses the marks of the last initSettings and so must precede the one below.
    if (HasPosted(posted, "doNotShowAgainSelection"))
        UpdateSettings(StrEqualNoCase(PostedText(posted, "doNotShowAgainSelection"), "true"));
    const std::string submit = PostedText(posted, "submitType");
    if (submit == "close") return false;
    if (submit == "showMasterForm" && HasPosted(posted, "formSelection") && HasPosted(posted, "productTypeSelection")) {
        const std::string key = PostedText(posted, "formSelection");
        // An unknown form falls back to page 0 and an unknown type to 1, the 1040.
        // "InstructionLetter" with "1065" opens page 2 of type 4.
        int page = 0;
        for (int i = 0; i < kReviewFormCount; ++i)
            if (key == kForms[i].key) page = i;
        const std::string typeName = PostedText(posted, "productTypeSelection");
        int returnType = 1;
        for (const TypeRow& type : kTypes)
            if (typeName == type.name) returnType = type.returnType;
        if (services_.OpenSheet(returnType, page)) services_.RefreshViews();
    }
    // Cleared warnings or a form made in the opened sheet can change the marks, so they are
    // gathered again before the reply is written.
    initSettings();
    out = writeDataForm();
    return true;
}

const MasterFormsTypeState& CReviewMasterForms::StateOf(int returnType) const
{
    // Static, so the reference returned for a type outside 1 to 6 stays valid after the call.
    static const MasterFormsTypeState cleared;
    return returnType >= 1 && returnType <= 6 ? states_[static_cast<std::size_t>(returnType)] : cleared;
}

}  // namespace MasterPrefs
