/*
 * Lists the return and pay statuses for the page and stores or deletes one status for each
 * accepted edit. initDataFrame reads both lists into pairs of id and name fields. handleAction
 * passes only "EditStatus" on to onUpdateStatus, which checks the right, then the status's name
 * and the length of its list, before it writes. Both methods open their own store, so the
 * controller itself keeps no status between posts.
 */
#include "clientmgr/master/MasterPrefsClientStatusController.h"

#include <vector>

#include "clientmgr/master/MasterPrefsServices.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/master/MasterDataFactory.h"

namespace MasterPrefs {

bool MasterPrefsClientStatusController::IsProtectedStatus(const std::string& name)
{
    return StrEqualNoCase(name, "NEW RETURN") || StrEqualNoCase(name, "IMPORTED");
}

void MasterPrefsClientStatusController::initDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    const auto store = Tax::CreateMasterDataMan(1, "MasterPrefsClientStatusController::initDataFrame", false);
    std::vector<Tax::ReturnStatusRec> returns;
    std::vector<Tax::PayStatusRec> pays;
    // A failed read shows an empty list, even if the call had already filled part of it.
    if (!store->GetReturnStatusList(returns)) returns.clear();
    if (!store->GetPayStatusList(pays)) pays.clear();
    std::vector<std::string> ids;
    std::vector<std::string> names;
    // Ids and names are filled in step, so the page can pair them by position: the third id
    // belongs to the third name.
    for (const Tax::ReturnStatusRec& status : returns) {
        ids.push_back(std::to_string(status.ReturnStatusID));
        names.push_back(status.Name);
    }
    out["ClientStatusID_Return"] = Html::DataFrameList(ids);
    out["ClientStatus_Return"] = Html::DataFrameList(names);
    // The same two vectors serve the pay list, so without this the return statuses would appear in
    // it again.
    ids.clear();
    names.clear();
    for (const Tax::PayStatusRec& status : pays) {
        ids.push_back(std::to_string(status.PayStatusID));
        names.push_back(status.Name);
    }
    out["ClientStatusID_Pay"] = Html::DataFrameList(ids);
    out["ClientStatus_Pay"] = Html::DataFrameList(names);
}

void MasterPrefsClientStatusController::handleAction(const HtmlBrowser::PostedFields& posted,
                                                     Html::DataFrameFields& out)
{
    if (PostedText(posted, "action") == "EditStatus") onUpdateStatus(posted, out);
}

void MasterPrefsClientStatusController::onUpdateStatus(const HtmlBrowser::PostedFields& posted,
                                                       Html::DataFrameFields& out)
{
    out["action"] = "EditStatus";
    // A refusal answers with the action alone and no statusID.
    if (!services().CheckRight(Right::kEditClientStatus, false)) return;
    const std::string type = PostedText(posted, "EditStatus_StatusType");
    const std::string edit = PostedText(posted, "EditStatus_EditType");
    const int id = PostedNumber(posted, "EditStatus_ID");
    const std::string value = PostedText(posted, "EditStatus_Value");
    const bool isReturn = type == "return";
    const bool isPay = type == "pay";
    const bool isEdit = StrEqualNoCase(edit, "edit");
    const bool isDelete = StrEqualNoCase(edit, "delete");
    if (!isEdit && !isDelete) return;
    const auto store = Tax::CreateMasterDataMan(2, "MasterPrefsClientStatusController::onUpdateStatus", false);

    // The page keeps the program's own statuses and the last of a list; a
    // post that tries anyway changes nothing, whatever sent it.
    if (id != -1 && (isReturn || isPay)) {
        // The status is judged by its stored name, not by the posted value, so a protected one
        // cannot be renamed by posting a different name. An id that is not in the list leaves
        // stored empty.
        std::vector<std::string> names;
        std::string stored;
        if (isReturn) {
            std::vector<Tax::ReturnStatusRec> list;
            store->GetReturnStatusList(list);
            for (const auto& status : list) {
                names.push_back(status.Name);
                if (status.ReturnStatusID == id) stored = status.Name;
            }
        } else {
            std::vector<Tax::PayStatusRec> list;
            store->GetPayStatusList(list);
            for (const auto& status : list) {
                names.push_back(status.Name);
                if (status.PayStatusID == id) stored = status.Name;
            }
        }
        // With "Paid" as the only pay status, deleting its id finds one name and a stored text, so
        // nothing is deleted. A refused edit answers with its own id, a refused delete with "-1".
        if (IsProtectedStatus(stored) || (isDelete && names.size() == 1 && !stored.empty())) {
            out["statusID"] = isDelete ? "-1" : std::to_string(id);
            return;
        }
    }
    if (isEdit) {
        if (isReturn) {
            Tax::ReturnStatusRec status(id, value);
            store->SaveReturnStatus(status);
            // The id is taken from the record after the save, not from the post, so an id the
            // store put there reaches the page.
            out["statusID"] = std::to_string(status.ReturnStatusID);
        } else if (isPay) {
            Tax::PayStatusRec status(id, value);
            store->SavePayStatus(status);
            out["statusID"] = std::to_string(status.PayStatusID);
        }
        return;
    }
    if (isReturn) store->DeleteReturnStatus(id);
    if (isPay) store->DeletePayStatus(id);
    out["statusID"] = "-1";
}

}  // namespace MasterPrefs
