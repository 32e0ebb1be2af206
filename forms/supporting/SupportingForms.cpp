/*
 * Turns what the modules' form managers answer into display data: the supporting-form entries
 * behind one field, the forms related to another form, the folder a form is kept in, and title
 * strings for copies. The two list builders start from a FormRec, resolve it through the host to a
 * module and its form manager, and append TreeItems in display order, a heading before its
 * entries. Chooser entries get their folder from FolderKindOf and their texts from the title
 * helpers. No state is kept between calls, and positions asked of the managers count from 1.
 */
#include "forms/supporting/SupportingForms.h"

#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleFieldLinks.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/QuorinProductInfo.h"

namespace Forms {

namespace {

namespace FormProperty = CalcModule::FormProperty;
namespace CopyFlag = CalcModule::CopyFlag;

std::string Text(const Tax::xstring& text) { return std::string(text); }

// "Form title - subtitle".
std::string FormHeading(const CTaxModule& module, std::uint16_t formId)
{
    Tax::xstring title;
    Tax::xstring subtitle;
    ModuleAccess::GetFormTitle(module, title, formId);
    ModuleAccess::GetFormSubtitle(module, subtitle, formId);
    // A form without a subtitle shows its title alone.
    return subtitle.empty() ? Text(title) : Text(title) + " - " + Text(subtitle);
}

// Appends a module heading followed by one line per form. The entry of these items stays default
// (form 0, copy 0), so the form can be told from the text but not from the entry.
void AddForms(std::vector<TreeItem>& items, const CTaxModule& module, const std::vector<std::uint16_t>& forms)
{
    // Returning here keeps a module without related forms from leaving a bare heading in the tree.
    if (forms.empty())
        return;
    items.push_back({true, ModuleTitle(module), TreeImage::ExpandedWithCopies, {}});
    for (std::uint16_t formId : forms)
        items.push_back({false, FormHeading(module, formId), TreeImage::FormCopy, {}});
}

// Forms of a list answered by count and position; with skipHidden the
// forms the module hides are left out.
template <typename Count, typename At>
std::vector<std::uint16_t> ListForms(IFormManager& manager, Count count, At at, bool skipHidden)
{
    // The manager passed in is asked just for the Hidden property, so it must be the one the
    // listed ids belong to, even when count and at put their questions to another manager.
    std::vector<std::uint16_t> forms;
    const int n = count();
    for (int i = 1; i <= n; ++i) {
        const std::uint16_t id = at(i);
        // An id of 0 stands for no form at that position; it is skipped and the walk goes on, so
        // the result can be shorter than n.
        if (id == 0 || (skipHidden && manager.HasFormProperty(id, FormProperty::Hidden) != 0))
            continue;
        forms.push_back(id);
    }
    return forms;
}

}  // namespace

std::string ModuleTitle(const CTaxModule& module)
{
    Tax::xstring text;
    ModuleAccess::GetModuleTitle(module, text);
    return Text(text);
}

std::string FormTitle(const CTaxModule& module, std::uint16_t formId)
{
    Tax::xstring text;
    ModuleAccess::GetFormTitle(module, text, formId);
    return Text(text);
}

std::string FormNamedInText(const CTaxModule& module, std::uint16_t formId)
{
    Tax::xstring subtitle;
    ModuleAccess::GetFormSubtitle(module, subtitle, formId);
    return subtitle.empty() ? FormTitle(module, formId) : Text(subtitle);
}

std::string CopyDescription(ICalcForm* copy)
{
    Tax::xstring text;
    ModuleAccess::GetCopyDescription(text, copy);
    return Text(text);
}

// The first matching property wins, so a form marked both for forms and schedules and for
// worksheets lands in the former. The hidden and planner flags count only for a form that has none
// of the three folder properties.
std::uint8_t FolderKindOf(CTaxModuleManager& host, int moduleIndex, std::uint16_t formId)
{
    const CTaxModule* module = host.GetModuleAt(moduleIndex);
    IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
    if (manager == nullptr)
        return CalcModule::FolderKind::None;
    if (manager->HasFormProperty(formId, FormProperty::FormsAndSchedules) != 0)
        return CalcModule::FolderKind::FormsAndSchedules;
    if (manager->HasFormProperty(formId, FormProperty::DocumentsReceived) != 0)
        return CalcModule::FolderKind::DocumentsReceived;
    if (manager->HasFormProperty(formId, FormProperty::Worksheets) != 0)
        return CalcModule::FolderKind::Worksheets;
    const bool planner = manager->HasFormProperty(formId, FormProperty::StatePlanner) != 0;
    const bool hidden = manager->HasFormProperty(formId, FormProperty::Hidden) != 0;
    if (!planner && !hidden)
        return CalcModule::FolderKind::None;
    // An individual return that may add states shows state planners in the
    // fourth folder and hidden forms in the fifth; otherwise hidden forms
    // take the fourth.
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    const bool individual = product != nullptr && product->is1040();
    if (individual && !host.GetDisabledFeatures()->isFeatureDisabled("ADDSTATE"))
        return planner ? CalcModule::FolderKind::StatePlanners : CalcModule::FolderKind::HiddenForms;
    // Here the two folders swap roles: a form that is just hidden gets the StatePlanners kind and
    // one that is just a planner gets HiddenForms. A form with both flags gets StatePlanners on
    // either path.
    return hidden ? CalcModule::FolderKind::StatePlanners : CalcModule::FolderKind::HiddenForms;
}

// Works in two passes: the field's links are first collected as entries, then the entries are
// turned into headings and lines. The split lets the single-entry case be settled before any tree
// item is built.
ChooserContents FillSupportingFormChooser(CTaxModuleManager& host, const FormRec& address, bool initialFill)
{
    ChooserContents contents;
    CTaxModule* module = host.GetModuleAt(address.moduleIndex);
    IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
    ICalcForm* copy = manager != nullptr ? manager->GetFormCopy(address.formId, address.copyNumber) : nullptr;
    ICalcField* field = copy != nullptr ? copy->GetField(address.fieldId) : nullptr;
    // Each lookup above passes null on, so this one test covers an unknown module, a module
    // without a manager, a missing copy and a missing field.
    if (field == nullptr)
        return contents;

    const int count = ModuleAccess::CountFieldLinks(*module, copy, field);
    std::vector<SupportingEntry> entries;
    for (int i = 1; i <= count; ++i) {
        SupportingEntry entry;
        int linked = 0;
        int existingOnly = 0;
        int federal = 0;
        ModuleAccess::GetFieldLink(*module, copy, field, i, entry.formId, entry.copyNumber, entry.value, linked,
                                   existingOnly, federal);
        // A link without a form is dropped before the entries are counted, so two links of which
        // one is empty still count as a single entry below.
        if (entry.formId == 0)
            continue;
        // Module index 1 is the federal module. A state field's federal link must carry that
        // index, because folder, heading and copy are later looked up by the entry's own module.
        entry.moduleIndex = federal != 0 ? 1 : static_cast<std::uint8_t>(address.moduleIndex);
        entry.create = static_cast<std::uint16_t>(linked != 0 ? 1 : 0);
        entry.folderKind = FolderKindOf(host, entry.moduleIndex, entry.formId);
        entries.push_back(entry);
    }
    // Later fills pass false, so a list that has shrunk to one entry is still shown as a tree
    // instead of being chosen. With chosenAtOnce set, items stays empty.
    if (initialFill && entries.size() == 1) {
        contents.chosenAtOnce = true;
        contents.chosen = entries.front();
        return contents;
    }
    // Form id 0 was filtered out above, so these start values match no entry and the first one
    // shown gets a heading.
    std::uint16_t previousForm = 0;
    std::uint8_t previousModule = 0;
    for (const SupportingEntry& entry : entries) {
        CTaxModule* entryModule = host.GetModuleAt(entry.moduleIndex);
        IFormManager* entryManager = entryModule != nullptr ? entryModule->GetFormManager() : nullptr;
        if (entryManager == nullptr)
            continue;
        // Grouping compares neighbours only and relies on the module listing a form's links
        // together. Forms 10, 10, 12 give two headings; 10, 12, 10 would give three. The module is
        // compared too, since the same id can occur in both the federal and a state module.
        if (entry.formId != previousForm || entry.moduleIndex != previousModule) {
            std::string heading;
            if (entryModule != module)
                heading = ModuleTitle(*entryModule) + " ";
            heading += FormHeading(*entryModule, entry.formId);
            SupportingEntry headingEntry = entry;
            // The heading keeps the form and module of its first entry but names no copy. An Add
            // Copy line also has copy 0, so the heading flag is what tells the two apart.
            headingEntry.copyNumber = 0;
            // The image follows the number of copies the form has in its module, not the number of
            // lines listed under this heading.
            contents.items.push_back({true, heading,
                                      entryManager->GetCopyCount(entry.formId) > 0 ? TreeImage::ExpandedWithCopies
                                                                                   : TreeImage::ExpandedEmpty,
                                      headingEntry});
            previousForm = entry.formId;
            previousModule = entry.moduleIndex;
        }
        if (entry.copyNumber == 0) {
            contents.items.push_back({false, "Add Copy", TreeImage::AddCopy, entry});
            continue;
        }
        std::string description = CopyDescription(entryManager->GetFormCopy(entry.formId, entry.copyNumber));
        if (description.empty())
            description = "Untitled copy";
        contents.items.push_back({false, description, TreeImage::FormCopy, entry});
    }
    return contents;
}

// Any mode other than kCannotOpenDirectly is handled as the recreated case. The result may be
// empty, also for a valid form.
std::vector<TreeItem> FillRelatedForms(CTaxModuleManager& host, const FormRec& address, int mode)
{
    std::vector<TreeItem> items;
    CTaxModule* module = host.GetModuleAt(address.moduleIndex);
    IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
    CTaxModule* federalModule = host.GetModuleAt(1);
    IFormManager* federal = federalModule != nullptr ? federalModule->GetFormManager() : nullptr;
    if (manager == nullptr)
        return items;
    const std::uint16_t id = address.formId;
    const bool isFederal = manager->IsFederal() != 0;
    const auto parents = [&] {
        return ListForms(
            *manager, [&] { return manager->GetParentFormCount(id); },
            [&](int i) { return manager->GetParentFormAt(id, i); }, false);
    };
    if (mode == kCannotOpenDirectly) {
        if (isFederal) {
            if (manager->IsChildForm(id) != 0)
                AddForms(items, *module, parents());
            return items;
        }
        // The state manager knows which federal forms its copied form comes from, but the ids
        // belong to the federal module, so heading and titles are taken from there.
        if (manager->IsModuleCopiedForm(id) != 0 && federal != nullptr)
            AddForms(items, *federalModule,
                     ListForms(
                         *federal, [&] { return manager->GetFederalSourceFormCount(id); },
                         [&](int i) { return manager->GetFederalSourceFormAt(id, i); }, false));
        if (manager->IsChildForm(id) != 0)
            AddForms(items, *module, parents());
        return items;
    }
    // Hidden forms are left out in this mode, unlike the one above. The list is gathered first but
    // appended last, so that federal forms stand before the module's own.
    const auto own = ListForms(
        *manager, [&] { return manager->GetRecreatingFormCount(id); },
        [&](int i) { return manager->GetRecreatingFormAt(id, i); }, true);
    if (!isFederal && federal != nullptr)
        AddForms(items, *federalModule,
                 ListForms(
                     *federal, [&] { return manager->GetFederalRecreatingFormCount(id); },
                     [&](int i) { return manager->GetFederalRecreatingFormAt(id, i); }, true));
    AddForms(items, *module, own);
    return items;
}

std::string GetFormCopyTitle(CTaxModuleManager& host, ICalcForm* copy)
{
    if (copy == nullptr)
        return {};
    IFormManager* manager = copy->GetFormManager();
    if (manager == nullptr)
        return {};
    // The copy leads only to its form manager, so the module is found again by name through the
    // host. Title parts that need the module are left out when no module has that name.
    char name[64] = {};
    manager->GetModuleName(name, sizeof name);
    const CTaxModule* module = host.FindModule(name);
    const bool undeletable = copy->HasFlag(CopyFlag::Undeletable) != 0;
    std::string title;
    if (module != nullptr && !undeletable)
        title = ModuleTitle(*module) + " ";
    if (module != nullptr) {
        Tax::xstring formTitle;
        ModuleAccess::GetFormTitle(*module, formTitle, copy->GetFormId());
        title += Text(formTitle);
    }
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    // With module "Federal", form title "Schedule C" and description "Bakery", an ordinary copy
    // reads "Federal Schedule C - Bakery" and an undeletable one "Schedule C - Bakery". When this
    // flag holds as well, it is just "Schedule C".
    const bool plainTitle =
        undeletable && product != nullptr && product->is1040() && product->isEdition(12);
    if (!plainTitle) {
        const std::string description = CopyDescription(copy);
        title += " - " + (description.empty() ? std::string("Untitled copy") : description);
    }
    return title;
}

std::string GetFormCopyPageTitle(std::string_view pageMarkup, ICalcForm* copy)
{
    // Line breaks are removed before the search, so a tag that is split across two lines is still
    // found.
    std::string markup;
    for (char c : pageMarkup)
        if (c != '\r' && c != '\n')
            markup += c;
    std::string title;
    const std::size_t open = markup.find("<qr-title");
    if (open != std::string::npos) {
        const std::size_t start = markup.find('>', open);
        // Searching from the closing bracket of the opening tag skips its attributes; a missing
        // bracket passes npos on, and the title stays empty. For "<qr-title>Dues</qr-title>" start
        // is 9 and end is 14, so 4 characters from position 10 are taken.
        const std::size_t end = start == std::string::npos ? start : markup.find("</qr-title>", start);
        if (end != std::string::npos) {
            title = StrTrimmed(std::string_view(markup).substr(start + 1, end - start - 1));
        }
    }
    // The third copy of a form titled "Dues" reads "Dues (3)". A page without a title gets no
    // number, so the result stays empty rather than being a bare "(3)".
    if (copy != nullptr && !title.empty() && copy->GetCopyIndex() > 1)
        title += " (" + std::to_string(copy->GetCopyIndex()) + ")";
    return title;
}

}  // namespace Forms
