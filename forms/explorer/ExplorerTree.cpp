/*
 * Turns the active modules of the open return into a flat list of entries, each linked to its
 * parent by index and to its address in a second list, and decides which commands an entry allows.
 * BuildTree drives it: it filters and sorts the modules, walks the folders of each one in print
 * order, and lets CopyEntries and AttachmentEntries supply the lowest level. Both lists in the
 * tree are append-only here, so an index handed out earlier stays good when more entries follow.
 * The print set, property and title lookups all take the same individual-return flag and must
 * agree on it, because the last two folder kinds change meaning with it. The remaining functions
 * work on one address at a time, to find its entry, read its interview entry or set its commands.
 */
#include "forms/explorer/ExplorerTree.h"

#include <algorithm>
#include <utility>

#include "forms/supporting/SupportingForms.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"

namespace Explorer {

namespace {

namespace FormProperty = CalcModule::FormProperty;
namespace CopyFlag = CalcModule::CopyFlag;

// Folds a missing module and a module without a form manager into one null, so callers need a
// single test.
IFormManager* ManagerAt(CTaxModuleManager& host, int index)
{
    CTaxModule* module = host.GetModuleAt(index);
    return module != nullptr ? module->GetFormManager() : nullptr;
}

// The buffer starts zeroed, so a title that is not filled in comes back as an empty string.
std::string ModuleTitle(IFormManager& forms)
{
    char title[256] = {};
    forms.GetModuleTitle(title, sizeof title);
    return title;
}

}  // namespace

// Gives the ids of the forms that belong to one print set, in the order they print. With sequences
// 30, 0, 10 and 30 for forms 1 to 4, the result is 3, 1, 4: form 2 drops out, and forms 1 and 4
// tie and keep their id order.
std::vector<std::uint16_t> FormsInPrintOrder(IFormManager& forms, std::uint32_t printSet)
{
    std::vector<std::pair<std::int32_t, std::uint16_t>> order;
    const int count = forms.GetFormCount();
    // Form ids start at 1. The upper bound keeps the cast to 16 bits from wrapping round to
    // another form's id.
    for (int id = 1; id <= count && id <= 0xFFFF; ++id) {
        const std::int32_t sequence = forms.GetPrintSequence(static_cast<std::uint16_t>(id), printSet);
        // A sequence of zero or less means the form is not in this print set.
        if (sequence > 0)
            order.emplace_back(sequence, static_cast<std::uint16_t>(id));
    }
    // The sort must be stable, since only the sequence is compared and ties rely on the id order
    // of the loop above.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint16_t> ids;
    ids.reserve(order.size());
    for (const auto& item : order)
        ids.push_back(item.second);
    return ids;
}

namespace {

// Returns an index rather than a reference because a later push_back may move the records. Records
// and entries do not run in parallel; an entry reaches its record only through its own record
// field.
int AddRecord(Tree& tree, const FormRec& record)
{
    tree.records.push_back(record);
    return static_cast<int>(tree.records.size()) - 1;
}

int AddEntry(Tree& tree, Entry entry)
{
    tree.entries.push_back(std::move(entry));
    return static_cast<int>(tree.entries.size()) - 1;
}

// Depth of an entry: 0 for the top level.
int DepthOf(const Tree& tree, int index)
{
    int depth = 0;
    for (int at = tree.entries[static_cast<std::size_t>(index)].parent; at >= 0;
         at = tree.entries[static_cast<std::size_t>(at)].parent)
        ++depth;
    return depth;
}

// A return without a feature list counts as one where states can be added.
bool AddStateDisabled(CTaxModuleManager& host)
{
    DisabledFeatures* features = host.GetDisabledFeatures();
    return features != nullptr && features->isFeatureDisabled("ADDSTATE");
}

// A form qualifies for Q&A by its folder, or as a state planner while states
// cannot be added.
bool FormOffersQna(CTaxModuleManager& host, IFormManager& forms, std::uint16_t formId)
{
    if (forms.HasFormProperty(formId, FormProperty::FormsAndSchedules) != 0 ||
        forms.HasFormProperty(formId, FormProperty::DocumentsReceived) != 0)
        return true;
    return AddStateDisabled(host) && forms.HasFormProperty(formId, FormProperty::StatePlanner) != 0;
}

}  // namespace

std::string FolderTitle(int kind, bool individual)
{
    switch (kind) {
    case CalcModule::FolderKind::FormsAndSchedules: return "Forms and Schedules";
    case CalcModule::FolderKind::DocumentsReceived: return "Documents Received";
    case CalcModule::FolderKind::Worksheets: return "Worksheets";
    case CalcModule::FolderKind::StatePlanners: return individual ? "State Planners" : "Hidden Forms";
    default: return "Hidden Forms";
    }
}

// The print set whose sequence fills a folder. The state planner and hidden kinds trade print sets
// between individual and other returns, and CopyFolder makes the same trade with form properties,
// so change the two together. An unknown kind gives 0.
std::uint32_t FolderPrintSet(int kind, bool individual)
{
    using namespace CalcModule;
    switch (kind) {
    case FolderKind::FormsAndSchedules: return PrintSet::FormsAndSchedules;
    case FolderKind::DocumentsReceived: return PrintSet::DocumentsReceived;
    case FolderKind::Worksheets: return PrintSet::Worksheets;
    case FolderKind::StatePlanners: return individual ? PrintSet::StatePlanners : PrintSet::Hidden;
    case FolderKind::HiddenForms: return individual ? PrintSet::Hidden : PrintSet::StatePlanners;
    default: return 0;
    }
}

// BuildTree visits kinds 1 up to this number, so kinds above it get no folder in the tree.
int FolderCount(bool individual)
{
    return individual ? 4 : 3;
}

// Tests the properties in a fixed order and the first match wins: a form marked both as a schedule
// and as a worksheet is filed under forms and schedules. None comes back when no property matches
// or the copy has no form manager.
std::uint8_t CopyFolder(ICalcForm& copy, bool individual)
{
    using namespace CalcModule;
    IFormManager* forms = copy.GetFormManager();
    if (forms == nullptr)
        return FolderKind::None;
    const std::uint16_t id = copy.GetFormId();
    if (forms->HasFormProperty(id, FormProperty::FormsAndSchedules) != 0)
        return FolderKind::FormsAndSchedules;
    if (forms->HasFormProperty(id, FormProperty::DocumentsReceived) != 0)
        return FolderKind::DocumentsReceived;
    if (forms->HasFormProperty(id, FormProperty::Worksheets) != 0)
        return FolderKind::Worksheets;
    const std::uint32_t fourth = individual ? FormProperty::StatePlanner : FormProperty::Hidden;
    const std::uint32_t fifth = individual ? FormProperty::Hidden : FormProperty::StatePlanner;
    if (forms->HasFormProperty(id, fourth) != 0)
        return FolderKind::StatePlanners;
    if (forms->HasFormProperty(id, fifth) != 0)
        return FolderKind::HiddenForms;
    return FolderKind::None;
}

// Compares print sets rather than folder kinds, so the filter still picks the right content where
// the kinds trade places.
bool FolderPassesFilter(std::uint32_t printSet, int folderFilter)
{
    using namespace CalcModule;
    switch (folderFilter) {
    case Filter::FormsAndSchedules: return printSet == PrintSet::FormsAndSchedules;
    case Filter::DocumentsReceived: return printSet == PrintSet::DocumentsReceived;
    case Filter::Worksheets: return printSet == PrintSet::Worksheets;
    case Filter::StatePlanners: return printSet == PrintSet::StatePlanners;
    case Filter::HiddenForms: return printSet == PrintSet::Hidden;
    // All documents, my forms and unknown names let every folder through. My forms is narrowed
    // later, form by form, in BuildTree.
    default: return true;
    }
}

// Matches the whole name without regard to ASCII case, so "Worksheets" is found but "Worksheets "
// with a trailing space gives Unknown.
int FolderFilterFromName(std::string_view text)
{
    static constexpr std::pair<const char*, int> kNames[] = {
        {"ALL DOCUMENTS", Filter::AllDocuments},  {"FORMS AND SCHEDULES", Filter::FormsAndSchedules},
        {"DOCUMENTS RECEIVED", Filter::DocumentsReceived}, {"WORKSHEETS", Filter::Worksheets},
        {"STATE PLANNERS", Filter::StatePlanners}, {"HIDDEN FORMS", Filter::HiddenForms},
        {"MY FORMS", Filter::MyForms},
    };
    const std::string upper = AsciiUpper(text);
    for (const auto& [name, filter] : kNames)
        if (upper == name)
            return filter;
    return Filter::Unknown;
}

// Missing product information counts as not individual, which leads to the three-folder layout.
bool IsIndividualReturn(CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    return product != nullptr && product->is1040();
}

// Builds the address of a live copy in the form the tree's records use. A null copy, or one
// without a form manager, gives a default record.
FormRec MakeTreeRecord(CTaxModuleManager& host, ICalcForm* copy)
{
    FormRec record;
    IFormManager* forms = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (forms == nullptr)
        return record;
    char name[64] = {};
    forms->GetModuleName(name, sizeof name);
    const int index = host.GetModuleIndex(name);
    // The record holds the index in one byte. Without the range check an index of 257 would be
    // stored as 1 and point at the wrong module; here it becomes 0, which is below the first
    // module index.
    record.moduleIndex = static_cast<std::uint8_t>(index > 0 && index <= 0xFF ? index : 0);
    record.category = CopyFolder(*copy, IsIndividualReturn(host));
    record.formId = copy->GetFormId();
    record.copyNumber = copy->GetCopyNumber();
    return record;
}

// The separator is added even when the subtitle is empty. An index with no form manager gives an
// empty text.
std::string FormEntryText(CTaxModuleManager& host, int moduleIndex, std::uint16_t formId)
{
    IFormManager* forms = ManagerAt(host, moduleIndex);
    if (forms == nullptr)
        return {};
    char title[256] = {};
    char subtitle[256] = {};
    forms->GetFormTitle(title, sizeof title, formId);
    forms->GetFormSubtitle(subtitle, sizeof subtitle, formId);
    return std::string(title) + " -  " + subtitle;
}

// Lists a form's copies and, while there is room, the entry that adds one. It appends new records
// to the tree at each call but only returns the entries; the caller sets their parent and stores
// them.
std::vector<Entry> CopyEntries(CTaxModuleManager& host, Tree& tree, int formRecord)
{
    std::vector<Entry> entries;
    if (formRecord < 0 || static_cast<std::size_t>(formRecord) >= tree.records.size())
        return entries;
    // Must be a copy, not a reference: AddRecord below grows the same vector and could leave a
    // reference dangling.
    const FormRec form = tree.records[static_cast<std::size_t>(formRecord)];
    IFormManager* forms = ManagerAt(host, form.moduleIndex);
    if (forms == nullptr || form.formId == 0)
        return entries;
    const int copies = forms->GetCopyCount(form.formId);
    for (int i = 1; i <= copies; ++i) {
        ICalcForm* copy = forms->GetFormCopyAt(form.formId, i);
        if (copy == nullptr)
            continue;
        FormRec record = form;
        // Stores the copy's own number, not its position i, because later lookups through
        // GetFormCopy go by number.
        record.copyNumber = copy->GetCopyNumber();
        Entry entry;
        entry.kind = EntryKind::Copy;
        entry.text = Forms::GetFormCopyTitle(host, copy);
        entry.image = entry.selectedImage = Image::Copy;
        entry.record = AddRecord(tree, record);
        entries.push_back(std::move(entry));
    }
    // With a maximum of 3, a form holding 2 copies gets two copy entries and this one; at 3 copies
    // it is left out.
    if (copies < forms->GetMaxCopies(form.formId)) {
        Entry add;
        add.kind = EntryKind::AddCopy;
        add.text = kAddCopyText;
        add.image = add.selectedImage = Image::AddCopy;
        // Carries the form's own address with no copy number of its own, and a copy number of 0 is
        // what asks the host for a new copy.
        add.record = AddRecord(tree, form);
        entries.push_back(std::move(add));
    }
    return entries;
}

// Adds parents before their children throughout, so an entry's parent index is always lower than
// its own. Attachments come last, under a root that has no record.
Tree BuildTree(CTaxModuleManager& host, const Filters& filters, const std::vector<AttachmentItem>& attachments)
{
    Tree tree;
    const bool individual = IsIndividualReturn(host);
    const int folders = FolderCount(individual);

    // Modules in the explorer's order: federal first, then by title.
    struct ModuleItem {
        int index;
        bool federal;
        std::string title;
        IFormManager* forms;
    };
    std::vector<ModuleItem> modules;
    for (int j = 1; j <= host.GetModuleCount(); ++j) {
        CTaxModule* module = host.GetModuleAt(j);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        if (forms == nullptr || module->IsActive() == 0)
            continue;
        std::string title = ModuleTitle(*forms);
        // The filter is compared with the title exactly, including case, unlike the sort below.
        if (filters.module != "All" && filters.module != title)
            continue;
        modules.push_back({j, module->IsFederal() != 0, std::move(title), forms});
    }
    std::stable_sort(modules.begin(), modules.end(), [](const ModuleItem& a, const ModuleItem& b) {
        if (a.federal != b.federal)
            return a.federal;
        return AsciiUpper(a.title) < AsciiUpper(b.title);
    });

    // Only the my-forms filter hides forms that have no copies.
    const bool skipEmpty = filters.folder == Filter::MyForms;
    for (const ModuleItem& module : modules) {
        FormRec moduleRecord;
        moduleRecord.moduleIndex = static_cast<std::uint8_t>(module.index);
        const int moduleEntry = AddEntry(tree, {EntryKind::Module, module.title, Image::Folder, Image::OpenFolder,
                                                true, AddRecord(tree, moduleRecord), -1, {}});
        for (int kind = 1; kind <= folders; ++kind) {
            const std::uint32_t printSet = FolderPrintSet(kind, individual);
            if (!FolderPassesFilter(printSet, filters.folder))
                continue;
            // A folder without forms in its print set is not shown, while the module entry stays
            // even if no folder follows it.
            const std::vector<std::uint16_t> ids = FormsInPrintOrder(*module.forms, printSet);
            if (ids.empty())
                continue;
            FormRec folderRecord = moduleRecord;
            folderRecord.category = static_cast<std::uint8_t>(kind);
            const int folderEntry = AddEntry(tree, {EntryKind::Folder, FolderTitle(kind, individual), Image::Folder,
                                                    Image::OpenFolder, false, AddRecord(tree, folderRecord),
                                                    moduleEntry, {}});
            for (std::uint16_t formId : ids) {
                const bool hasCopies = module.forms->GetCopyCount(formId) > 0;
                FormRec formRecord = folderRecord;
                formRecord.formId = formId;
                // The record is added before the skip test, so a skipped form leaves a record that
                // no entry refers to.
                const int record = AddRecord(tree, formRecord);
                if (!hasCopies && skipEmpty)
                    continue;
                const int formEntry = AddEntry(
                    tree, {EntryKind::Form, FormEntryText(host, module.index, formId),
                           hasCopies ? Image::FormWithCopies : Image::Folder,
                           hasCopies ? Image::OpenFormWithCopies : Image::OpenFolder, false, record, folderEntry, {}});
                for (Entry& copy : CopyEntries(host, tree, record)) {
                    copy.parent = formEntry;
                    AddEntry(tree, std::move(copy));
                }
            }
        }
    }
    std::vector<Entry> under = AttachmentEntries(host, attachments);
    // The list always ends with the new-attachment entry, so a size of 1 means no attachments and
    // more than 1 means at least one.
    const bool any = under.size() > 1;
    const int root = AddEntry(tree, {EntryKind::AttachmentsRoot, kAttachmentsText,
                                     any ? Image::FormWithCopies : Image::Folder,
                                     any ? Image::OpenFormWithCopies : Image::OpenFolder, true, -1, -1, {}});
    for (Entry& entry : under) {
        entry.parent = root;
        AddEntry(tree, std::move(entry));
    }
    return tree;
}

// Attachment entries have no record (-1); they are told apart by their key. The copy's title is
// added to the text only when the attachment names a copy and the module still has it.
std::vector<Entry> AttachmentEntries(CTaxModuleManager& host, const std::vector<AttachmentItem>& attachments)
{
    std::vector<Entry> entries;
    for (const AttachmentItem& item : attachments) {
        std::string text = item.title;
        IFormManager* forms = item.copy.copyNumber != 0 ? ManagerAt(host, item.copy.moduleIndex) : nullptr;
        if (ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(item.copy.formId, item.copy.copyNumber) : nullptr)
            text += " - " + Forms::GetFormCopyTitle(host, copy);
        if (text.size() > kAttachmentTextLimit) {
            // The limit counts bytes. If a two-byte character straddles it, the byte at the limit
            // is a continuation byte, so the cut moves back one and the whole character is
            // dropped.
            std::size_t cut = kAttachmentTextLimit;
            // Never inside a character: its continuation bytes go with it.
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            text.resize(cut);
        }
        entries.push_back({EntryKind::Attachment, std::move(text), Image::Copy, Image::Copy, false, -1, -1, item.key});
    }
    entries.push_back({EntryKind::NewAttachment, kNewAttachmentText, Image::AddCopy, Image::AddCopy, false, -1, -1, {}});
    return entries;
}

// Returns the first match in tree order, or -1. The category is not compared, so a form listed in
// two folders is found in the earlier one. A copy number of 0 finds the form entry, which stands
// before its add-copy entry with the same address.
int FindEntry(const Tree& tree, const FormRec& record)
{
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        const Entry& entry = tree.entries[i];
        if (entry.record < 0)
            continue;
        const FormRec& r = tree.records[static_cast<std::size_t>(entry.record)];
        // Modules, folders, forms and copies stand at depths 0 to 3. The depth is tested last
        // because it walks up the parents.
        if (r.moduleIndex == record.moduleIndex && r.formId == record.formId && r.copyNumber == record.copyNumber &&
            DepthOf(tree, static_cast<int>(i)) < 4)
            return static_cast<int>(i);
    }
    return -1;
}

// Splits at the first underscore after dropping everything from the first bar: "Q1_Main_A|x" gives
// question "Q1" and script "Main_A". Without an underscore the whole text is the script and the
// question stays empty.
QnaEntry SplitQnaEntry(std::string_view entry)
{
    entry = entry.substr(0, entry.find('|'));
    QnaEntry result;
    const std::size_t cut = entry.find('_');
    if (cut == std::string_view::npos) {
        result.script = std::string(entry);
        return result;
    }
    result.question = std::string(entry.substr(0, cut));
    result.script = std::string(entry.substr(cut + 1));
    return result;
}

QnaEntry FormQnaEntry(CTaxModuleManager& host, const FormRec& record, bool holdsEntries)
{
    IFormManager* forms = ManagerAt(host, record.moduleIndex);
    if (forms == nullptr)
        return {};
    char text[256] = {};
    if (holdsEntries)
        forms->GetQnaReviewEntry(text, sizeof text, record.formId);
    else
        forms->GetQnaEntry(text, sizeof text, record.formId);
    // The result holds its own strings, so it outlives the local buffer.
    return SplitQnaEntry(text);
}

// Works from the most general refusal to the most specific case: entries with children, entries
// without an address, then copies, then forms. Each early return leaves the commands not yet set
// at their defaults.
CommandState ComputeCommandState(CTaxModuleManager& host, EntryKind kind, const FormRec* address, bool hasChildren)
{
    CommandState state;
    if (hasChildren)
        return state;
    if (address == nullptr) {
        // Entries without an address belong to the attachments. Delete is on for the
        // new-attachment entry too, so the command itself has to deal with it.
        state.del = kind != EntryKind::AttachmentsRoot;
        return state;
    }
    const FormRec& record = *address;
    CTaxModule* module = host.GetModuleAt(record.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    // Module and folder entries have a form id of 0 and stop here.
    if (forms == nullptr || record.formId == 0)
        return state;
    const bool federal = module->IsFederal() != 0;
    if (record.copyNumber != 0) {
        ICalcForm* copy = forms->GetFormCopy(record.formId, record.copyNumber);
        // The copy may have been deleted since the tree was filled, so its address can lead
        // nowhere.
        if (copy == nullptr)
            return state;
        // A copy qualifies by its own flags, whereas a form entry is judged by its folder
        // properties; the state planner exception is the same for both.
        const bool copyQualifies = copy->HasFlag(CopyFlag::QnaA | CopyFlag::QnaB) != 0 ||
                                   (AddStateDisabled(host) &&
                                    forms->HasFormProperty(record.formId, FormProperty::StatePlanner) != 0);
        const bool holdsEntries = copy->HasFlag(CopyFlag::HoldsEntries | CopyFlag::Required) != 0;
        // The interview needs a federal module, a qualifying copy and a usable entry text, and the
        // text is fetched only once the first two hold.
        state.qna = federal && copyQualifies && FormQnaEntry(host, record, holdsEntries).Usable();
        state.del = copy->HasFlag(CopyFlag::Required) == 0;
        return state;
    }
    // Reached by form and add-copy entries. There is no copy to hold entries, so the plain
    // interview entry is used, and delete is left unset.
    state.qna = federal && FormOffersQna(host, *forms, record.formId) && FormQnaEntry(host, record, false).Usable();
    return state;
}

}  // namespace Explorer
