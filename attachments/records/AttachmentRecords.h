// The records of one document kept in a return: the attachment with its
// links to form copies, its stored file and its labels, and their stored
// binary form (a version 1 first, then the fields in a fixed order).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"

namespace Attachments {

// Seconds since 1970-01-01 UTC.
using Seconds = std::int64_t;

// The clock behind every "now" of the records and the document manager;
// null restores the system clock. Returns the previous one.
using Clock = std::function<Seconds()>;
Clock SetClock(Clock clock);
Seconds Now();

// The source of association identifiers' letters (any number; taken modulo
// 26); null restores the default generator. Returns the previous one.
using LetterSource = std::function<unsigned int()>;
LetterSource SetLetterSource(LetterSource source);

enum class ReviewedStatus : std::int32_t { NotReviewed = 0, Reviewed = 1 };

enum class ProductType : std::int32_t {
    online = 0,   // file type taken from the extension of fileName
    arkfile = 1,  // a document vault's
    desktop = 2,  // kept in the return file: every detail this program makes
    reserved = 3, // read, never written
};

// A link from an attachment to a form copy, a field of a form or a question.
struct ImageAssociation {
    static constexpr std::int32_t kVersion = 1;
    // Bytes of a record whose texts are all empty.
    static constexpr std::size_t kMinimumSize = 24;

    std::string id;
    std::string taxId;
    std::string attachmentId;
    Seconds createDate = Now();
    std::string description;
    std::string moduleName;
    // Empty: the copy; "VisualForm": a field of the form; else a question.
    std::string script;
    std::string fieldName;
    std::string formName;
    std::uint16_t copyId = 0;
    std::uint16_t fieldIndex = 0;

    bool operator==(const ImageAssociation&) const = default;
};

// The stored file of an attachment.
struct ImageDetail {
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::size_t kMinimumSize = 44;

    std::string id;
    std::string taxId;
    std::string attachmentId;
    Seconds createDate = Now();
    std::string filePath;
    // The added file's name with its extension, no folder.
    std::string fileName;
    // The name under which it is written to the temporary folder.
    std::string storedFileName;
    std::string spareText;
    // An extension without its dot, or a type such as "image/jpeg".
    std::string fileType;
    std::int32_t fileSize = 0;
    std::int32_t fileDsn = 0;
    ProductType productType = ProductType::online;
    Seconds lastUpdated = Now();
    std::int32_t spareNumber = 0;

    // The type the tests below read: the extension of fileName for online
    // content, fileType for any other.
    std::string TypeText() const;
    bool isCsv() const;
    bool isDoc() const;
    bool isImage() const;
    bool isPdf() const;
    bool isXls() const;

    bool operator==(const ImageDetail&) const = default;
};

struct ImageTag {
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::size_t kMinimumSize = 23;

    std::string id;
    std::string taxId;
    std::string name;
    Seconds createDate = Now();
    Seconds lastUpdated = Now();

    bool operator==(const ImageTag&) const = default;
};

// One document kept with a return; id is its key in the return's store.
class ImageAttachment {
public:
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::size_t kMinimumSize = 40;

    ImageAttachment() = default;
    ImageAttachment(std::string id, std::string taxId, Seconds createDate, std::string title, std::string description,
                    Seconds lastUpdated, ReviewedStatus reviewedStatus);

    std::string id;
    std::string taxId;
    Seconds createDate = Now();
    std::string title;
    // The notes.
    std::string description;
    Seconds lastUpdated = Now();
    ReviewedStatus reviewedStatus = ReviewedStatus::NotReviewed;

    // Each operation that changes a list returns true when its size changed.
    bool addAssociation(const ImageAssociation& association);
    // A new association with a fresh identifier, unique within this
    // attachment, and this attachment's taxId and id.
    bool addAssociation(const std::string& description, const std::string& moduleName, const std::string& script,
                        const std::string& fieldName, const std::string& formName, std::uint16_t copyId,
                        std::uint16_t fieldIndex);
    bool addDetail(const ImageDetail& detail);
    // An empty fileType becomes the type the stored name's extension gives.
    bool addDetail(const std::string& filePath, const std::string& storedFileName, const std::string& fileType,
                   const std::string& spareText, std::int32_t fileSize, std::int32_t fileDsn, ProductType productType,
                   std::int32_t spareNumber, const std::string& fileName);
    bool addTag(const ImageTag& tag);
    // Does not look for an equal tag.
    bool addTag(const std::string& name);

    // Copy the element at index into out; false (out untouched) past the end.
    bool getAssociation(std::size_t index, ImageAssociation& out) const;
    bool getDetail(std::size_t index, ImageDetail& out) const;
    bool getTag(std::size_t index, ImageTag& out) const;
    std::size_t associationCount() const { return associations.size(); }
    std::size_t detailCount() const { return details.size(); }
    std::size_t tagCount() const { return tags.size(); }
    // Nothing past the end.
    bool removeAssociation(std::size_t index);
    bool removeTag(std::size_t index);

    const std::vector<ImageAssociation>& Associations() const { return associations; }
    const std::vector<ImageDetail>& Details() const { return details; }
    const std::vector<ImageTag>& Tags() const { return tags; }
    std::vector<ImageAssociation>& Associations() { return associations; }
    std::vector<ImageDetail>& Details() { return details; }
    std::vector<ImageTag>& Tags() { return tags; }

    bool operator==(const ImageAttachment&) const = default;

private:
    std::vector<ImageAssociation> associations;
    std::vector<ImageDetail> details;
    std::vector<ImageTag> tags;
};

// Byte-wise, unsigned, case-sensitive order of the titles; a prefix first.
bool lessByTitle(const ImageAttachment& a, const ImageAttachment& b);

// The file type a stored name's extension gives: image/bmp, image/gif, or
// image/jpeg for anything else.
std::string DefaultFileType(const std::string& storedFileName);

// The stored form. A reader starts from the record it is given, keeps a
// field whose bytes are not all there, and stops after the 4 version bytes
// when the version is not 1 (logged). A list count never yields more
// elements than the bytes left could hold.
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, ReviewedStatus status);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, ProductType type);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageAssociation& association);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageDetail& detail);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageTag& tag);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageAttachment& attachment);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ReviewedStatus& status);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ProductType& type);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageAssociation& association);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageDetail& detail);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageTag& tag);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageAttachment& attachment);

// The stored bytes of a record, and a record read from stored bytes.
std::vector<unsigned char> ToBytes(const ImageAttachment& attachment);
ImageAttachment FromBytes(const unsigned char* bytes, std::size_t size);

}  // namespace Attachments
