/*
 * Keeps attachments in one list sorted by title and answers questions about it: lookup by key,
 * tags, and links to form copies. The form questions run through CollectAssociatedForms, which
 * turns the names stored in an association into a module index, a form id and a copy number with
 * the module manager's help. The page methods are neutral defaults for derived managers to
 * override. Inserting sorts the records in place, so a pointer from FindAttachment must not be
 * kept across an insert or a clear.
 */
#include "attachments/manager/ImageManager.h"

#include <algorithm>
#include <utility>

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"

namespace Attachments {

namespace {

// fieldId is left out, so links to two fields of one form copy count as the same copy.
bool SameCopy(const FormRec& a, const FormRec& b)
{
    return a.moduleIndex == b.moduleIndex && a.formId == b.formId && a.copyNumber == b.copyNumber;
}

}  // namespace

ImageManager::ImageManager(CTaxModuleManager* modules_, std::string defaultThumbnail_)
    : modules(modules_), defaultThumbnail(std::move(defaultThumbnail_))
{
}

ImageManager::~ImageManager() = default;

bool ImageManager::extractAttachment(const std::string&)
{
    return true;
}

std::string ImageManager::GetThumbnailUrl(const ImageDetail&) const
{
    return {};
}

std::string ImageManager::GetItemClickScript(const ImageDetail&, int, bool) const
{
    return {};
}

std::string ImageManager::GetDefaultPage() const
{
    return {};
}

const ImageAttachment* ImageManager::FindAttachment(const std::string& key) const
{
    for (const ImageAttachment& attachment : list)
        if (attachment.id == key)
            return &attachment;
    return nullptr;
}

ImageAttachment* ImageManager::FindAttachment(const std::string& key)
{
    // as_const picks the const overload; without it this would call itself forever. Casting the
    // const away is allowed because this object is not const here.
    return const_cast<ImageAttachment*>(std::as_const(*this).FindAttachment(key));
}

void ImageManager::AddAttachmentRecord(const std::string& key, const std::string& title,
                                       const std::string& description)
{
    const Seconds now = Now();
    InsertSorted(ImageAttachment(key, {}, now, title, description, now, ReviewedStatus::NotReviewed));
}

void ImageManager::InsertSorted(const ImageAttachment& attachment)
{
    list.push_back(attachment);
    // std::sort is not stable: records that lessByTitle ranks as equal may change places when
    // another is inserted.
    std::sort(list.begin(), list.end(), lessByTitle);
}

void ImageManager::ClearList()
{
    list.clear();
}

void ImageManager::AddAssociation(const std::string& key, const std::string& description,
                                  const std::string& moduleName, const std::string& script,
                                  const std::string& fieldName, const std::string& formName, std::uint16_t copyId,
                                  std::uint16_t fieldIndex)
{
    if (ImageAttachment* attachment = FindAttachment(key))
        attachment->addAssociation(description, moduleName, script, fieldName, formName, copyId, fieldIndex);
}

bool ImageManager::HasTag(const std::string& key, const std::string& name) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    if (!attachment)
        return false;
    return std::any_of(attachment->Tags().begin(), attachment->Tags().end(),
                       [&](const ImageTag& tag) { return StrEqualNoCase(tag.name, name); });
}

void ImageManager::CollectAssociatedForms(const std::string& key, std::vector<FormRec>& copies) const
{
    const ImageAttachment* attachment = FindAttachment(key);
    if (!attachment || !modules)
        return;
    for (const ImageAssociation& association : attachment->Associations()) {
        // A half-filled association is passed over, and copyId 0 counts as naming no copy.
        if (association.formName.empty() || association.moduleName.empty() || association.copyId == 0)
            continue;
        CTaxModule* module = modules->FindModule(association.moduleName.c_str());
        IFormManager* forms = module ? module->GetFormManager() : nullptr;
        if (!forms)
            continue;
        const std::uint16_t formId = forms->GetFormId(association.formName.c_str());
        if (formId == 0 || !forms->GetFormCopy(formId, association.copyId))
            continue;
        FormRec copy;
        copy.moduleIndex = static_cast<std::uint8_t>(modules->GetModuleIndex(association.moduleName.c_str()));
        copy.formId = formId;
        copy.copyNumber = association.copyId;
        // Entries the caller already had in copies are compared too. Links to fields 5 and 9 of
        // copy 2 of one form add a single entry.
        if (std::none_of(copies.begin(), copies.end(), [&](const FormRec& known) { return SameCopy(known, copy); }))
            copies.push_back(copy);
    }
}

void ImageManager::FindAttachmentsForForm(const FormRec& copy, std::vector<ImageAttachment>& found) const
{
    for (const ImageAttachment& attachment : list) {
        // Must start empty for each record, or the links of earlier records would match for later
        // ones.
        std::vector<FormRec> copies;
        CollectAssociatedForms(attachment.id, copies);
        if (std::any_of(copies.begin(), copies.end(), [&](const FormRec& linked) { return SameCopy(linked, copy); }))
            found.push_back(attachment);
    }
}

void ImageManager::GroupByTag(std::vector<TagGroup>& groups) const
{
    groups.clear();
    for (const ImageAttachment& attachment : list) {
        for (const ImageTag& tag : attachment.Tags()) {
            // The detail loop sits outside the group search, so a record without details creates
            // no group for its tag, and one with two details is counted twice.
            for (std::size_t i = 0; i < attachment.detailCount(); ++i) {
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const TagGroup& known) { return StrEqualNoCase(known.name, tag.name); });
                if (group == groups.end()) {
                    groups.push_back({tag.name, {}});
                    // push_back may move the groups, so the iterator is taken again from the
                    // vector.
                    group = groups.end() - 1;
                }
                group->attachments.push_back(attachment);
            }
        }
    }
}

}  // namespace Attachments
