/*
 * Fetches a user's donation exports over HTTP, checks them and writes them into the open return.
 * Import runs in three stages: four requests through Get, a trial of the cash rows in PrepareCash
 * that writes nothing, then the writing under one bulk write, events first and the cash line after
 * them. The stages share members: error holds the reason for a failure, and the imported counts
 * and cashTotal become Import's answers. An empty headers member means the constructor refused the
 * sign-in's values, and Import then sends nothing.
 */
#include "imports/donations/DonationServiceImport.h"

#include <algorithm>
#include <vector>

#include "forms/details/FieldDetails.h"
#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PostedForm.h"
#include "imports/donations/DonationExports.h"
#include "modules/donations/Donations.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "online/http/mfcSendHttpRequest.h"

namespace {

void LogLine(const std::string& text) { Tax::Log(2, text.c_str()); }

using DonationExports::Record;

constexpr const char* kScheduleA = "USSCHA";
constexpr const char* kScheduleANonresident = "USSCHANR";
constexpr const char* kCashLine = "CASHCON";
constexpr const char* kWorksheet = "USW8283Wks";
// The description of the single row that stands for the service's total when no gift is listed.
constexpr const char* kServiceTotalDescription = "Cash contributions (donation service)";

// A header value may not end its line early: a break or other control
// character in it is refused before anything is sent.
bool PlainHeaderValue(const std::string& value)
{
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there, fall
    // below 0x20 and be refused as a control character.
    return std::none_of(value.begin(), value.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

IFormManager* FederalForms(CTaxModuleManager* host)
{
    // Without a host or a federal module there is no form manager, and the callers take null as
    // "no return to work on".
    if (host == nullptr || host->GetFederalModule() == nullptr)
        return nullptr;
    return host->GetFederalModule()->GetFormManager();
}

// The first copy of a federal form, added when there is none; null when the
// module lacks the form.
ICalcForm* FirstCopy(CTaxModuleManager* host, const char* formName)
{
    IFormManager* forms = FederalForms(host);
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(formName) : 0;
    // Form id 0 stands for an unknown form here, so nothing is looked up or added under it.
    if (formId == 0)
        return nullptr;
    if (ICalcForm* copy = forms->GetFormCopyAt(formId, 1))
        return copy;
    return forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
}

using CashRow = DonationServiceImport::CashRow;

// The details post of the rows: every name and value form-encoded, so no
// text of the service can add a field or a row.
std::string CashPost(const std::vector<CashRow>& rows, std::int64_t initialTotal)
{
    const auto field = [](std::string& post, const std::string& name, const std::string& value) {
        post += "&" + name + "=" + HtmlBrowser::UrlEscape(value);
    };
    // Rows are numbered from 1 and nRows gives their count: two rows give txtImported_1 to
    // txtAmount_1, then txtImported_2 to txtAmount_2. PrepareCash and WriteCashLine both build
    // their post here, so the rows that were tried are encoded just like the rows that are saved.
    std::string post;
    field(post, "InitTotal", Forms::DetailsTotalText(initialTotal, CalcModule::FieldKind::Amount));
    field(post, "nRows", std::to_string(rows.size()));
    field(post, "cmdAction", "/save");
    field(post, "txtNote", "");
    int n = 0;
    for (const CashRow& row : rows) {
        const std::string number = std::to_string(++n);
        field(post, "txtImported_" + number, row.imported ? "true" : "false");
        field(post, "txtDate_" + number, row.date);
        field(post, "txtDescr_" + number, row.description);
        field(post, "txtAmount_" + number, Forms::DetailsTotalText(row.cents, CalcModule::FieldKind::Amount));
    }
    return post;
}

// The cash line of a Schedule A copy as a field address; no field id when
// the copy or the line is missing.
FormRec CashLineAddress(const FormLocator& copy)
{
    FormRec address;
    ICalcField* line = copy.GetField(kCashLine, 0);
    if (line == nullptr)
        return address;
    address.moduleIndex = 1;
    address.formId = copy.GetForm()->GetFormId();
    address.copyNumber = copy.GetForm()->GetCopyNumber();
    address.fieldId = line->GetFieldId();
    return address;
}

// The details prompts of an import: nobody to ask; a refusal is kept.
class ImportPrompts : public Forms::IDetailsPrompts {
public:
    void ShowOverrideWarning() override {}
    void ShowMessage(const std::string& text) override { message = text; }
    std::string message;
};

}  // namespace

DonationServiceImport::DonationServiceImport(CTaxModuleManager* moduleHost, const std::string& userAgent, long userId,
                                             const std::string& accessToken, int overwriteFlag, int instanceId)
    : DonationServiceImport(moduleHost, userAgent, userId, accessToken, overwriteFlag, instanceId, Options{})
{
}

DonationServiceImport::DonationServiceImport(CTaxModuleManager* moduleHost, const std::string& userAgent, long userId,
                                             const std::string& accessToken, int overwriteFlag, int instanceId,
                                             Options requestOptions)
    : host(moduleHost), overwrite(overwriteFlag), options(requestOptions)
{
    // Both values end up inside header lines, so one bad character in either leaves headers empty.
    // Import tests for that and reports the error set here.
    if (!PlainHeaderValue(userAgent) || !PlainHeaderValue(accessToken)) {
        error = "The donation service's sign-in gave a token that cannot be sent.";
    } else {
        headers = "Content-Type: application/xml\r\nAccept: application/xml\r\nUser-Agent: " + userAgent +
                  "\r\nAuthorization: Bearer " + accessToken + "\r\n";
    }
    // The path is built even when the headers were refused. On a live server, user 7 with instance
    // 0 gives /da/v2/user/7/instance/0/export/, and Get appends the export's name and the tax
    // year.
    basePath = std::string(ServerMode::instance().isTest() ? "/da_api_dev1" : "/da") + "/v2/user/" +
               std::to_string(userId) + "/instance/" + std::to_string(instanceId) + "/export/";
}

// Fetches one export into text, which stays empty on failure. The what argument is only wording
// for the error; exportName is the part that goes into the path.
bool DonationServiceImport::Get(const char* what, const char* exportName, std::string& text)
{
    text.clear();
    const std::string objectPath = basePath + exportName + "?taxyear=2016";
    ServerBuilder server(Service::ServerDAImport);
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), objectPath, nullptr, 0,
                                         mfcUtils::HttpVerb::Get, headers, server.getPort(),
                                         static_cast<std::uint32_t>(options.receiveTimeoutMs), -1, options.limits);
    if (request.isOk()) {
        text = request.getResponse();
        return true;
    }
    // Status 0 is taken as no answer from the server, so the message carries the transport's error
    // code. With any other status the server did answer, and that status is reported instead.
    if (request.getStatusCode() == 0)
        error = std::string("The donation service could not be reached for the ") + what + " (error " +
                std::to_string(request.getErrorCode()) + ").";
    else
        error = std::string("The donation service refused the ") + what + " (status " +
                std::to_string(request.getStatusCode()) + ").";
    return false;
}

int DonationServiceImport::Import(int& count, std::int64_t& total)
{
    // Clearing the answers and the members first means a failed run returns zeros, and a second
    // run on the same object does not add to the counts of the first.
    count = 0;
    total = 0;
    importedEvents = 0;
    importedCashRows = 0;
    cashTotal = 0;
    // This test must come before error is cleared, since the reason was set by the constructor and
    // would be lost.
    if (headers.empty()) {
        LogLine("DonationServiceImport::Import " + error);
        return kFailed;
    }
    error.clear();
    if (FederalForms(host) == nullptr) {
        error = "No return is open to import donations into.";
        return kFailed;
    }

    // Every export is fetched and read before anything is written.
    std::string eventsText, itemsText, totalText, cashText;
    // The requests run in this order and the first failure skips the rest, so error names the
    // request that failed.
    if (!Get("donation events", "events", eventsText) || !Get("donated items", "items", itemsText) ||
        !Get("cash total", "cash/total", totalText) || !Get("cash gifts", "cash", cashText)) {
        LogLine("DonationServiceImport::Import " + error);
        return kFailed;
    }
    const DonationExports::Records events = DonationExports::ReadRecords(eventsText, DonationExports::kEventTag,
                                                                         "list of donation events");
    const DonationExports::Records items = DonationExports::ReadRecords(itemsText, DonationExports::kItemTag,
                                                                        "list of donated items");
    const DonationExports::Records gifts = DonationExports::ReadRecords(cashText, DonationExports::kCashTag,
                                                                        "list of cash gifts");
    const DonationExports::CashTotal serviceTotal = DonationExports::ReadCashTotal(totalText);
    // All four exports are read before this loop, but only the first refusal in this order is
    // reported.
    for (const std::string* refusal : {&events.error, &items.error, &gifts.error, &serviceTotal.error}) {
        if (!refusal->empty()) {
            error = *refusal;
            LogLine("DonationServiceImport::Import " + error);
            return kFailed;
        }
    }

    FormLocator residency(host, "USWRESIDENCY", 1, true);
    // On a nonresident return the cash rows go to both schedules. They are prepared once, from the
    // first copy of Schedule A, and the same rows are written to each.
    const bool nonresident = residency.HasValue("F1040NR", 0);

    // The cash line is checked before the events are written, so a refusal
    // leaves the return as it was.
    const bool writesCash = !gifts.records.empty() || serviceTotal.cents.has_value();
    std::vector<CashRow> cashRows;
    if (writesCash && !PrepareCash(gifts.records, serviceTotal.cents.value_or(0), cashRows))
        return kFailed;

    // Events, items, cash rows and the mark are one bulk write: the module
    // recalculates once when the import ends, however it ends.
    ModuleAccess::BulkWrite bulk(host);
    bool limitHit = false;
    // This looks at the raw answers, not at the records: when either text is empty the events step
    // is skipped, while the cash line is still written.
    if (!eventsText.empty() && !itemsText.empty()) {
        limitHit = ImportEventsAndItems(events.records, items.records);
        // The model refuses to store events it cannot hold whole; the cash
        // line is then left alone too.
        if (!error.empty()) {
            LogLine("DonationServiceImport::Import " + error);
            return kFailed;
        }
    }
    if (writesCash) {
        if (ICalcForm* copy = FirstCopy(host, kScheduleA)) {
            FormLocator scheduleA(host, kScheduleA, copy->GetCopyNumber());
            WriteCashLine(scheduleA, cashRows);
        }
        if (nonresident) {
            if (ICalcForm* copy = FirstCopy(host, kScheduleANonresident)) {
                FormLocator scheduleANR(host, kScheduleANonresident, copy->GetCopyNumber());
                WriteCashLine(scheduleANR, cashRows);
            }
        }
    }

    // The print worksheet's mark tells the next import that this one
    // happened, so its copy is made when the return has none yet.
    if (ICalcForm* copy = FirstCopy(host, "USWSCHAPRINT"))
        FormLocator(host, "USWSCHAPRINT", copy->GetCopyNumber()).SetCheck("CkDonationImport", 0, true);

    // Three events and two cash rows give 5. Once the event limit is hit the count is kLimitCount
    // whatever was imported, so callers must compare it with that constant before using it as a
    // number.
    count = limitHit ? kLimitCount : importedEvents + importedCashRows;
    total = cashTotal;
    return 0;
}

// Works out the rows without touching the return. Existing rows come first, then the new ones; the
// result must pass the limit on the number of lines and the limit on their sum before cashTotal is
// set.
bool DonationServiceImport::PrepareCash(const std::vector<Record>& gifts, std::int64_t serviceTotal,
                                        std::vector<CashRow>& rows)
{
    rows.clear();
    // The rows the line has now, less what an earlier import brought when
    // this one replaces it.
    FormLocator scheduleA(host, kScheduleA, 1, true);
    // With no Schedule A or no cash line yet, the field id is 0 and the rows start out with the
    // gifts alone.
    if (const FormRec address = CashLineAddress(scheduleA); address.fieldId != 0) {
        for (const LineItemDetails::Record& present : Forms::FieldDetails(*host, address).ReadLines()) {
            // A nonzero extra marks an imported row. With three typed and two imported rows
            // present and four gifts sent, overwriting gives 3 + 4 = 7 rows, and adding gives 5 +
            // 4 = 9.
            if (overwrite != 0 && present.extra != 0)
                continue;
            // A stored date of 0 means no date and is kept as empty text, not turned into a
            // calendar date.
            rows.push_back({present.extra != 0, present.date != 0 ? TaxDate(present.date).GetText() : std::string(),
                            present.description, present.amount});
        }
    }
    for (const Record& gift : gifts) {
        std::string date = gift.Child("DateGave");
        rows.push_back({true, date.empty() ? std::string("Various") : date, gift.Child("Description"),
                        ParseMoneyToCents(gift.Child("Value").c_str())});
    }
    // Only what this import brings is counted; the rows kept from the line are not.
    importedCashRows = static_cast<int>(gifts.size());
    // With no gift listed the service's total is a row of its own, so the
    // line is always the sum of its rows.
    if (gifts.empty() && serviceTotal != 0) {
        rows.push_back({true, "Various", kServiceTotalDescription, serviceTotal});
        importedCashRows = 1;
    }
    // The limit applies to kept and new rows together, so rows the user typed can make an import
    // too long.
    if (rows.size() > static_cast<std::size_t>(Forms::FieldDetails::kMaxLines)) {
        error = "The cash contributions would have " + std::to_string(rows.size()) + " lines; a line holds at most " +
                std::to_string(Forms::FieldDetails::kMaxLines) + ".";
        LogLine("DonationServiceImport::Import " + error);
        return false;
    }
    // A trial run: the rows go through the same encoding and reading that WriteCashLine uses, so a
    // sum beyond the limit shows up while the return is still unchanged.
    const Forms::PostedLines lines = Forms::LinesFromPost(
        Forms::ReadDetailsPost(HtmlBrowser::ParsePostedForm(CashPost(rows, 0))), CalcModule::FieldKind::Amount);
    if (lines.beyondLimit) {
        error = Forms::kDetailsBeyondLimitMessage;
        LogLine("DonationServiceImport::Import the cash gifts add up to more than the line holds");
        return false;
    }
    // This is the whole line, kept rows included: a typed row of 100.00 and a gift of 250.00 give
    // 35000 cents.
    cashTotal = lines.total;
    return true;
}

void DonationServiceImport::WriteCashLine(const FormLocator& copy, const std::vector<CashRow>& rows)
{
    const FormRec address = CashLineAddress(copy);
    if (address.fieldId == 0)
        return;
    Forms::FieldDetails details(*host, address);
    ICalcField* line = details.Field();
    // The line's present amount goes along as the post's initial total. PrepareCash passes 0
    // there, since it only needs the rows and their sum.
    const Forms::DetailsPost post =
        Forms::ReadDetailsPost(HtmlBrowser::ParsePostedForm(CashPost(rows, line->GetAmount())));
    Forms::NullEntryServices entry;
    Forms::NullFieldStateServices state;
    ImportPrompts prompts;
    // Set from the start because an import has nobody who could acknowledge an override.
    bool overrideAcknowledged = true;
    // A refusal leaves before the marks below, so neither the field nor the copy is marked as
    // imported for rows it did not take.
    if (!details.SaveFromPost(post, true, overrideAcknowledged, prompts, entry, state)) {
        LogLine("DonationServiceImport::WriteCashLine the cash line refused its rows: " + prompts.message);
        return;
    }
    // The commit is held back here so that the single Commit at the end comes after both the
    // field's mark and the copy's flag are set.
    CalcModule::WriteImportedValue(*line, CalcModule::ImportedValue::Marked(), {.commit = false});
    copy.GetForm()->SetFlags(CalcModule::CopyFlag::DonationImport, 1);
    host->NoteFiguresChanged();
    line->Commit();
}

// Reads the texts of both choice lists from the worksheet. Without the form or a copy the lists
// stay empty, and FindListIndex then answers -1 for every state and country.
DonationServiceImport::DoneeLists DonationServiceImport::ReadDoneeLists()
{
    DoneeLists lists;
    IFormManager* forms = FederalForms(host);
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(kWorksheet) : 0;
    if (formId == 0)
        return lists;
    // A copy made only to read the lists goes again.
    ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
    // Set only when the copy was added here. A copy the return already had is read and left in
    // place; the deletion at the end depends on this difference.
    ICalcForm* made = nullptr;
    if (copy == nullptr)
        copy = made = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    if (copy == nullptr)
        return lists;
    const auto read = [&](const char* fieldName, std::vector<std::string>& entries) {
        const std::uint16_t fieldId = forms->GetFieldId(formId, fieldName, 0);
        ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
        if (field == nullptr)
            return;
        // Each list entry is stored, blank ones too, because the position in the vector must equal
        // the position in the field's list: that is the index an event keeps.
        for (std::int32_t i = 0; i < field->GetListCount(); ++i) {
            // Zeroed for each entry, so no text of the entry before it can be carried over.
            char text[256] = {};
            field->GetListText(i, text, sizeof text);
            entries.emplace_back(text);
        }
    };
    read("St", lists.states);
    read("ForeignCountry", lists.countries);
    if (made != nullptr)
        forms->DeleteFormCopy(made, 0);
    return lists;
}

// Gives a position counted from 0, or -1 without a match. The whole of text is compared with an
// entry's first two characters, so "tx" finds an entry starting with "TX" but "Texas" does not.
// Empty text is ruled out, as it would otherwise match a blank entry.
int DonationServiceImport::FindListIndex(const std::vector<std::string>& entries, const std::string& text)
{
    // An entry is found by its first two characters, in any case.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!text.empty() && StrEqualNoCase(std::string_view(entries[i]).substr(0, 2), text))
            return static_cast<int>(i);
    return -1;
}

bool DonationServiceImport::ImportEventsAndItems(const std::vector<Record>& events, const std::vector<Record>& items)
{
    // With no events sent the model is not loaded at all, so events of an earlier import stay,
    // even when overwriting.
    if (events.empty())
        return false;
    std::unique_ptr<FairMarketValue::Donations> model = FairMarketValue::LoadDonations(host);
    if (model == nullptr) {
        LogLine("DonationServiceImport::ImportEventsAndItems the return keeps no donation events");
        return false;
    }
    // Replacing an earlier import takes away only what it brought: imported
    // items, and an imported event left without typed items. Typed items
    // stay in their event.
    if (overwrite != 0) {
        // Both loops run backwards, so a removal does not shift the entries still to be visited.
        // An event's items go first, because whether the event itself goes depends on how many are
        // left.
        for (int e = model->getEventCount() - 1; e >= 0; --e) {
            FairMarketValue::DonationEvent& event = model->getEvent(e);
            for (int i = event.getItemCount() - 1; i >= 0; --i)
                if (event.getItem(i).imported != 0)
                    event.removeItem(i);
            // An imported event with two imported items and one typed item loses the two and
            // stays; without the typed item it goes too. An event lacking the imported flag stays
            // even when it ends up empty.
            if ((event.flag & FairMarketValue::DonationEvent::kImportedFlag) != 0 && event.getItemCount() == 0)
                model->removeEvent(e);
        }
    }
    // Counted after the removal, so the places freed by overwriting are open to the new events.
    const int present = model->getEventCount();
    const DoneeLists lists = ReadDoneeLists();
    bool limitHit = false;
    int handled = 0;
    for (const Record& record : events) {
        // With 43 events present and five sent, two are added; at the third, 2 + 43 reaches 45 and
        // the loop stops. Exactly two sent would fill the return without setting limitHit.
        if (handled + present >= kEventLimit) {
            limitHit = true;
            break;
        }
        using DonationExports::Limited;
        FairMarketValue::DonationEvent event;
        event.charityId = DonationExports::WholeNumber(record.Child("CharityID"));
        event.dateAcquired = TaxDate(record.Child("DateAcquired").c_str());
        event.dateGave = TaxDate(record.Child("DateGave").c_str());
        event.determinationMethod = Limited(record.Child("DeterminationMethod"), 20);
        event.donorsCost = ParseMoneyToCents(record.Child("DonorsCost").c_str());
        event.howAcquired = Limited(record.Child("HowAcquired"), 25);
        // The export has one figure for both members, so the fair market value and the calculated
        // value start out equal.
        event.fairMarketValue = event.calculatedValue = ParseMoneyToCents(record.Child("calculatedValue").c_str());
        event.doneeAddress = Limited(record.Child("doneeAddress"), 35);
        event.doneeCity = Limited(record.Child("doneeCity"), 22);
        event.doneeState = FindListIndex(lists.states, record.Child("doneeState"));
        event.doneeForeignCountry = FindListIndex(lists.countries, record.Child("doneeForeignCountry"));
        event.doneeName = Limited(record.Child("doneeName"), 35);
        event.doneeZip = Limited(record.Child("doneeZip"), 5);
        event.description = Limited(record.Child("propertyDescription"), 50);
        // This flag is what a later overwriting import looks for; without it the event would be
        // kept as if typed.
        event.flag |= FairMarketValue::DonationEvent::kImportedFlag;
        // Items join their event by both keys, exactly as written.
        const std::string eventId = record.Child("EventID");
        const std::string instanceId = record.Child("InstanceID");
        // Every event searches the full list of items, so their order in the export does not
        // matter.
        for (const Record& itemRecord : items) {
            if (itemRecord.Child("EventID") != eventId || itemRecord.Child("InstanceID") != instanceId)
                continue;
            FairMarketValue::DonationItem item;
            item.itemId = DonationExports::WholeNumber(itemRecord.Child("ItemID"));
            item.goodQty = DonationExports::WholeNumber(itemRecord.Child("goodQty"));
            item.betterQty = DonationExports::WholeNumber(itemRecord.Child("betterQty"));
            item.otherQty = DonationExports::WholeNumber(itemRecord.Child("otherQty"));
            item.otherValue = ParseMoneyToCents(itemRecord.Child("otherValue").c_str());
            item.otherDesc = Limited(itemRecord.Child("otherDesc"), 50);
            // Lets a later overwriting import tell this item from a typed one in the same event.
            item.imported = 1;
            event.addItem(item);
        }
        model->addEvent(event);
        ++handled;
    }
    importedEvents = handled;
    // Additions and removals are stored together here. A refusal is caught and left in error,
    // which Import cleared at its start and tests after this call; it then fails without writing
    // the cash line.
    try {
        model->store();
    } catch (const FairMarketValue::DonationException& e) {
        error = std::string("The donation events could not be stored in the return: ") + e.what();
        LogLine("DonationServiceImport::ImportEventsAndItems " + error);
    }
    return limitHit;
}
