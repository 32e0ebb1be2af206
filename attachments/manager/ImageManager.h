// The list of a return's attachments, sorted by title, with the questions
// the attachment pages ask of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "attachments/records/AttachmentRecords.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;

namespace Attachments {

// The attachments that carry one tag, in list order.
struct TagGroup {
    std::string name;
    std::vector<ImageAttachment> attachments;
};

class ImageManager {
public:
    // modules resolves associations to form copies; null resolves none.
    explicit ImageManager(CTaxModuleManager* modules, std::string defaultThumbnail = {});
    virtual ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // Writes the attachment where viewers find it. Here: nothing, true.
    virtual bool extractAttachment(const std::string& key);
    // The src of the attachment's picture in lists. Here: empty.
    virtual std::string GetThumbnailUrl(const ImageDetail& detail) const;
    // The onclick script of the attachment in lists. Here: empty.
    virtual std::string GetItemClickScript(const ImageDetail& detail, int unused, bool associationMode) const;
    virtual std::string GetDefaultPage() const;

    // The first record whose key equals key exactly; null when none.
    const ImageAttachment* FindAttachment(const std::string& key) const;
    ImageAttachment* FindAttachment(const std::string& key);
    // A new record: both times now, no second identifier, not reviewed.
    void AddAttachmentRecord(const std::string& key, const std::string& title, const std::string& description);
    // Adds a copy and sorts the whole list by title again.
    void InsertSorted(const ImageAttachment& attachment);
    void ClearList();
    // Nothing when the key has no record.
    void AddAssociation(const std::string& key, const std::string& description, const std::string& moduleName,
                        const std::string& script, const std::string& fieldName, const std::string& formName,
                        std::uint16_t copyId, std::uint16_t fieldIndex);
    // A tag of that name, ignoring case.
    bool HasTag(const std::string& key, const std::string& name) const;
    // Adds (once each) the form copies the record's associations still
    // name: module loaded, form known, copy present.
    void CollectAssociatedForms(const std::string& key, std::vector<FormRec>& copies) const;
    // Appends every record linked to the copy (module, form and copy number
    // compared).
    void FindAttachmentsForForm(const FormRec& copy, std::vector<ImageAttachment>& found) const;
    // One group per tag name (ignoring case, spelled as first met), in the
    // order first met; a record joins once per detail it has.
    void GroupByTag(std::vector<TagGroup>& groups) const;

    const std::deque<ImageAttachment>& List() const { return list; }
    std::size_t Count() const { return list.size(); }
    CTaxModuleManager* Modules() const { return modules; }
    const std::string& DefaultThumbnail() const { return defaultThumbnail; }

protected:
    std::deque<ImageAttachment> list;

private:
    CTaxModuleManager* modules;
    std::string defaultThumbnail;
};

}  // namespace Attachments
