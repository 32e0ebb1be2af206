/*
 * Turns what an interview page sends back (typed text, ticks, list choices, buttons, keys,
 * bookmark calls) into field entries and answers for the page. An element id or a form reference
 * is first resolved to a form copy and a field. For values tied to a page element, MayWrite then
 * checks the field against shown_ and its flags, and the Enter methods store the value, tell the
 * view through pageHost_ and record the refund change. Key handling works on the input's text
 * alone and stores nothing. Both pageHost_ and interview_ may be null; the steps that need them
 * are then skipped or answer empty.
 */
#include "interview/pages/qrml/PageAnswers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "forms/donationcheck/DonationValueCheck.h"
#include "forms/validation/FieldEntry.h"
#include "forms/validation/FieldValidation.h"
#include "efile/fraud/FraudRecord.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageFileText.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/qrml/InterviewPageText.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "prepdata/einbook/CPrepEinInfo.h"

namespace {

namespace FieldKind = CalcModule::FieldKind;
namespace Flag = CalcModule::FieldFlag;

void Log(const std::string& text)
{
    Tax::Log(2, text.c_str());
}

// The i-th (0-based) of the pieces; empty past the end.
std::string Piece(const std::vector<std::string>& pieces, std::size_t i)
{
    return i < pieces.size() ? pieces[i] : std::string();
}

// The pieces of a page's list up to the first empty one (the lists a page
// posts end at an empty piece).
std::vector<std::string> ListPieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces = StrSplit(text, separator);
    // Without an empty piece the search yields end() and nothing is erased. With one, everything
    // after it goes too: "3:5::7" split at ':' leaves 3 and 5.
    const auto empty = std::find(pieces.begin(), pieces.end(), std::string());
    pieces.erase(empty, pieces.end());
    return pieces;
}

// A decimal number as the page wrote it: leading digits, 0 for none.
long Number(const std::string& text)
{
    // "7x" gives 7 and "x7" gives 0. A leading minus sign is read as well, so callers check the
    // range before they narrow the result.
    return std::strtol(text.c_str(), nullptr, 10);
}

// Check boxes, options and pick lists are chosen, never typed.
bool TakesText(ICalcField& field)
{
    const int kind = field.GetKind();
    return !CalcModule::IsChoiceKind(kind) && !CalcModule::IsListKind(kind);
}

std::string ListText(ICalcField& field, int index)
{
    // The buffer starts zeroed, so an item that writes no text reads as an empty string.
    char text[256] = {};
    field.GetListText(index, text, sizeof text);
    return text;
}

// `text` is what the page shows of the field's stored value masked (a
// taxpayer number but for its last four digits), not the value itself.
bool IsStoredValueMasked(const ResolvedField& target, const std::string& text)
{
    // Two comparisons are needed: the text must equal what the page shows and differ from what is
    // stored. For a field shown unmasked both texts are the same, so the answer is false and the
    // text is handled as an ordinary entry.
    if (text.empty() || text != PageAnswers::ValueText(target.copy, target.field)) return false;
    char stored[256] = {};
    target.field->GetText(stored, sizeof stored);
    return text != stored;
}

// Page text quoted in a log line, cut short: the page may send anything.
std::string Quoted(const std::string& text)
{
    constexpr std::size_t kMost = 40;
    // Forty characters are quoted whole; of forty-one, the first forty appear, followed by "...".
    return "\"" + (text.size() > kMost ? text.substr(0, kMost) + "..." : text) + "\"";
}

}  // namespace

// Without an interview, refund changes are not recorded and the bookmark calls answer with an
// empty text.
PageAnswers::PageAnswers(CTaxModuleManager& host, InterviewManager* interview) : host_(host), interview_(interview) {}

// ---------------------------------------------------------------- fields

ResolvedField PageAnswers::ResolveElementId(const std::string& id) const
{
    // The first piece of the id is not looked at: "x_FED_12_1_345" means module FED, form 12, copy
    // 1, field 345. A missing or unreadable number reads as 0, which rules out the form but lets
    // copy and field go on to the lookup, where they may find nothing.
    ResolvedField result;
    const std::vector<std::string> parts = StrSplit(id, '_');
    const std::string moduleName = Piece(parts, 1);
    const long formId = Number(Piece(parts, 2));
    const long copyNumber = Number(Piece(parts, 3));
    const long fieldId = Number(Piece(parts, 4));
    // The range is checked before the casts below, because a 16-bit cast would wrap: form 65537
    // would otherwise become form 1.
    if (moduleName.empty() || formId <= 0 || formId > 0xFFFF || copyNumber < 0 || copyNumber > 0xFFFF || fieldId < 0 ||
        fieldId > 0xFFFF)
        return result;
    return Resolve({moduleName, static_cast<std::uint16_t>(formId), static_cast<std::uint16_t>(copyNumber),
                    static_cast<std::uint16_t>(fieldId)});
}

ResolvedField PageAnswers::ResolveFieldRef(const FormRec& page, const std::string& reference, bool copyNumbers) const
{
    // Reads "FORM.FIELD(index),copy" in any case, the index and the copy being optional.
    // "frm.name(2),3" becomes form FRM, field NAME with index 2, copy 3. The page supplies the
    // module, so a page address with module index 0 resolves nothing, and every failing step
    // returns an empty result or one without a field.
    ResolvedField result;
    if (page.moduleIndex == 0) return result;
    const std::string upper = AsciiUpper(reference);
    CTaxModule* module = host_.GetModuleAt(page.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return result;
    const std::size_t dot = upper.find('.');
    const std::string formName = upper.substr(0, dot);
    const std::uint16_t formId = forms->GetFormId(formName.c_str());
    // Without a dot the form name is the whole reference and may well be found, so the missing dot
    // is tested too. It has to happen before the next line, where npos + 1 would wrap to 0 and
    // read the form name as the field.
    if (formId == 0 || dot == std::string::npos) return result;
    const std::string rest = upper.substr(dot + 1);
    const std::size_t comma = rest.find(',');
    std::string fieldPart = rest.substr(0, comma);
    const std::string copyPart = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    long index = 0;
    const std::size_t paren = fieldPart.find('(');
    if (paren != std::string::npos && paren > 0) {
        // Number stops at the closing parenthesis. The index must be read before the field part is
        // cut back to the bare name.
        index = Number(fieldPart.substr(paren + 1));
        fieldPart.resize(paren);
    }
    if (index < 0 || index > 0xFFFF) return result;
    const std::uint16_t fieldId = forms->GetFieldId(formId, fieldPart.c_str(), static_cast<std::uint16_t>(index));
    if (fieldId == 0) return result;
    if (copyPart.empty() || copyPart == "CURRENTCOPY") {
        // With no copy named, a reference to the page's own form means the copy the page works on;
        // one to another form means that form's first copy.
        result.copy = page.copyNumber != 0 && page.formId == formId ? forms->GetFormCopy(formId, page.copyNumber)
                                                                     : forms->GetFormCopyAt(formId, 1);
    } else {
        long copyNumber = Number(copyPart);
        // A copy of 0, or text that is no number, counts as 1; a negative one finds nothing. For a
        // form whose copies are numbered 1 and 3, ",2" finds copy 3 when counting by position and
        // no copy when copyNumbers is set.
        if (copyNumber == 0) copyNumber = 1;
        // The n-th copy among the form's copies, as the mark-up driver reads
        // it; a page that numbers its copies names the copy number itself.
        if (copyNumber > 0 && copyNumber <= 0xFFFF)
            result.copy = copyNumbers ? forms->GetFormCopy(formId, static_cast<std::uint16_t>(copyNumber))
                                      : forms->GetFormCopyAt(formId, static_cast<int>(copyNumber));
    }
    if (result.copy != nullptr) result.field = result.copy->GetField(fieldId);
    return result;
}

ResolvedField PageAnswers::Resolve(const FieldAddress& address) const
{
    // The copy is looked up by its number, not by its position among the form's copies. An unknown
    // module, a module without forms or a missing copy leaves the result empty.
    const auto& [moduleName, formId, copyNumber, fieldId] = address;
    ResolvedField result;
    CTaxModule* module = host_.FindModule(moduleName.c_str());
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return result;
    result.copy = forms->GetFormCopy(formId, copyNumber);
    if (result.copy != nullptr) result.field = result.copy->GetField(fieldId);
    return result;
}

PageAnswers::FieldAddress PageAnswers::AddressOf(const ResolvedField& target) const
{
    // The module name is put in upper case so that a field has one address however its module's
    // name is written. MayWrite depends on this when it looks the address up in shown_.
    if (!target) return {};
    CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
    return {module != nullptr ? AsciiUpper(module->GetName()) : std::string(), target.copy->GetFormId(),
            target.copy->GetCopyNumber(), target.field->GetFieldId()};
}

FormRec PageAnswers::FormRecOf(const ResolvedField& target) const
{
    FormRec address;
    if (!target) return address;
    CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
    // A module that cannot be found leaves index 0, which ResolveFieldRef and OpenButtonQuestion
    // take as no usable module.
    address.moduleIndex =
        static_cast<std::uint8_t>(module != nullptr ? host_.GetModuleIndex(module->GetName().c_str()) : 0);
    address.formId = target.copy->GetFormId();
    address.copyNumber = target.copy->GetCopyNumber();
    address.fieldId = target.field->GetFieldId();
    return address;
}

std::string PageAnswers::ElementKey(const FieldAddress& address)
{
    // The key has no leading piece: FED, 12, 1, 345 gives "FED_12_1_345". ResolveElementId starts
    // at the second piece, so it needs something and a '_' in front of such a key.
    const auto& [moduleName, formId, copyNumber, fieldId] = address;
    return moduleName + "_" + std::to_string(formId) + "_" + std::to_string(copyNumber) + "_" +
           std::to_string(fieldId);
}

std::string PageAnswers::ValueText(ICalcForm* copy, ICalcField* field, bool display)
{
    std::string text;
    Quorin::FormatFieldPageText(text, copy, field, display ? 1 : 0);
    return text;
}

bool PageAnswers::HasValue(const ResolvedField& target)
{
    return target.field != nullptr && target.field->HasValue() != 0;
}

bool PageAnswers::IsConverted(const ResolvedField& target)
{
    return target.field != nullptr && target.field->HasFlag(Flag::Transferred) != 0;
}

bool PageAnswers::TakesEntries(ICalcField& field)
{
    // DefaultCalc outweighs the other three flags: a field that is Calculated alone takes no
    // entry, while one that is Calculated and DefaultCalc does.
    return (field.HasFlag(Flag::Calculated) == 0 && field.HasFlag(Flag::Protected) == 0 &&
            field.HasFlag(Flag::Overridden) == 0) ||
           field.HasFlag(Flag::DefaultCalc) != 0;
}

bool PageAnswers::TakesCalendar(ICalcField& field)
{
    // Unlike in TakesEntries, DefaultCalc lifts only the Calculated flag here; a protected date
    // gets no calendar even when it has a default.
    return field.GetKind() == FieldKind::Date && field.HasFlag(Flag::Protected) == 0 &&
           !(field.HasFlag(Flag::Calculated) != 0 && field.HasFlag(Flag::DefaultCalc) == 0);
}

std::string PageAnswers::DynamicListScript(ICalcField& field)
{
    if (field.GetKind() != FieldKind::DynamicList) return {};
    // Builds a script object with the items as quoted literals and the 0-based choice. Two items
    // with the second chosen give an items array of two and index:1; a list without items gives an
    // empty array.
    std::string items;
    for (int i = 0; i < field.GetListCount(); ++i)
        items += (i == 0 ? "" : ",") + HtmlBrowser::JsStringLiteral(ListText(field, i));
    return "{items:[" + items + "],index:" + std::to_string(field.GetListIndex()) + "}";
}

std::string PageAnswers::FieldTextScript(const std::string& id, const std::string& text,
                                         const std::optional<std::string>& shown)
{
    // The script does nothing when the element is missing or is no INPUT. Comparing and replacing
    // happen in one script call, so no key can come between them. The id and both texts are
    // inserted as quoted literals, so quotes inside them cannot break the script.
    return "(function(){var e=document.getElementById(" + HtmlBrowser::JsStringLiteral(id) +
           ");if(e&&e.tagName==='INPUT'" + (shown ? "&&e.value===" + HtmlBrowser::JsStringLiteral(*shown) : "") +
           "){e.value=" + HtmlBrowser::JsStringLiteral(text) + ";}})();";
}

// ---------------------------------------------------------------- what the page may write

bool PageAnswers::MayWrite(const std::string& id, const ResolvedField& target, const char* caller) const
{
    // Decides whether a value from the page may be stored: the target must resolve, its address
    // must be in shown_, and it must not be a figure the module works out. Refusals are logged by
    // element id without the value. An empty id with no field is refused without a log line.
    if (!target) {
        if (!id.empty()) Log(std::string(caller) + " ignored the element " + id + ": no field");
        return false;
    }
    // A calculated field with DefaultCalc holds only a default, which the user may replace, so it
    // does not count as calculated here.
    const bool calculated =
        target.field->HasFlag(Flag::Calculated) != 0 && target.field->HasFlag(Flag::DefaultCalc) == 0;
    if (shown_.count(AddressOf(target)) == 0 || calculated) {
        Log(std::string(caller) + " refused a value for " + id +
            (calculated ? ", a calculated field" : ", a field the page did not show"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- entries

Forms::IEntryServices& PageAnswers::EntryServices()
{
    // Without a page host the entries are still stored, with quiet_ in place of the view's
    // services.
    return pageHost_ != nullptr ? pageHost_->EntryServices() : quiet_;
}

int PageAnswers::EntryOptions(const ResolvedField& target) const
{
    // The target must be resolved, since its copy is used without a test. Entries are marked as
    // the user's, converted fields add Transfer, and only the federal module can add the SSN
    // warning.
    int options = Forms::ValidateFlag::UserEntry;
    if (IsConverted(target)) options |= Forms::ValidateFlag::Transfer;
    CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
    if (module != nullptr && module->IsFederal()) {
        // The SSN warning only while the return's invalid-SSN mark is clear.
        FormRec federal;
        // Only the module is filled in, so the reference below, which names no copy, resolves to
        // the form's first copy.
        federal.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex(module->GetName().c_str()));
        const ResolvedField invalid = ResolveFieldRef(federal, "usw1040supp.invalidssn");
        // If the form or the field is missing, the warning stays off, just as when the mark is
        // set.
        if (invalid.field != nullptr && invalid.field->HasValue() == 0) options |= Forms::ValidateFlag::WarnSsn;
    }
    return options;
}

void PageAnswers::TellChanged(const ResolvedField& target, const char* text, int listChoice)
{
    if (pageHost_ == nullptr) return;
    // The notice and its text are lent for the length of the call: StoreText passes the characters
    // of a local string, so the receiver must be done with them when FieldChanged returns.
    FieldChangeNotice notice;
    notice.field = target.field;
    notice.value = text;
    notice.listChoice = static_cast<std::int16_t>(listChoice);
    notice.formId = target.copy->GetFormId();
    pageHost_->FieldChanged(notice, 0);
}

void PageAnswers::RecordRefundChange()
{
    if (interview_ != nullptr) interview_->RecordRefundChange();
}

bool PageAnswers::KeepsDonationValue(const ResolvedField& target, const std::string& text)
{
    // Asked only for a change, as the form window asks at the first key.
    if (pageHost_ == nullptr || text == ValueText(target.copy, target.field) ||
        !Forms::DonationValueCheck(host_, *target.field))
        return false;
    // Yes allows the overwrite, so the answer is inverted. A host that cannot ask, such as
    // NullInterviewPageHost, answers false, and the donation assistant's value is kept.
    return !pageHost_->AskYesNo(Forms::kDonationOverwriteQuestion);
}

Forms::EntryResult PageAnswers::StoreText(const ResolvedField& target, const std::string& text)
{
    // With the options from EntryOptions this one call both checks and stores the text; LeaveInput
    // passes 0 where it wants the check alone. A refused entry returns before the view is told or
    // the refund change is recorded.
    ICalcField& field = *target.field;
    const Forms::EntryResult result =
        Forms::ValidateFieldInput(field.GetKind(), text, target.copy, &field, EntryOptions(target), EntryServices());
    if (!result.accepted) return result;
    // An emptied default is calculated again: the view is told that value.
    const std::string told =
        text.empty() && field.HasFlag(Flag::DefaultCalc) != 0 ? ValueText(target.copy, &field) : text;
    TellChanged(target, told.c_str(), 0);
    // A payer's EIN brings the payer's name and address from the EIN book
    // while the form holds none yet.
    if (field.GetKind() == CalcModule::FieldKind::Ein &&
        CPrepEinInfo::FillFormFromEinBook(host_, target.copy, &field, "") && pageHost_ != nullptr) {
        // This second notice follows the one for the EIN itself. Its value stays null because the
        // changed fields are others than the one typed into, and the 3 tells the receiver so.
        FieldChangeNotice notice;
        notice.field = &field;
        notice.formId = target.copy->GetFormId();
        pageHost_->FieldChanged(notice, 3);
    }
    RecordRefundChange();
    return result;
}

std::string PageAnswers::LeaveInput(const std::string& id, const ResolvedField& target, const std::string& text,
                                    bool& edited, bool& valid, const char* caller)
{
    // Handles an input losing focus. The answer is empty when the page has nothing to do, "value:"
    // and a text when the input is to show that text, and otherwise the message of a failed check.
    // The page's state is updated through the two references: edited is cleared wherever a changed
    // text has been dealt with, and valid turns false on a failed check and true once an entry is
    // stored.
    if (!target) return {};
    if (IsStoredValueMasked(target, text)) {
        // The masked number the page shows stands for the stored one: no
        // new entry, nothing to check or store.
        edited = false;
        return {};
    }
    if (!TakesText(*target.field)) {
        if (edited) Log(std::string(caller) + " refused a text for " + id + ", a field chosen, not typed");
        edited = false;
        return {};
    }
    if (!edited) {
        if (text.empty()) return {};
        // Options 0 check an untouched text without storing it. A text that passes leaves valid as
        // it was; only a failing one changes it.
        const Forms::EntryResult checked = Forms::ValidateFieldInput(target.field->GetKind(), text, target.copy,
                                                                     target.field, 0, EntryServices());
        if (!checked.accepted) valid = false;
        return checked.message;
    }
    // Cleared before the attempt, so a refused text is not stored again at the next loss of focus.
    // It then takes the untouched path above, which checks it and reports its message once more.
    edited = false;
    if (!MayWrite(id, target, caller)) return {};
    // The user kept the donation assistant's value: the page shows it again.
    if (KeepsDonationValue(target, text)) return "value:" + ValueText(target.copy, target.field);
    const Forms::EntryResult result = StoreText(target, text);
    if (!result.accepted) {
        if (pageHost_ != nullptr && pageHost_->CalendarShown()) pageHost_->DismissCalendar();
        valid = false;
        return result.message;
    }
    valid = true;
    // The value is read back from the field, so the input shows it as the page normally does,
    // masked or formatted, rather than as typed.
    return "value:" + ValueText(target.copy, target.field);
}

Forms::EntryResult PageAnswers::EnterText(const std::string& id, const ResolvedField& target, const std::string& text,
                                          const char* caller)
{
    // The target is used without a test and MayWrite is not asked here, so the caller must have
    // resolved the field and settled that it may be written. A result that is not accepted and has
    // no message means the field takes no text or the user kept the donation assistant's value.
    if (!TakesText(*target.field)) {
        Log(std::string(caller) + " refused a text for " + id + ", a field chosen, not typed");
        return {false, {}};
    }
    if (KeepsDonationValue(target, text)) return {false, {}};
    const Forms::EntryResult result = StoreText(target, text);
    // The text itself stays out of the log: it may be a taxpayer number.
    if (!result.accepted) Log(std::string(caller) + " refused the entry for " + id + ": " + result.message);
    return result;
}

bool PageAnswers::EnterCheck(const std::string& id, const ResolvedField& target, bool checked, const char* caller)
{
    ICalcField& field = *target.field;
    // Over a field of another kind the check is an entry of that kind, so
    // its range and format decide.
    if (!CalcModule::IsChoiceKind(field.GetKind())) return EnterText(id, target, checked ? "1" : "0", caller).accepted;
    field.SetCheck(checked ? 1 : 0);
    const std::uint16_t fieldId = field.GetFieldId();
    // Only a tick selects the box within its group; clearing a box leaves the others alone. Group
    // 0 means the box belongs to none.
    if (checked && target.copy->GetCheckGroup(fieldId) != 0) target.copy->SelectInGroup(fieldId, 1);
    Forms::MarkUserEntry(field, target.copy, EntryServices());
    // The value and the user's mark are in place before this notice, because its null text makes
    // the receiver read the field itself.
    TellChanged(target, nullptr, 0);
    RecordRefundChange();
    return true;
}

bool PageAnswers::EnterChoice(const std::string& id, const ResolvedField& target, int index, const char* caller)
{
    ICalcField& field = *target.field;
    if (!CalcModule::IsListKind(field.GetKind())) {
        Log(std::string(caller) + " refused the choice " + std::to_string(index) + " for " + id + ", no pick list");
        return false;
    }
    // Choosing the current item again succeeds without a user mark, a notice or a refund record.
    if (field.GetListIndex() == index) return true;
    const int count = field.GetListCount();
    // A list of 5 items takes -1 to 4.
    if (index < -1 || index >= count) {
        Log(std::string(caller) + " refused the choice " + std::to_string(index) + " for " + id + ": the list has " +
            std::to_string(count) + " items");
        return false;
    }
    // "None Selected" (-1) is no user entry: the value goes back to the module.
    Forms::StoreListEntry(field, target.copy, index, EntryServices());
    TellChanged(target, nullptr, index);
    RecordRefundChange();
    return true;
}

bool PageAnswers::EnterChoiceText(const std::string& id, const ResolvedField& target, const std::string& text,
                                  const char* caller)
{
    ICalcField& field = *target.field;
    // "None Selected" is matched before the items, so an item with that very text cannot be
    // reached. Otherwise the first item that matches without regard to case wins. A field without
    // a list ends at the log line, or is refused by EnterChoice when the text is "None Selected".
    if (StrEqualNoCase(text, "None Selected")) return EnterChoice(id, target, -1, caller);
    if (CalcModule::IsListKind(field.GetKind()))
        for (int i = 0; i < field.GetListCount(); ++i)
            if (StrEqualNoCase(ListText(field, i), text)) return EnterChoice(id, target, i, caller);
    Log(std::string(caller) + " refused the entry for " + id + ": no item of its list reads " + Quoted(text));
    return false;
}

void PageAnswers::Check(const std::string& id, const ResolvedField& target, bool checked, const char* caller)
{
    // Those boxes only mark copies for deletion.
    if (id.rfind("DELETEFRM:", 0) == 0) return;
    // The order of the conditions matters: permission first, then the entry, and only a tick that
    // was really stored goes on to the bank account record. Clearing a box records nothing.
    if (MayWrite(id, target, caller) && EnterCheck(id, target, checked, caller) && checked)
        RecordBankAccountVerified(target);
}

// Ticking the bank account's "Verified" box is when its numbers count as
// first typed: the fraud-prevention data keeps that moment.
void PageAnswers::RecordBankAccountVerified(const ResolvedField& target)
{
    char form[64] = {};
    char field[64] = {};
    target.copy->GetFormName(form, sizeof form);
    IFormManager* manager = target.copy->GetFormManager();
    if (manager != nullptr)
        manager->GetFieldName(field, sizeof field, target.copy->GetFormId(), target.field->GetFieldId());
    // Names that fill their buffers are cut here, so the comparisons always meet an end. Without a
    // form manager the field name stays empty and matches nothing.
    form[sizeof form - 1] = field[sizeof field - 1] = '\0';
    if (StrEqualNoCase(form, "USWBankAcct") && StrEqualNoCase(field, "Verified"))
        Misc::RecordFirstBankAccountInput(&host_, target.copy, "RTN", "AcctNum", std::time(nullptr));
}

void PageAnswers::Choose(const std::string& id, const ResolvedField& target, int index, const char* caller)
{
    // The choice is compared before MayWrite is asked, so a page reporting an unchanged choice
    // leaves no refusal in the log. An unresolved target is dropped without a log line.
    if (target && target.field->GetListIndex() != index && MayWrite(id, target, caller))
        EnterChoice(id, target, index, caller);
}

void PageAnswers::PressButton(const std::string& buttonName, const std::string& id, const ResolvedField& target,
                              const FormRec& page, const char* caller)
{
    // The entry and the question are independent: a button without an element id, or one whose
    // value is refused, still goes on to open its question.
    if (!id.empty() && MayWrite(id, target, caller)) {
        // A quick-entry field's button leaves its copy unmarked as holding
        // entries.
        const bool keepUnmarked = target.field->HasFlag(Flag::QuickEntry) != 0 &&
                                  target.copy->HasFlag(CalcModule::CopyFlag::HoldsEntries) == 0;
        // keepUnmarked is worked out before the entry, since storing it may set HoldsEntries and
        // hide the earlier state. A copy that already had the mark keeps it.
        if (EnterCheck(id, target, true, caller) && keepUnmarked)
            target.copy->SetFlags(CalcModule::CopyFlag::HoldsEntries, 0);
    }
    OpenButtonQuestion(buttonName, page);
}

void PageAnswers::CheckListLink(const FormRec& page, const std::string& references, bool copyNumbers,
                                const char* caller)
{
    // The references are handled one by one, so one that is unresolved or calculated is logged and
    // the rest still count. The list ends at the first empty piece: "A.X|B.Y||C.Z" ticks two
    // fields at most.
    for (const std::string& reference : ListPieces(references, '|')) {
        const ResolvedField target = ResolveFieldRef(page, reference, copyNumbers);
        if (!target) {
            Log(std::string(caller) + " passed over " + Quoted(reference) + ": no field");
            continue;
        }
        // A link answers a question; a figure the module works out is none.
        if (target.field->HasFlag(Flag::Calculated) != 0 && target.field->HasFlag(Flag::DefaultCalc) == 0) {
            Log(std::string(caller) + " refused a value for " + reference + ", a calculated field");
            continue;
        }
        EnterCheck(reference, target, true, caller);
    }
    // Sent after the ticks, so the interview moves on with the answers already stored. It is sent
    // even when the list was empty or every reference was passed over.
    if (pageHost_ != nullptr) pageHost_->ViewCommand(ProgramCommand::Continue);
}

void PageAnswers::OpenButtonQuestion(const std::string& buttonName, const FormRec& page)
{
    // "SETFOCUS_BTN:INCOME_W2_3" loses its first nine characters, the piece after the colon is
    // "INCOME_W2_3", and the split at the last '_' gives script INCOME_W2 and question 3.
    // Splitting at the last one lets script names contain '_' themselves.
    std::string name = buttonName;
    if (name.rfind("SETFOCUS_", 0) == 0) name.erase(0, 9);
    const std::string location = Piece(StrSplit(name, ':'), 1);
    if (location.empty() || pageHost_ == nullptr || !page.DesignatesCopy()) return;
    CTaxModule* module = host_.GetModuleAt(page.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    // The page address is only a set of numbers, so the copy is looked up again; if it no longer
    // exists, no question opens.
    if (forms == nullptr || forms->GetFormCopy(page.formId, page.copyNumber) == nullptr) return;
    // An interview location: the script, '_' and the question.
    const std::size_t last = location.rfind('_');
    if (last == std::string::npos) return;
    PageQuestionRequest request;
    request.script = location.substr(0, last);
    request.question = location.substr(last + 1);
    request.formRec = page;
    // The request names the copy only; a field id left in the page's address is not passed on.
    request.formRec.fieldId = 0;
    pageHost_->OpenQuestion(request);
}

// ---------------------------------------------------------------- keys

PageAnswers::KeyEdit PageAnswers::EditForKey(ICalcField* field, const std::string& key, const std::string& text,
                                             int maxLength, const std::string& mask, int start, int end)
{
    KeyEdit edit;
    const int length = static_cast<int>(text.size());
    // Forces the selection into the text, so the substr calls below cannot start past its end. An
    // end before the start becomes the start: 5 and 2 in a text of ten characters act as a caret
    // at 5.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    edit.caret = start;
    // With "1234" and the caret at 2, BAK gives "134" and caret 1, while DEL gives "124" and caret
    // 2. With characters 1 to 3 selected, both give "14" and caret 1. BAK at the start and DEL at
    // the end leave the text as it is.
    if (mask == "BAK") {
        if (start == end) {
            edit.text = text.substr(0, start > 0 ? start - 1 : 0) + text.substr(end);
            edit.caret = start > 0 ? start - 1 : 0;
        } else {
            edit.text = text.substr(0, start) + text.substr(end);
        }
    } else if (mask == "DEL") {
        edit.text = start == end ? text.substr(0, start) + (start < length ? text.substr(start + 1) : std::string())
                                 : text.substr(0, start) + text.substr(end);
    } else {
        // A full input still takes a key that replaces a selection, and BAK and DEL never reach
        // this test.
        if (length >= maxLength && start == end) {
            edit.result = KeyEdit::MaxLength;
            edit.text = text;
            return edit;
        }
        if (field == nullptr) return edit;
        edit.text = text.substr(0, start) + key + text.substr(end);
        edit.caret = start + 1;
        bool changed = false;
        // A result of 0 or more refuses the key, a negative one accepts it. The filter sees the
        // text with the key already inserted and the caret after it.
        if (Forms::FormatFieldInput(edit.text, mask, edit.caret, maxLength, changed,
                                    Forms::KeyFilterKind(field->GetKind())) >= 0)
            edit.result = KeyEdit::Refused;
    }
    return edit;
}

std::string PageAnswers::KeyEditAnswer(const KeyEdit& edit, const std::string& text, const std::string& mask)
{
    // The page tells the three outcomes apart by their text: "maxlength:" with the old text, the
    // refusal message naming the mask, or caret, colon and new text. A 3 typed after "12" and left
    // alone by the filter answers "3:123".
    if (edit.result == KeyEdit::MaxLength) return "maxlength:" + text;
    if (edit.result == KeyEdit::Refused) {
        char message[512];
        // snprintf cuts a long mask's message to the buffer and still ends it properly.
        std::snprintf(message, sizeof message, kKeyRefused, mask.c_str());
        return message;
    }
    return std::to_string(edit.caret) + ":" + edit.text;
}

std::string PageAnswers::AnswerKey(const ResolvedField& target, const std::string& key, const std::string& text,
                                   int maxLength, const std::string& mask, int start, int end)
{
    const KeyEdit edit = EditForKey(target.field, key, text, maxLength, mask, start, end);
    // Only a refused key closes the calendar; a full input leaves it open.
    if (edit.result == KeyEdit::Refused && pageHost_ != nullptr && pageHost_->CalendarShown())
        pageHost_->DismissCalendar();
    // A key changes only the input: the view hears of the field when the
    // typed value is stored, so a burst of keys costs nothing outside it.
    return KeyEditAnswer(edit, text, mask);
}

// ---------------------------------------------------------------- copies

PageAnswers::CopyNumbers PageAnswers::ReadCopyNumbers(const std::string& copies)
{
    // "3:7x:12:0" gives the numbers 3 and 12 and passes over "7x" and "0". The passed-over parts
    // are kept so that DeleteCopies can log them.
    CopyNumbers result;
    for (const std::string& part : ListPieces(copies, ':')) {
        // Digits only: a part read in part ("7x", "123456" as 12345) would
        // delete a copy the page did not name.
        const long number = part.size() <= 5 && StrAllDigits(part) ? Number(part) : 0;
        // Five digits can still exceed 16 bits: 70000 gets past the length test and is turned away
        // here instead of wrapping to another copy's number.
        if (number >= 1 && number <= 0xFFFF)
            result.numbers.push_back(static_cast<std::uint16_t>(number));
        else
            result.passedOver.push_back(part);
    }
    return result;
}

bool PageAnswers::DeleteCopies(const FormRec& page, std::uint16_t formId, const std::string& copies,
                               const char* caller)
{
    const CopyNumbers read = ReadCopyNumbers(copies);
    for (const std::string& part : read.passedOver)
        Log(std::string(caller) + " passed over " + Quoted(part) + ", no copy number");
    // One unreadable part does not stop the others; only a list without a single usable number is
    // dropped. True means the deletion was handed to the host, not that the copies are gone, since
    // the host may still ask the user.
    if (read.numbers.empty() || pageHost_ == nullptr) return false;
    std::vector<FormRec> list;
    for (const std::uint16_t number : read.numbers) {
        FormRec copy;
        // A page without a module falls back to module index 1.
        copy.moduleIndex = page.moduleIndex != 0 ? page.moduleIndex : 1;
        copy.formId = formId;
        copy.copyNumber = number;
        list.push_back(copy);
    }
    pageHost_->DeleteCopies(list);
    return true;
}

// ---------------------------------------------------------------- bookmarks

std::string PageAnswers::ProcessBookmark(const std::string& first, const std::string& second,
                                         const std::string& action)
{
    // The action picks the work: "1" adds, "2" deletes by name, "3" follows and "4" deletes and
    // returns the manager's answer. Only adding uses the second text. Any other action returns
    // before the return is marked modified.
    if (interview_ == nullptr) return {};
    CBookmarkMgr bookmarks(host_, *interview_);
    std::string answer;
    if (action == "1") {
        answer = bookmarks.ProcessAddBookmark(first, second);
    } else if (action == "2") {
        bookmarks.DeleteByName(first);
    } else if (action == "3") {
        // An unknown bookmark, or no host to open it, leaves the page where it is with an empty
        // answer.
        if (auto target = bookmarks.GoToBookmark(first); target && pageHost_ != nullptr) {
            PageQuestionRequest request;
            request.script = target->script;
            request.question = target->question;
            request.formRec = target->formRec;
            request.flags = 0x10 | 0x01;
            pageHost_->OpenQuestion(request);
        }
    } else if (action == "4") {
        answer = bookmarks.ProcessDeleteBookmark(first);
    } else {
        return {};
    }
    // Following a bookmark changes nothing in the return, so only adding and deleting mark it
    // modified.
    if (action != "3" && pageHost_ != nullptr) pageHost_->EntryServices().SetReturnModified();
    return answer;
}

std::string PageAnswers::BookmarkList()
{
    // The manager is made anew for each call, so the list is not taken from one kept by an earlier
    // call.
    if (interview_ == nullptr) return {};
    CBookmarkMgr bookmarks(host_, *interview_);
    return bookmarks.BuildBookmarkList();
}
