#include "modules/access/ModuleFieldLinks.h"

#include <array>
#include <cstring>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FieldLink.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

bool SameName(IFormManager* manager, std::uint16_t formId, const char* name)
{
    std::array<char, 64> buffer{};
    manager->GetFormName(buffer.data(), static_cast<std::uint32_t>(buffer.size()), formId);
    buffer.back() = '\0';
    return strcasecmp(buffer.data(), name) == 0;
}

// One entry as the walk meets it.
struct LinkEntry {
    const FieldLink* link = nullptr;
    // Null for the entry that stands for adding a copy.
    ICalcForm* copy = nullptr;
};

// Walks the entries in order and calls visit for each until it answers true.
// Answers the number of links examined. Every link examined is reported
// through examined first, so callers can note its federal flag.
template <typename Examined, typename Visit>
int WalkEntries(const CTaxModule& module, ICalcForm* parent, ICalcField* field, Examined examined, Visit visit)
{
    IFormManager* manager = module.GetFormManager();
    if (manager == nullptr || parent == nullptr || field == nullptr)
        return 0;
    const std::uint16_t parentFormId = parent->GetFormId();
    const std::uint16_t fieldId = field->GetFieldId();
    const std::int32_t linkCount = manager->GetFieldLinkCount(parentFormId, fieldId);

    IFormManager* federal = nullptr;
    if (CTaxModuleManager* host = module.GetHost(); host != nullptr && host->GetFederalModule() != nullptr)
        federal = host->GetFederalModule()->GetFormManager();

    // The CA asset worksheets hang under the asset's copy, which itself hangs
    // under the CA3885A copy's parent: they count for that CA3885A copy too.
    const bool caDepreciation = module.GetName().CompareNoCase("CA") == 0 &&
                                SameName(manager, parentFormId, "CA3885A");

    for (std::int32_t index = 1; index <= linkCount; ++index) {
        FieldLink link;
        if (!manager->GetFieldLink(parentFormId, fieldId, index, link))
            continue;
        examined(link);
        IFormManager* childManager = link.federal ? federal : manager;
        if (childManager == nullptr || link.childFormId == 0)
            continue;

        std::int32_t maximum = link.kind;
        if (link.kind == CalcModule::FieldLinkKind::UpToMaxCopies ||
            link.kind == CalcModule::FieldLinkKind::ExistingOnly)
            maximum = childManager->GetMaxCopies(link.childFormId);

        const bool worksheetRule = caDepreciation && (SameName(childManager, link.childFormId, "CAWDEPR") ||
                                                      SameName(childManager, link.childFormId, "CAWAMORT"));
        ICalcForm* grandparent = parent->GetParentForm();

        std::int32_t counted = 0;
        const std::int32_t copies = childManager->GetCopyCount(link.childFormId);
        for (std::int32_t position = 1; position <= copies; ++position) {
            ICalcForm* copy = childManager->GetFormCopyAt(link.childFormId, position);
            if (copy == nullptr)
                continue;
            bool counts = !link.linked;
            if (!counts) {
                ICalcForm* copyParent = copy->GetParentForm();
                counts = copyParent == parent;
                if (!counts && worksheetRule && copyParent != nullptr && grandparent != nullptr)
                    counts = copyParent->GetParentForm() == grandparent;
            }
            if (!counts)
                continue;
            ++counted;
            if (visit(LinkEntry{&link, copy}))
                return linkCount;
        }
        if (link.kind != CalcModule::FieldLinkKind::ExistingOnly && counted < maximum) {
            if (visit(LinkEntry{&link, nullptr}))
                return linkCount;
        }
    }
    return linkCount;
}

}  // namespace

namespace ModuleAccess {

int CountFieldLinks(const CTaxModule& module, ICalcForm* parent, ICalcField* field)
{
    int entries = 0;
    WalkEntries(module, parent, field, [](const FieldLink&) {}, [&](const LinkEntry&) {
        ++entries;
        return false;
    });
    return entries;
}

int GetFieldLink(const CTaxModule& module, ICalcForm* parent, ICalcField* field, int entry, std::uint16_t& formId,
                 std::uint16_t& copyNumber, std::uint16_t& value, int& linked, int& existingOnly, int& federalForm)
{
    formId = 0;
    copyNumber = 0;
    value = 0;
    linked = 0;
    existingOnly = 0;
    federalForm = 0;

    int seen = 0;
    int answer = 0;
    bool found = false;
    const int links = WalkEntries(
        module, parent, field, [&](const FieldLink& link) { federalForm = link.federal; },
        [&](const LinkEntry& current) {
            if (++seen != entry)
                return false;
            formId = current.link->childFormId;
            copyNumber = current.copy != nullptr ? current.copy->GetCopyNumber() : 0;
            value = current.link->value;
            linked = current.link->linked;
            existingOnly = current.link->kind == CalcModule::FieldLinkKind::ExistingOnly ? 1 : 0;
            answer = current.copy != nullptr ? current.link->kind : 0;
            found = true;
            return true;
        });
    return found ? answer : links;
}

}  // namespace ModuleAccess
