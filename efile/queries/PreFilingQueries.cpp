/*
 * Asks the e-file services about a return before it is filed and turns their replies into yes or
 * no answers, item flags and messages for the user. Both request builders start from the same
 * opening with product type, taxpayer number and year, then describe the selected items of the
 * record. The pre-filing reply is read back item by item, and what it says is written to the
 * item's calculation module and server message. A separate check counts full-year resident states,
 * from the return's own modules first and from the validation service when those do not settle it.
 */
#include "efile/queries/PreFilingQueries.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/record/TransactionModule.h"
#include "efile/validation/EFValidationClient.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "online/http/ServerInfo.h"

namespace Quorin {

namespace {

constexpr const char* kBreak = "<qr-break></qr-break><qr-break></qr-break>";

const Tax::QuorinProductInfo* Product(const QuorinTransactionManager& record)
{
    CTaxModuleManager* host = record.GetModuleHost();
    return host != nullptr ? host->GetProductInfo() : nullptr;
}

// Without a host or product information the type is 0, so a request can still be built.
int ReturnType(const QuorinTransactionManager& record)
{
    const Tax::QuorinProductInfo* product = Product(record);
    return product != nullptr ? product->getReturnType() : 0;
}

// Missing product information counts as an individual return, which makes Tin read "TPSSN" and
// puts the primary taxpayer into the duplicate message.
bool IsIndividual(const QuorinTransactionManager& record)
{
    const Tax::QuorinProductInfo* product = Product(record);
    return product == nullptr || !product->isBusinessReturn();
}

// The request carries digits only, so "12-3456789" goes out as "123456789". Without a federal
// module the text is empty and the tin element is sent without content.
std::string Tin(const QuorinTransactionManager& record)
{
    CTaxModuleManager* host = record.GetModuleHost();
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (federal == nullptr)
        return {};
    const std::string number(federal->GetNamedTextString(IsIndividual(record) ? "TPSSN" : "TPEIN"));
    std::string digits;
    std::copy_if(number.begin(), number.end(), std::back_inserter(digits),
                 [](char c) { return c >= '0' && c <= '9'; });
    return digits;
}

// Keeps the record's order. The pointers still belong to the record, so the list must not outlive
// a change to its items.
std::vector<TransactionModule*> SelectedItems(const QuorinTransactionManager& record)
{
    std::vector<TransactionModule*> items;
    for (int i = 0; i < record.GetModuleCount(); ++i) {
        TransactionModule* item = record.GetModuleAt(i);
        if (item != nullptr && item->IsSelected())
            items.push_back(item);
    }
    return items;
}

std::string Head(const QuorinTransactionManager& record)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><productType>" + std::to_string(ReturnType(record)) +
           "</productType><tin>" + Tin(record) + "</tin><year>2016</year>";
}

std::string HasFed(const std::vector<TransactionModule*>& items)
{
    const bool fed = std::any_of(items.begin(), items.end(), [](const TransactionModule* i) { return i->IsFederal(); });
    return std::string("<hasFed>") + (fed ? "1" : "0") + "</hasFed>";
}

// Parses the submission only when the record has no items, so items already there keep their
// state. The request builders take the record as const and cannot do this themselves, so a caller
// that needs it has to do it first.
void EnsureItems(QuorinTransactionManager& record)
{
    if (record.GetModuleCount() == 0)
        record.ParseEFSubmission();
}

Efile::QueryReply Ask(int service, const std::string& body, std::uint32_t timeoutMs)
{
    // The services take the XML text as it comes: no header of its own.
    return Efile::PostTaxpayerQuery(service, "", body, "", timeoutMs);
}

// "1" at the path of the reply; a missing path reads as empty.
bool IsOne(const Tax::xstring& reply, const std::string& path)
{
    // The comparison is exact: "true", "01" or a 1 with blanks around it does not count as set.
    return std::strcmp(reply.GetXMLPath(path.c_str()).c_str(), "1") == 0;
}

void SetFlag(TransactionModule& item, const char* field, bool on)
{
    ModuleAccess::SetFieldText(item.GetCalcModule(), field, on ? "1" : "0", 0);
}

}  // namespace

std::string BuildAllAcceptedRequest(const QuorinTransactionManager& record)
{
    const std::vector<TransactionModule*> items = SelectedItems(record);
    std::string xml = Head(record) + "<modules>";
    for (const TransactionModule* item : items) {
        const std::string name = Tax::HtmlEscape(item->GetName());
        xml += "<" + name + "><name>" + name + "</name><ReturnType>" + std::to_string(item->GetReturnType()) +
               "</ReturnType></" + name + ">";
    }
    return xml + "</modules>" + HasFed(items) + "</Request>";
}

std::string BuildPreFilingRequest(const QuorinTransactionManager& record, bool checkFedOnly)
{
    const std::vector<TransactionModule*> items = SelectedItems(record);
    const Tax::QuorinProductInfo* product = Product(record);
    // Missing product information is sent as 0, the same as a return that is not a preparer's.
    std::string xml = Head(record) + "<isPrep>" + (product != nullptr && product->isPreparer() ? "1" : "0") +
                      "</isPrep><modules>";
    for (const TransactionModule* item : items) {
        const std::string name = Tax::HtmlEscape(item->GetName());
        xml += "<" + name + "><name>" + name + "</name><FedLinkType>" + std::to_string(item->GetFedLinkType()) +
               "</FedLinkType><ReturnType>" + std::to_string(item->GetReturnType()) + "</ReturnType></" + name +
               ">";
    }
    return xml + "</modules><checkFedOnly>" + (checkFedOnly ? "1" : "0") + "</checkFedOnly>" + HasFed(items) +
           "</Request>";
}

bool IsAllModulesAccepted(QuorinTransactionManager& record, std::uint32_t timeoutMs)
{
    const Efile::QueryReply reply = Ask(Service::ServerIsAllModulesAccepted, BuildAllAcceptedRequest(record), timeoutMs);
    // Any answer other than the exact text "true" means not accepted, even one that differs only
    // in case or carries a line end.
    return !reply.ok || reply.body == "true";
}

// Both variants share the opening, and the individual form adds the primary taxpayer to it. The
// federal text returns early because it alone goes on to explain how to file just a state return.
std::string DuplicateReturnMessage(bool federal, bool individual)
{
    std::string text = "The Taxpayer Identification Number for ";
    if (individual)
        text += "the primary taxpayer on ";
    if (federal) {
        text += "this return has already been used on a return filed with the IRS for the current year.";
        text += kBreak;
        text += "If the cause of the duplicate return is a typo on another return or an attempt by another party to "
                "claim your taxpayer identification number, "
                "the IRS has security measures in place to ensure the accuracy of your return (OR the return "
                "submitted under your Taxpayer Identification Number)."
                "You are entitled to file your return correctly. If you have verified  your taxpayer identification "
                "number and found no errors, you need to "
                "file your return on paper. You should also contact the IRS at 1-800-829-1040 (or through the IRS "
                "Identity Protection Specialized Unit at 1-800-908-4490).";
        text += kBreak;
        text += "If you are filing just a STATE return, you can repeat the Filing step and choose the state(s) you "
                "wish to file ";
        if (individual)
            text += "(except AR) ";
        return text + "and resubmit your return.";
    }
    text += "this return has already been used on a return filed with the State Revenue Agency for the current year.";
    text += kBreak;
    return text +
           "If the cause of the duplicate return is a typo on another return or an attempt by another party to claim "
           "your taxpayer identification number, "
           "the State Revenue Agency has security measures in place to ensure the accuracy of your return (OR the "
           "return submitted under your Taxpayer "
           "Identification Number). You are entitled to file your return correctly. If you have verified  your "
           "taxpayer identification number and found no "
           "errors, you need to file your return on paper and contact the State Revenue Agency to let them know "
           "another return has been filed using your Taxpayer Identification Number.";
}

std::string StateOnlyMessage()
{
    return "The state no longer allows the electronic filing of state only returns. You will need to repeat the "
           "Filing Step to file your Federal and State "
           "return together.  If you do not wish to file a Federal return, or you cannot electronically file your "
           "Federal return, you will need to file a "
           "PAPER state return.";
}

PreFilingFinding ReadPreFilingFinding(const std::string& reply, const std::string& key)
{
    const Tax::xstring text(reply.c_str());
    // The key becomes an element name in the path: "NY0" is looked up as
    // /modules/NY0/duplicateReturn and /modules/NY0/requiredFedError.
    const std::string path = "/modules/" + key;
    return {IsOne(text, path + "/duplicateReturn"), IsOne(text, path + "/requiredFedError")};
}

bool ReadsFederalAccepted(const std::string& reply)
{
    return IsOne(Tax::xstring(reply.c_str()), "/hasAcceptedFed");
}

bool CheckEfPreFilingError(QuorinTransactionManager& record, bool checkFedOnly, std::uint32_t timeoutMs)
{
    // Has to run before the request is built, or a record not yet parsed would send an empty list
    // of modules.
    EnsureItems(record);
    const Efile::QueryReply reply =
        Ask(Service::ServerIsModuleAccepted, BuildPreFilingRequest(record, checkFedOnly), timeoutMs);
    if (!reply.ok)
        return false;
    // The sense turns round here: the reply tells that a federal return was accepted, and the
    // problem is that none was. A reply without that element therefore reports a problem. Item
    // flags and messages stay as they were.
    if (checkFedOnly)
        return !ReadsFederalAccepted(reply.body);
    const bool individual = IsIndividual(record);
    bool problem = false;
    // The selection is worked out again from the record, so it has to match the one the request
    // was built from. The loop does not stop at the first problem, because each selected item
    // needs its own flags and message.
    for (TransactionModule* item : SelectedItems(record)) {
        const PreFilingFinding found =
            ReadPreFilingFinding(reply.body, item->GetName() + std::to_string(item->GetReturnType()));
        std::string message;
        if (found.duplicate)
            message = DuplicateReturnMessage(item->IsFederal(), individual);
        // Written as "0" too when nothing was found, which clears a flag left by an earlier query.
        SetFlag(*item, "DuplicateReturn", found.duplicate);
        if (found.needsFederal) {
            // The break goes in only between two texts; an item that just needs the federal return
            // starts directly with the state-only message.
            if (found.duplicate)
                message += kBreak;
            message += StateOnlyMessage();
        }
        SetFlag(*item, "StReqFedAccept", found.needsFederal);
        problem = problem || found.duplicate || found.needsFederal;
        // With no finding the message is empty and replaces what an earlier query left on the
        // item.
        item->SetServerMessage(std::move(message));
    }
    return problem;
}

bool HasMoreThanTwoFullYearStates(QuorinTransactionManager& record, std::uint32_t timeoutMs)
{
    const Tax::QuorinProductInfo* product = Product(record);
    CTaxModuleManager* host = record.GetModuleHost();
    if (product == nullptr || !product->is1040() || host == nullptr)
        return false;
    EnsureItems(record);
    std::vector<std::string> names;
    int count = 0;
    for (int i = 0; i < record.GetModuleCount(); ++i) {
        const TransactionModule* item = record.GetModuleAt(i);
        if (item == nullptr)
            continue;
        // Taken before the tests below, so the list also holds "FED" and states that are not
        // marked full-year. The upper case lets the service's state names match whatever their
        // case.
        names.push_back(AsciiUpper(item->GetName()));
        if (item->GetName() == "FED")
            continue;
        // A state whose module the host cannot find is not counted, though its name stays in the
        // list.
        CTaxModule* module = host->FindModule(item->GetName().c_str());
        if (module != nullptr && module->GetNamedInt("FullYearState") != 0)
            ++count;
    }
    // Three or more full-year states on the return settle the answer, and none at all settles it
    // the other way, so neither case needs the service.
    if (count > 2)
        return true;
    if (count == 0)
        return false;
    // Adds just the states that are not on the return, so none of its own is counted twice. With
    // NY marked full-year and NJ on the return but unmarked, a service list of NY, NJ, CT and PA
    // adds CT and PA: 1 + 2 = 3, and the answer is true.
    for (const std::string& state : EFValidationClient(host, timeoutMs).GetFullYearResidentStates()) {
        if (std::find(names.begin(), names.end(), AsciiUpper(state)) == names.end())
            ++count;
    }
    return count > 2;
}

}  // namespace Quorin
