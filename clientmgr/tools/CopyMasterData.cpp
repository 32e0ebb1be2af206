/*
 * Offers a sorted client list to a page, takes back what the page posts, and runs the copy one
 * client at a time. onPostForm must come before the run: it fills selected_ and the form flags and
 * clears the results of an earlier run. Each RunStep then takes the client at next_ and records
 * its name when it fails or is saved. OutcomeText reads those same lists and counters, so it is
 * meant for the end.
 */
#include "clientmgr/tools/CopyMasterData.h"

#include <algorithm>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

namespace {

// The K-1 letter belongs to the returns that issue K-1s: 1120S, 1065, 1041.
bool IssuesK1s(int returnType) { return returnType == 2 || returnType == 4 || returnType == 5; }

}  // namespace

CopyMasterData::CopyMasterData(std::vector<Tax::ClientRec> clients, bool firstNameFirst)
    : firstNameFirst_(firstNameFirst), clients_(std::move(clients))
{
    // The stable sort keeps clients whose names differ only in case in the order they were handed
    // in.
    std::stable_sort(clients_.begin(), clients_.end(), [this](const Tax::ClientRec& a, const Tax::ClientRec& b) {
        return StrLessNoCase(DisplayName(a), DisplayName(b));
    });
}

std::string CopyMasterData::DisplayName(const Tax::ClientRec& client) const
{
    return client.getClientDisplayName(firstNameFirst_);
}

Html::DataFrameFields CopyMasterData::PageData(const std::vector<std::string>& installedTypes,
                                               const std::string& selectedType) const
{
    std::vector<std::string> names, files, types;
    for (const Tax::ClientRec& client : clients_) {
        names.push_back(DisplayName(client));
        files.push_back(client.getFileName());
        const char* type = Tax::ReturnTypeName(client.getReturnType());
        // A type without a name still adds an empty entry, so index i means the same client in all
        // three lists.
        types.emplace_back(type != nullptr ? type : "");
    }
    std::vector<std::string> returnTypes = {Tax::kAllReturnTypes};
    returnTypes.insert(returnTypes.end(), installedTypes.begin(), installedTypes.end());
    return {{"clientNames", Html::DataFrameList(names)},
            {"fileNames", Html::DataFrameList(files)},
            {"clientReturnTypes", Html::DataFrameList(types)},
            {"returnTypes", Html::DataFrameList(returnTypes)},
            {"selectedType", selectedType}};
}

std::string CopyMasterData::writeDataFrame(const std::vector<std::string>& installedTypes,
                                           const std::string& selectedType) const
{
    return Html::DataFrameDocument(Html::DataFrameForm(PageData(installedTypes, selectedType)));
}

void CopyMasterData::onPostForm(const std::map<std::string, std::string>& posted)
{
    selected_.clear();
    next_ = 0;
    cancelled_ = false;
    failed_.clear();
    saved_.clear();
    for (const auto& [key, value] : posted) {
        std::string decoded;
        // Only the key matters, never the posted value. A key that cannot be decoded is skipped,
        // and a form key such as "chargeBy" normally matches no file name and falls through.
        if (!Tax::PercentDecode(key, decoded)) continue;
        const auto it = std::find_if(clients_.begin(), clients_.end(),
                                     [&](const Tax::ClientRec& client) { return client.getFileName() == decoded; });
        if (it != clients_.end()) selected_.push_back(*it);
    }
    chargeBy_ = posted.count(kCopyChargeBy) != 0;
    billingInvoice_ = posted.count(kCopyBillingInvoice) != 0;
    instructionLetter_ = posted.count(kCopyInstructionLetter) != 0;
    psLetter_ = posted.count(kCopyPsLetter) != 0;
}

void CopyMasterData::RunStep(ICopyMasterDataHost& host)
{
    if (Done() || cancelled_) return;
    // next_ moves on before the return is opened, so a client that fails still counts as done and
    // is not tried again.
    const Tax::ClientRec& client = selected_[next_++];
    host.StampActivity();
    if (!host.OpenClientReturn(client)) {
        failed_.push_back(DisplayName(client));
        return;
    }
    const int returnType = host.OpenReturnType();
    bool changed = false;
    // changed is only ever set, never cleared, so one copied form out of several is enough to
    // cause the save.
    const auto copy = [&](const char* form) {
        if (host.MasterFormExists(form) && host.TransferMasterForm(form)) changed = true;
    };
    if (chargeBy_) {
        copy("USWPREPMASTERCBF");
        // The states' charge-by masters go in whether or not the federal one exists.
        if (host.TransferStateChargeBy()) changed = true;
    }
    if (billingInvoice_) copy("USWPREPMASTERINV");
    if (instructionLetter_) copy("USWPREPMASTERLET");
    if (psLetter_ && IssuesK1s(returnType)) copy("USWPREPMASTERK1LET");
    // A client none of whose forms could be copied is left as it was.
    if (!changed) return;
    // A client left unchanged above is in neither list, so it does not stand in the way of
    // Succeeded.
    if (host.SaveReturn())
        saved_.push_back(DisplayName(client));
    else
        failed_.push_back(DisplayName(client));
}

std::string CopyMasterData::OutcomeText() const
{
    if (Succeeded()) return kCopyMasterSucceededText;
    std::string text;
    // With 5 clients chosen, a cancel after 2 of which one failed gives "cancelled after 2 of 5
    // client(s).", a blank line, the failure text and that one name.
    if (cancelled_)
        text = "Copying Master Form data was cancelled after " + std::to_string(next_) + " of " +
               std::to_string(selected_.size()) + " client(s).";
    if (!failed_.empty()) {
        if (!text.empty()) text += "\n\n";
        text += kCopyMasterFailedText;
        text += "\n\nNot transferred:";
        for (const std::string& name : failed_) text += "\n" + name;
    }
    return text;
}

}  // namespace ClientMgr
