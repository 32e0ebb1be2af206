// The copy list of a form the return may hold several times: the form's
// names and limits and one row per listed copy, drawn by the page script.

#include "interview/qrml/ParseQuorinQRML.h"

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/TagParser.h"
#include "modules/access/ModuleAccess.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "foundation/strings/JsonAttribute.h"

namespace Quorin {

using ElementText::IfSet;

namespace {

// Tested on a copy through HasFlag, whereas the next constant is a form property tested through
// HasFormProperty; the two are not interchangeable.
constexpr std::uint32_t kRequiredCopyFlag = 2;
constexpr std::uint32_t kOnlineFillable = 1u << 21;

// Titles end up inside an attribute enclosed in apostrophes, where a bare one would end the value
// early. "Driver's" becomes "Driver&#39;s".
std::string ApostrophesAsEntities(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

// The copy's own status line (field "STATUS"), up to 256 characters; empty
// when the copy has no such field.
std::string CopyStatusText(IFormManager* forms, ICalcForm* copy)
{
    // Field ids are looked up by name for the copy's own form; 0 means the form has no such field,
    // and GetField is then not called.
    const std::uint16_t fieldId = forms->GetFieldId(copy->GetFormId(), "STATUS", 0);
    ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    if (field == nullptr)
        return {};
    // One byte more than the 256 characters allowed, for the terminator.
    char text[257] = {};
    field->GetText(text, sizeof text);
    return text;
}

struct CopyRow {
    std::string description;
    // The copy's 1-based place in the list, sent to the page as copyindex.
    int position;
    // The copy's own number, sent as copyid. It need not equal the position.
    unsigned copyNumber;
};

// The forms of the listed form's module: the federal module's for "US"
// forms, else the active state module of the first two letters.
IFormManager* ListedForms(CTaxModuleManager* modules, const std::string& formName, bool federalList)
{
    if (federalList) {
        CTaxModule* federal = modules->GetFederalModule();
        return federal != nullptr ? federal->GetFormManager() : nullptr;
    }
    // For a form name such as "CA540" the module looked up is "CA". An inactive state module is
    // treated like an absent one, and the list then comes out as "{}".
    CTaxModule* state = modules->FindModule(formName.substr(0, 2).c_str());
    return state != nullptr && state->IsActive() ? state->GetFormManager() : nullptr;
}

// Which copies are listed: those under the page's copy when the listed form
// is its child; on a page of one of the listed form's copies, those under
// its parent; else every copy, and a form that needs a parent cannot be
// added from the page.
struct ListParent {
    // Null means that the copies are not limited to one parent and the whole form is listed.
    ICalcForm* parent = nullptr;
    bool disableAdd = false;
};

ListParent ParentOfList(IFormManager* forms, ICalcForm* current, std::uint16_t formId, bool federalList)
{
    ListParent list;
    IFormManager* currentForms = current->GetFormManager();
    const bool currentFederal = currentForms != nullptr && currentForms->IsFederal() != 0;
    // When a federal page lists a state form, the two ids belong to different modules, so the
    // cross-module question is asked. In the other cases the plain parent and child question is
    // used.
    const std::int32_t child = currentFederal && !federalList
                                   ? forms->IsChildOfFederalForm(current->GetFormId(), formId)
                                   : forms->IsChildFormOf(current->GetFormId(), formId);
    // The first match wins. If the page shows form 7 and the listed form 12 is its child, the
    // page's copy is the parent. If the page shows form 12 itself, its parent is taken, so its
    // sibling copies are listed. The form managers are compared too, because an id alone does not
    // say which module a form belongs to.
    if (child != 0)
        list.parent = current;
    else if (current->GetFormId() == formId && currentForms == forms)
        list.parent = current->GetParentForm();
    else if (forms->NeedsParentForm(formId) != 0 || (!federalList && forms->NeedsFederalParentForm(formId) != 0))
        list.disableAdd = true;
    return list;
}

// "<module>_<form id>", followed by the parent's module, form id and copy
// number when the copies under a parent are listed.
std::string ListReference(CTaxModule& module, std::uint16_t formId, ICalcForm* parent)
{
    // Form 12 of module "US" gives "US_12"; under copy 2 of form 7 in the same module it gives
    // "US_12_US_7_2".
    std::string reference = std::string(module.GetName()) + "_" + std::to_string(formId);
    if (parent != nullptr) {
        // Zeroed, so a parent without a form manager adds an empty module name and the number of
        // underscores stays the same.
        char parentModule[25] = {};
        if (IFormManager* parentForms = parent->GetFormManager())
            parentForms->GetModuleName(parentModule, sizeof parentModule);
        reference += "_" + std::string(parentModule) + "_" + std::to_string(parent->GetFormId()) + "_" +
                     std::to_string(parent->GetCopyNumber());
    }
    return reference;
}

// The listed copies and how many the list may hold.
struct ListedCopies {
    std::vector<CopyRow> rows;
    int limit = 0;
    bool required = false;
    // The copy at the last position visited, whose form name later decides whether printing is
    // offered. Null when the list is empty.
    ICalcForm* last = nullptr;
};

ListedCopies CopiesOfList(IFormManager* forms, std::uint16_t formId, ICalcForm* parent,
                          const std::string& moduleTitle, bool hideModule)
{
    ListedCopies list;
    int count = 0;
    if (parent != nullptr) {
        // Count and limit have to come from the same point of view: under a parent both concern
        // that parent's children, otherwise both concern the whole form.
        count = forms->GetChildCopiesOf(parent, formId);
        list.limit = forms->NeedsFederalParentForm(formId) != 0
                         ? forms->GetMaxChildCopiesOfFederal(parent->GetFormId(), formId)
                         : forms->GetMaxChildCopies(parent->GetFormId(), formId);
    } else {
        count = forms->GetCopyCount(formId);
        list.limit = forms->GetMaxCopies(formId);
    }
    // 0 outside the federal module, which turns the worksheet test in the loop off for state
    // forms.
    const std::uint16_t dependentsId = forms->IsFederal() != 0 ? forms->GetFormId("USWDEPENDENTS") : 0;
    for (int position = 1; position <= count; ++position) {
        // Positions start at 1 in both lookups, and the choice between them must match the one
        // that produced count.
        ICalcForm* copy = parent != nullptr ? forms->GetChildCopyOfForm(parent, formId, position)
                                            : forms->GetFormCopyAt(formId, position);
        // Set before the null test, so a missing copy at the last position leaves this null.
        list.last = copy;
        if (copy == nullptr)
            continue;
        std::string shown;
        // The dependents worksheet describes each copy by its status line
        // (who the dependent is and the credits), never by the module.
        if (dependentsId != 0 && copy->GetFormId() == dependentsId) {
            shown = CopyStatusText(forms, copy);
        } else {
            Tax::xstring description;
            ModuleAccess::GetCopyDescription(description, copy);
            shown = description;
            // The replacement comes before the module title is added, so an undescribed copy still
            // reads as, for example, "Federal - Untitled Copy".
            if (shown.empty())
                shown = "Untitled Copy";
            if (!hideModule)
                shown = moduleTitle + " - " + shown;
        }
        // The position is stored as it was looked up, so skipping a null copy leaves a gap: with
        // nothing at 2, the rows carry 1 and 3.
        list.rows.push_back({shown, position, copy->GetCopyNumber()});
        // The first copy alone decides whether the form is marked as required.
        if (position == 1)
            list.required = copy->HasFlag(kRequiredCopyFlag) != 0;
    }
    return list;
}

std::string CopyInfoJson(const std::vector<CopyRow>& rows)
{
    std::string json = "[";
    bool first = true;
    for (const CopyRow& row : rows) {
        // The comma goes before every row but the first, and an empty list gives "[]".
        if (!first)
            json += ',';
        first = false;
        // The description is free text and is encoded for use in JSON within an attribute; the
        // other two values are numbers and need no encoding.
        json += "{\"desc\":\"" + Tax::EncodeJsonAttributeText(row.description) + "\",\"copyindex\":\"" +
                std::to_string(row.position) + "\",\"copyid\":\"" + std::to_string(row.copyNumber) + "\"}";
    }
    return json + "]";
}

}  // namespace

// Gathers everything the page script needs to draw the list: names, limits, what the user may do
// and the rows. If the form, its module or the page's copy can't be found the answer is "{}", so
// the attribute still holds a valid object.
std::string ParseQuorinQRML::CopyListData(const std::string& formName, const std::string& hideModuleName)
{
    CTaxModuleManager* modules = GetModuleManager();
    ICalcForm* current = GetFormCopy();
    if (formName.empty() || modules == nullptr)
        return "{}";
    const bool federalList = formName.starts_with("US");
    IFormManager* forms = ListedForms(modules, formName, federalList);
    // The page's copy is required even when every copy is listed, since ParentOfList reads its
    // form id and form manager.
    if (forms == nullptr || current == nullptr)
        return "{}";

    CTaxModule* module = modules->FindModuleByFormManager(forms);
    // The id is looked up by the name in capitals, so the rest of the name may be written in
    // either case.
    const std::string upper = AsciiUpper(formName);
    const std::uint16_t formId = forms->GetFormId(upper.c_str());
    const ListParent listParent = ParentOfList(forms, current, formId, federalList);
    if (formId == 0 || module == nullptr)
        return "{}";

    char buffer[256] = {};
    // At most 25 bytes of the buffer are offered, terminator included, the same size the other
    // module name lookups use.
    forms->GetModuleName(buffer, 25);
    const std::string moduleName = buffer;
    Tax::xstring name;
    Tax::xstring title;
    Tax::xstring subtitle;
    Tax::xstring moduleTitle;
    ModuleAccess::GetFormName(*module, name, formId);
    ModuleAccess::GetFormTitle(*module, title, formId);
    ModuleAccess::GetFormSubtitle(*module, subtitle, formId);
    ModuleAccess::GetModuleTitle(*module, moduleTitle);

    // Any value that begins with "true", in any case, leaves the module title out of the row
    // descriptions.
    const bool hideModule = StrStartsWithNoCase(hideModuleName, "TRUE");
    const ListedCopies copies = CopiesOfList(forms, formId, listParent.parent, std::string(moduleTitle), hideModule);
    char lastName[64] = {};
    if (copies.last != nullptr)
        copies.last->GetFormName(lastName, sizeof lastName);
    // The name comes from the last copy, so the copies must be gathered before this question is
    // asked.
    const bool printOff = modules->GetDisabledFeatures()->isFormPrintDisabled(Tax::xstring(lastName));

    std::string json = "{";
    AppendJsonMember(json, "formid", std::to_string(formId));
    AppendJsonMember(json, "formstrref", ListReference(*module, formId, listParent.parent));
    AppendJsonMember(json, "formname", name);
    AppendJsonMember(json, "formshortname", ApostrophesAsEntities(title));
    AppendJsonMember(json, "longformname", ApostrophesAsEntities(subtitle));
    AppendJsonMember(json, "formrequired", copies.required ? "true" : "false");
    AppendJsonMember(json, "maxcopies", std::to_string(copies.limit));
    AppendJsonMember(json, "modulename", moduleName);
    AppendJsonMember(json, "moduletitle", moduleTitle);
    AppendJsonMember(json, "onlinefillable", forms->HasFormProperty(formId, kOnlineFillable) != 0 ? "true" : "false");
    AppendJsonMember(json, "disableadd", listParent.disableAdd ? "true" : "false");
    // Written by hand with its own comma, which relies on the members already added before it.
    json += printOff ? ",\"showprint\":\"false\"" : ",\"showprint\":\"true\"";
    // The rows are added without quotes, so the script receives an array and not a string.
    return json + ",\"copyinfo\":" + CopyInfoJson(copies.rows) + "}";
}

std::string ParseQuorinQRML::CopyList()
{
    const std::string form = ReadAttribute("form");
    const std::string addTarget = ReadAttribute("add-target");
    const std::string reviewTarget = ReadAttribute("review-target");
    const std::string addCaption = ReadAttribute("add-caption");
    const std::string showAdd = ReadAttribute("show-add");
    const std::string showDelete = ReadAttribute("show-delete");
    const std::string showPrint = ReadAttribute("show-print");
    const std::string hideModuleName = ReadAttribute("hide-module-name");
    const std::string data = CopyListData(form, hideModuleName);
    // The data is JSON full of double quotes, so its attribute is enclosed in apostrophes. The
    // show and hide attributes are passed on for the page; of these only hide-module-name also
    // affects the data.
    return "<qr-copylist form=\"" + form + "\"" + IfSet("add-target", addTarget) +
           IfSet("review-target", reviewTarget) + IfSet("add-caption", addCaption) + IfSet("show-add", showAdd) +
           IfSet("show-delete", showDelete) + IfSet("show-print", showPrint) +
           IfSet("hide-module-name", hideModuleName) + " priv-attrs='" + data + "'></qr-copylist>";
}

}  // namespace Quorin
