/*
 * Walks the fields of the active tax modules and builds an alert page for overridden values,
 * estimates and field details that are missing or do not add up. Initialize turns the chosen
 * options into switches, and GenerateAlerts lets a Generator append its findings to what the
 * manager already holds. Every alert is a pair, a question with the page and a target naming the
 * field; the two lists grow in step, so one index serves both. GetQuestion then finds a page by
 * its script and name.
 */
#include "interview/scripts/AuditManager.h"

#include <cstdio>
#include <span>

#include "foundation/strings/StrHelpers.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/QuorinProductInfo.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

using namespace CalcModule;

// The review passes over these fields ("hidden").
constexpr std::uint32_t kSkippedByReview = 0x8;

constexpr const char* kWindows = "ID_HTMLWND,ID_FORMWND,ID_HELPWND,ID_HISTORYWND,ID_FEDHELPWND";

// Measures the text with a first snprintf and writes it with a second. A format error or an empty
// result gives an empty string. The values go through C varargs, so callers pass c_str() and cast
// numbers to exactly the type the format names.
std::string Format(const char* format, auto... values)
{
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // The extra character is the string's own terminator, which snprintf overwrites with another
    // zero.
    if (size > 0)
        std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text.append(line).push_back('\n');
    return text;
}

// What one field's alert is made from.
struct FieldAt {
    // Module, forms and form name start as those of the module being walked; Named may replace
    // them with those of the copy's owner.
    CTaxModule* module = nullptr;
    int moduleIndex = 0;
    IFormManager* forms = nullptr;
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    std::uint16_t formId = 0;
    std::uint16_t fieldId = 0;
    // The copy's place in the form's list, counted from 1. It is not the copy number, which the
    // copy itself reports.
    int position = 0;
    std::string formName;
    // Empty until Named has run, which uses this as its sign that the work is done.
    std::string fieldName;
    std::string label;
};

// Needs the names that Named fills in. Row 0 of field Box8888 on form USF1040 is written as
// USF1040.Box8888(0); the label is added only if the field has one.
std::string FieldLine(const FieldAt& at)
{
    const std::string row = std::to_string(at.field->GetRow());
    if (at.label.empty())
        return Format("<qr-input form-field=\"%s.%s(%s)\"></qr-input>\n", at.formName.c_str(), at.fieldName.c_str(),
                      row.c_str());
    return Format("<qr-input form-field=\"%s.%s(%s)\" label-text=\"%s: \"></qr-input>\n", at.formName.c_str(),
                  at.fieldName.c_str(), row.c_str(), at.label.c_str());
}

std::string DetailsInconsistentPage(const FieldAt& at)
{
    return Lines({"<qr-title>", "    Yellow Alert - Field Details Inconsistency", "</qr-title>", "<qr-main-text>",
                  "    A field amount is different than the field details you have entered! ",
                  "    You may want to double check the values and make sure they are correct.", "</qr-main-text>"}) +
           FieldLine(at);
}

// With both flags false, as when no details are stored at all, the page only asks for details and
// leaves out the list of corrections.
std::string EfileDetailsPage(const FieldAt& at, bool totalDiffers, bool missingDescription)
{
    std::string page = Lines({"<qr-title>", "    Red Alert - Required Field Details for E-File", "</qr-title>",
                              "<qr-main-text>",
                              "    If you are E-Filing this return, you must enter detailed information about this "
                              "field. ",
                              "</qr-main-text>"});
    if (totalDiffers || missingDescription) {
        page += Lines({"<qr-main-text>", "    You will also need to correct the following item(s): <br>",
                       "    <qr-list type=\"bullet\">"});
        if (totalDiffers)
            page += Lines({"    <qr-list-item>The amount total in the details is the same as the amount in the "
                           "field. </qr-list-item>"});
        if (missingDescription)
            page += Lines({"    <qr-list-item>Each amount entered in the details contains a matching description. "
                           "</qr-list-item>"});
        page += Lines({"    </qr-list>", "</qr-main-text>"});
    }
    page += FieldLine(at);
    page += Lines({"<qr-main-text>"});
    page += "    <qr-bold>The Details feature is located next to the data entry field above. It is available to "
            "assist you in completing a schedule to support your entry. </qr-bold>";
    page += Lines({"</qr-main-text>"});
    return page;
}

std::string EstimatedPage(const FieldAt& at)
{
    std::string page = Lines({"<qr-title>", "    Yellow Alert - Estimated Field ", "</qr-title>", "<qr-main-text>"});
    page += "You have marked a field as an estimated value. Instead of waiting for all your tax documents, you can "
            "enter estimated values in your return, ";
    page += "and set the estimated flag on each estimated field. However, before filing your actual return, be sure ";
    page += "to update these estimates with the actual numbers, and clear the estimated flag.";
    page += Lines({"</qr-main-text>"});
    page += FieldLine(at);
    page += Lines({"<qr-break>", "<qr-main-text>",
                   "    <qr-bold>Do you wish to clear the estimated flag from this field?</qr-bold>", "</qr-main-text>",
                   "<qr-button-layout>",
                   "    <qr-button text=\"Yes\" button-name=\"ID_CLEAR_ESTIMATE\" style=\"success\">",
                   "    <qr-button text=\"No\" button-name=\"IDC_CONTINUE\" style=\"success\">",
                   "</qr-button-layout>"});
    return page;
}

// The hidden input's id names the field by numbers: form id 12, copy number 2 and field id 34 end
// it in _12_2_34. The part before them is the module's name for a state module and the upper-cased
// module title for others.
std::string OverriddenPage(const FieldAt& at)
{
    std::string module;
    if (at.module->IsStateModule() != 0) {
        module = at.module->GetName();
    } else {
        char title[256] = {};
        at.forms->GetModuleTitle(title, sizeof title);
        module = AsciiUpper(title);
    }
    std::string page = Lines({"<qr-title>", "    Red Alert - Overridden Field", "</qr-title>", "<qr-main-text>",
                              "    You have overridden a calculated value! Directly overriding a calculated value is "
                              "NOT recommended. ",
                              "    Clearing the overridden calculation will allow the field to calculate correctly.",
                              "</qr-main-text>", "<qr-custom>"});
    page += Format("   <input type=\"hidden\" id=\"FFOCUS_%s_%d_%d_%d\"/>\n", module.c_str(),
                   static_cast<int>(at.copy->GetFormId()), static_cast<int>(at.copy->GetCopyNumber()),
                   static_cast<int>(at.field->GetFieldId()));
    page += Lines({"</qr-custom>", "<qr-break>", "<qr-main-text>",
                   "    <qr-bold>Do you wish to clear the overridden value?</qr-bold>", "</qr-main-text>",
                   "<qr-button-layout>",
                   "    <qr-button text=\"Yes\" button-name=\"ID_CLEAR_OVERRIDE\" button-style=\"success\">",
                   "    <qr-button text=\"No\" button-name=\"IDC_CONTINUE\" button-style=\"success\">",
                   "</qr-button-layout>"});
    return page;
}

// The sum of the field's details and whether an amount lacks its
// description; false when the return holds no readable details.
struct DetailsRead {
    bool readable = false;
    std::int64_t total = 0;
    bool missingDescription = false;
};

// An empty or unparsable blob comes back with readable false, and the caller then raises no alert.
// A record without a description counts as missing one only if its amount is not zero.
DetailsRead ReadDetails(const std::vector<unsigned char>& blob)
{
    DetailsRead read;
    LineItemDetails details;
    if (blob.empty() || details.Parse(std::span<const unsigned char>(blob)) != LineItemDetails::ParseResult::Ok)
        return read;
    read.readable = true;
    read.total = details.Total();
    for (const LineItemDetails::Record& record : details.Records())
        if (record.amount != 0 && record.description.empty())
            read.missingDescription = true;
    return read;
}

// Whole dollars, halves away from zero.
std::int64_t RoundToDollars(std::int64_t cents)
{
    // The remainder takes the sign of the cents, so both directions work alike: 1250 becomes 1300,
    // 1249 becomes 1299 and then 1200, and -1250 becomes -1300.
    cents += cents >= 0 ? 50 : -50;
    return cents - cents % 100;
}

// Does one review run. It keeps references to the host, the switches and both lists, so it must
// not outlive them; GenerateAlerts uses it as a temporary.
class Generator {
public:
    Generator(CTaxModuleManager& moduleHost, const ReviewAlertSwitches& chosen, std::vector<stQuestion>& alerts,
              std::vector<ReviewAlertTarget>& fields)
        : host(moduleHost), switches(chosen), questions(alerts), targets(fields)
    {
        const Tax::QuorinProductInfo* product = host.GetProductInfo();
        // Without product information the return type is 0, which the checks below treat like
        // every type other than 1.
        returnType = product != nullptr ? product->getReturnType() : 0;
        masterForms = MasterForms::Names(returnType);
    }

    void Run()
    {
        // Has to come before the walk, because CheckField compares each overridden field with the
        // ids found here.
        FindBox8888();
        // Modules are counted from 1. Inactive ones and those without a form manager are passed
        // over.
        for (int i = 1; i <= host.GetModuleCount(); ++i) {
            CTaxModule* module = host.GetModuleAt(i);
            IFormManager* forms = module != nullptr && module->IsActive() ? module->GetFormManager() : nullptr;
            if (forms != nullptr)
                ReviewModule(i, module, forms);
        }
    }

private:
    // The ids stay 0 if the return type is not 1 or the module, form or field is not found. With
    // box8888Only switched on, no override is then reported.
    void FindBox8888()
    {
        if (returnType != 1)
            return;
        CTaxModule* federal = host.GetModuleAt(1);
        IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
        box8888Form = forms != nullptr ? forms->GetFormId("USF1040") : 0;
        box8888Field = box8888Form != 0 ? forms->GetFieldId(box8888Form, "Box8888", 0) : 0;
    }

    bool IsMasterForm(const std::string& form) const
    {
        for (const std::string& name : masterForms)
            if (StrEqualNoCase(name, form))
                return true;
        return false;
    }

    void ReviewModule(int index, CTaxModule* module, IFormManager* forms)
    {
        // The numbering starts again for each module walked, so its first alert is Override0.
        number = 0;
        const int formCount = forms->GetFormCount();
        // Form ids, copy positions and field ids all run from 1 up to and including their count.
        for (int form = 1; form <= formCount; ++form) {
            const auto formId = static_cast<std::uint16_t>(form);
            char formName[64] = {};
            forms->GetFormName(formName, sizeof formName, formId);
            if (IsMasterForm(formName))
                continue;
            const int copies = forms->GetCopyCount(formId);
            const int fieldCount = forms->GetFieldCount(formId);
            // Walks the list of copies by place, so gaps in the copy numbers do not matter.
            for (int position = 1; position <= copies; ++position) {
                ICalcForm* copy = forms->GetFormCopyAt(formId, position);
                if (copy == nullptr)
                    continue;
                for (int id = 1; id <= fieldCount; ++id) {
                    ICalcField* field = copy->GetField(static_cast<std::uint16_t>(id));
                    if (field == nullptr)
                        continue;
                    // Built anew for each field, so that names Named filled in for the field
                    // before cannot carry over.
                    FieldAt at;
                    at.module = module;
                    at.moduleIndex = index;
                    at.forms = forms;
                    at.copy = copy;
                    at.field = field;
                    at.formId = formId;
                    at.fieldId = static_cast<std::uint16_t>(id);
                    at.position = position;
                    at.formName = formName;
                    CheckField(at);
                }
            }
        }
    }

    // One field can yield up to three alerts: overridden, estimated and one about its details.
    // Those about overrides and estimates do not depend on the amount; the details are looked at
    // only if it is not zero.
    void CheckField(FieldAt& at)
    {
        ICalcField* field = at.field;
        if (field->HasFlag(kSkippedByReview) != 0)
            return;
        if (switches.overrides && field->HasFlag(FieldFlag::Overridden) != 0) {
            // The test against 0 keeps an id that was not found from matching anything.
            const bool isBox8888 = box8888Field != 0 && at.copy->GetFormId() == box8888Form &&
                                   field->GetFieldId() == box8888Field;
            if (!switches.box8888Only || isBox8888)
                Add(at, ReviewAlertKind::Overridden, OverriddenPage(Named(at)));
        }
        if (switches.estimates && field->HasFlag(FieldFlag::Estimate) != 0)
            Add(at, ReviewAlertKind::Estimated, EstimatedPage(Named(at)));

        // The flag on the field, not the switch, decides below which rules its details must meet.
        // The switches only decide whether the details are looked at.
        const bool required = field->HasFlag(FieldFlag::EfileDetails) != 0;
        if (!((switches.efileDetails && required) || (switches.details && field->GetKind() == FieldKind::Amount)))
            return;
        const std::int64_t amount = field->GetAmount();
        if (amount == 0)
            return;
        // Must come before the key is built: it fills in the field name and may change the module
        // and form name, all of which are parts of the key.
        Named(at);
        // Copy 1, row 0 of Box8888 on USF1040 in a module named US gives
        // DL_US_USF1040_001_Box8888_000. Details are found only under exactly this text, so the
        // widths and the order of the parts must not change.
        const std::string key = Format("DL_%s_%s_%03d_%s_%03d", at.module->GetName().c_str(), at.formName.c_str(),
                                       static_cast<int>(at.copy->GetCopyNumber()), at.fieldName.c_str(),
                                       static_cast<int>(field->GetRow()));
        Tax::DesktopDataManager* store = host.GetDataManager();
        // No data store is treated like no stored details: a field that requires them gets the
        // alert unless the return type is 1, any other field gets none.
        if (store == nullptr || !store->KeyExists(Tax::xstring(key))) {
            if (required && returnType != 1)
                Add(at, ReviewAlertKind::EfileDetails, EfileDetailsPage(at, false, false));
            return;
        }
        std::vector<unsigned char> blob;
        if (store->GetData(Tax::xstring(key), blob) != 1)
            return;
        const DetailsRead details = ReadDetails(blob);
        if (!details.readable)
            return;
        // A whole-dollar field is compared with the rounded sum: details of 12349 cents round to
        // 12300 and match a field of 12300, where the exact sum would raise an alert.
        const std::int64_t total =
            field->HasFlag(FieldFlag::WholeDollars) != 0 ? RoundToDollars(details.total) : details.total;
        // For return type 1 a differing total is only a yellow alert, and none at all if the
        // details add up to zero. A missing description is not mentioned in that case.
        if (required && total != amount) {
            if (returnType != 1)
                Add(at, ReviewAlertKind::EfileDetails, EfileDetailsPage(at, true, details.missingDescription));
            else if (total != 0)
                Add(at, ReviewAlertKind::DetailsInconsistent, DetailsInconsistentPage(at));
        } else if (required && details.missingDescription) {
            // Reached only if the total matches, so the page lists just the description. This
            // alert is raised for every return type, 1 included.
            Add(at, ReviewAlertKind::EfileDetails, EfileDetailsPage(at, false, true));
        } else if (!required && total != 0 && total != amount) {
            // Where details are optional, a total of zero counts as none entered, and missing
            // descriptions are ignored.
            Add(at, ReviewAlertKind::DetailsInconsistent, DetailsInconsistentPage(at));
        }
    }

    // Fills in the field's names and label from the module that owns its copy.
    FieldAt& Named(FieldAt& at)
    {
        // A second call for the same field returns at once, so each check can call this just
        // before it needs the names.
        if (!at.fieldName.empty())
            return at;
        // The copy can belong to another form manager than the one being walked. The switch to the
        // owner comes before the lookups below, since the field's name and label are asked of
        // at.forms. If no module is found for the owner, the walked module stays.
        if (IFormManager* owner = at.copy->GetFormManager(); owner != nullptr && owner != at.forms) {
            at.forms = owner;
            if (CTaxModule* module = host.FindModuleByFormManager(owner))
                at.module = module;
            char formName[64] = {};
            owner->GetFormName(formName, sizeof formName, at.copy->GetFormId());
            at.formName = formName;
        }
        char fieldName[64] = {};
        at.forms->GetFieldName(fieldName, sizeof fieldName, at.copy->GetFormId(), at.field->GetFieldId());
        at.fieldName = fieldName;
        char label[128] = {};
        at.forms->GetFieldLabel(label, sizeof label, at.copy->GetFormId(), at.field->GetFieldId());
        at.label = label;
        return at;
    }

    // Appends one question and one target together, which keeps the two lists in step. The names
    // must have been filled in by Named.
    void Add(const FieldAt& at, ReviewAlertKind kind, std::string page)
    {
        stQuestion alert;
        alert.m_bDone = 1;
        alert.m_bLoaded = 1;
        // State modules get a script of their own under their name; all others share
        // AD_USOVERRIDES.
        alert.m_strScript =
            Format("AD_%sOVERRIDES", at.module->IsStateModule() != 0 ? at.module->GetName().c_str() : "US");
        alert.m_strName = Format("Override%ld", static_cast<long>(number));
        // Links the alerts of a module into a chain: Override0 names Override1 as the next. The
        // last one names a number one past those made, so its successor may not exist.
        alert.m_strNextAudit = Format("Override%ld", static_cast<long>(number + 1));
        alert.m_strText = std::move(page);
        const bool estimated = kind == ReviewAlertKind::Estimated;
        switch (kind) {
        case ReviewAlertKind::DetailsInconsistent:
            alert.m_strNav = "IDB_YELLOWALERT";
            alert.m_strControls = "ID_CONTINUE";
            break;
        case ReviewAlertKind::EfileDetails:
        case ReviewAlertKind::EfileRejection:  // never made here: the validation service's
            alert.m_strNav = "IDB_OVERRIDE";
            alert.m_strControls = "ID_CONTINUE";
            break;
        case ReviewAlertKind::Estimated:
            alert.m_strNav = "IDB_YELLOWALERT\n\n";
            alert.m_strControls = "~ID_CONTINUE\n\n";
            break;
        case ReviewAlertKind::Overridden:
            alert.m_strNav = "IDB_OVERRIDE";
            alert.m_strControls = "~ID_CONTINUE";
            break;
        }
        alert.m_strWindows = estimated ? std::string(kWindows) + "\n\n" : kWindows;
        // Carries the copy's position, while the target below carries its copy number; the two can
        // differ.
        alert.m_strForm = Format("%s,%ld", at.formName.c_str(), static_cast<long>(at.position));
        // Comes before the push into m_conditions, which is reached through a pointer.
        alert.CreateLists();
        alert.m_conditions->push_back("TRUE");
        questions.push_back(std::move(alert));

        ReviewAlertTarget target;
        target.kind = kind;
        // The index is looked up again because Named may have changed the module since the walk
        // set moduleIndex. It is stored in eight bits, so it holds up to 255.
        target.field.moduleIndex = static_cast<std::uint8_t>(ModuleIndexOf(at.module, at.moduleIndex));
        target.field.formId = at.copy->GetFormId();
        target.field.copyNumber = at.copy->GetCopyNumber();
        target.field.fieldId = at.field->GetFieldId();
        target.moduleName = at.module->GetName();
        target.formName = at.formName;
        target.fieldName = at.fieldName;
        target.row = at.field->GetRow();
        target.label = at.label;
        targets.push_back(std::move(target));
        ++number;
    }

    // Compares by address and counts from 1. A module that the host does not list gets the index
    // of the walked module instead.
    int ModuleIndexOf(const CTaxModule* module, int fallback) const
    {
        for (int i = 1; i <= host.GetModuleCount(); ++i)
            if (host.GetModuleAt(i) == module)
                return i;
        return fallback;
    }

    CTaxModuleManager& host;
    const ReviewAlertSwitches& switches;
    std::vector<stQuestion>& questions;
    std::vector<ReviewAlertTarget>& targets;
    int returnType = 0;
    std::vector<std::string> masterForms;
    // For this id and the next, 0 means not found.
    std::uint16_t box8888Form = 0;
    std::uint16_t box8888Field = 0;
    // The next alert's number within the module being reviewed.
    long number = 0;
};

}  // namespace

// The values go into ReviewAlertSwitches by position, so the order of its members and of the
// options must change together. The sixth option is not carried over.
ReviewAlertSwitches AuditManager::SwitchesOf(const std::array<int, 6>& options)
{
    return {options[0] != 0, options[1] != 0, options[2] != 0, options[3] != 0, options[4] != 0};
}

const char* AuditManager::TitleOf(ReviewAlertKind kind)
{
    switch (kind) {
    case ReviewAlertKind::Overridden: return "Red Alert - Overridden Field";
    case ReviewAlertKind::Estimated: return "Yellow Alert - Estimated Field";
    case ReviewAlertKind::DetailsInconsistent: return "Yellow Alert - Field Details Inconsistency";
    case ReviewAlertKind::EfileDetails: return "Red Alert - Required Field Details for E-File";
    case ReviewAlertKind::EfileRejection: return "Red Alert - Rejected in an Earlier E-File";
    }
    // Reached only for a value outside the listed kinds.
    return "";
}

void AuditManager::Initialize(CTaxModuleManager* host, const std::array<int, 6>& chosen)
{
    // The options are kept even without a host; only the generating of alerts needs one.
    options = chosen;
    if (host != nullptr)
        GenerateAlerts(host, SwitchesOf(chosen));
}

void AuditManager::GenerateAlerts(CTaxModuleManager* host, const ReviewAlertSwitches& switches)
{
    if (host == nullptr)
        return;
    Generator(*host, switches, questions, targets).Run();
}

void AuditManager::AddQuestion(stQuestion question)
{
    questions.push_back(std::move(question));
    // An empty target stands in for the field this question does not have, so that later questions
    // and targets still share an index.
    targets.emplace_back();
}

void AuditManager::AddAlert(stQuestion question, ReviewAlertTarget target)
{
    questions.push_back(std::move(question));
    targets.push_back(std::move(target));
}

// Case is ignored in both names and the first match wins. The pointer leads into the question
// list, so adding a question can make it invalid; null means that no question matches.
const stQuestion* AuditManager::GetQuestion(const std::string& script, const std::string& name) const
{
    for (const stQuestion& question : questions)
        if (StrEqualNoCase(question.m_strScript, script) &&
            StrEqualNoCase(question.m_strName, name))
            return &question;
    return nullptr;
}
