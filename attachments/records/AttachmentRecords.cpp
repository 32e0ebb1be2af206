/*
 * Holds the attachment records, builds them from single values and turns them into bytes and back.
 * ToBytes and FromBytes handle one whole attachment: its own fields, then its associations,
 * details and tags, each list after its count and each record after its version number. A reader
 * has to take the fields in the order its writer puts them, as nothing in the bytes names them.
 * FromBytes reports no failure: bad versions, counts and values are logged, and fields not read
 * keep their defaults. The clock and the letter source are shared by the whole program and can be
 * swapped.
 */
#include "attachments/records/AttachmentRecords.h"

#include <ctime>
#include <exception>
#include <random>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"

namespace Attachments {

namespace {

Clock& InstalledClock()
{
    static Clock clock;
    return clock;
}

LetterSource& InstalledLetters()
{
    static LetterSource source;
    return source;
}

// Gives a number of any size; addAssociation brings it down to a letter. The fallback generator is
// seeded once, on its first use, so later calls go on in its sequence instead of repeating the
// start.
unsigned int NextLetter()
{
    if (const LetterSource& source = InstalledLetters())
        return source();
    static std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    return static_cast<unsigned int>(generator());
}

void LogError(const std::string& text)
{
    Tax::Log(2, text.c_str());
}

// The version at the start of a record; false (logged) when it is not 1,
// after taking its 4 bytes when they are there.
bool ReadVersion(Tax::BinaryInArchive& in, const char* record)
{
    std::int32_t version = 0;
    in.readInt(version);
    // The writers store kVersion while this compares with a plain 1: a record whose kVersion is
    // raised can't be read back until this accepts the new number.
    if (version == 1)
        return true;
    LogError(std::string("Attachments::operator>>(") + record + ") - unknown version " + std::to_string(version));
    return false;
}

void ReadText(Tax::BinaryInArchive& in, std::string& text)
{
    in.loadString(text);
}

// Reads the list's count, then at most as many elements as the bytes left
// could hold: a damaged count never costs more than the record's size.
template <typename E>
void ReadList(Tax::BinaryInArchive& in, std::vector<E>& list, const char* record)
{
    std::uint32_t count = 0;
    if (!in.readUInt(count))
        return;
    // kMinimumSize must not exceed the smallest stored form of E, or true counts would be cut.
    // With 100 bytes left and a minimum of 20, at most 5 elements are read, even if the count says
    // 1000.
    const std::size_t room = in.Remaining() / E::kMinimumSize;
    if (count > room) {
        LogError(std::string("Attachments::operator>>(") + record + ") - a count of " + std::to_string(count) +
                 " is beyond the bytes left");
        count = static_cast<std::uint32_t>(room);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // A fresh element each turn, so that fields a failed read leaves alone hold defaults and
        // not the previous element's values. The list isn't cleared first: reading into an
        // attachment that has entries adds to them.
        E element;
        in >> element;
        list.push_back(std::move(element));
    }
}

void LogException(const char* record, const std::exception& error)
{
    LogError(std::string("Attachments::operator>>(") + record + ") - exception thrown: " + error.what());
}

std::string AfterLastDot(const std::string& name)
{
    // scan.2020.PDF gives PDF, a name ending in a dot gives nothing, and a name without a dot is
    // taken as the extension itself.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

Clock SetClock(Clock clock)
{
    // The clock so far goes back to the caller, who can restore it with a second call; an empty
    // Clock brings back the system time.
    return std::exchange(InstalledClock(), std::move(clock));
}

Seconds Now()
{
    if (const Clock& clock = InstalledClock())
        return clock();
    return static_cast<Seconds>(std::time(nullptr));
}

LetterSource SetLetterSource(LetterSource source)
{
    return std::exchange(InstalledLetters(), std::move(source));
}

// --- details ---

std::string ImageDetail::TypeText() const
{
    // Online details are judged by the extension of their file name, the others by their stored
    // type, which may be a MIME type such as image/jpeg. The checks below compare this text, so
    // for those others the stored type decides even if the name says otherwise.
    return productType == ProductType::online ? AfterLastDot(fileName) : fileType;
}

bool ImageDetail::isCsv() const
{
    return StrEqualNoCase(TypeText(), "csv");
}

bool ImageDetail::isDoc() const
{
    const std::string type = TypeText();
    return StrEqualNoCase(type, "doc") || StrEqualNoCase(type, "docx");
}

bool ImageDetail::isPdf() const
{
    return StrEqualNoCase(TypeText(), "pdf");
}

bool ImageDetail::isXls() const
{
    const std::string type = TypeText();
    return StrEqualNoCase(type, "xls") || StrEqualNoCase(type, "xlsx");
}

bool ImageDetail::isImage() const
{
    std::string type = TypeText();
    // Needs at least one character after the six of image/, so image/png is cut to png, while a
    // bare image/ stays whole and matches nothing.
    if (type.size() >= 7 && StrStartsWithNoCase(type, 0, "image/"))
        type.erase(0, 6);
    for (const char* image : {"bmp", "gif", "png", "jpg", "jpeg"})
        if (StrEqualNoCase(type, image))
            return true;
    return false;
}

std::string DefaultFileType(const std::string& storedFileName)
{
    const std::string extension = AsciiLower(AfterLastDot(storedFileName));
    if (extension == "bmp")
        return "image/bmp";
    if (extension == "gif")
        return "image/gif";
    return "image/jpeg";
}

// --- attachments ---

ImageAttachment::ImageAttachment(std::string id_, std::string taxId_, Seconds createDate_, std::string title_,
                                 std::string description_, Seconds lastUpdated_, ReviewedStatus reviewedStatus_)
    : id(std::move(id_)),
      taxId(std::move(taxId_)),
      createDate(createDate_),
      title(std::move(title_)),
      description(std::move(description_)),
      lastUpdated(lastUpdated_),
      reviewedStatus(reviewedStatus_)
{
}

// Stored as given: its id isn't checked against the others, and taxId and attachmentId are the
// caller's to set. The other overload fills all three itself.
bool ImageAttachment::addAssociation(const ImageAssociation& association)
{
    associations.push_back(association);
    return true;
}

// Makes an id that is unique within this attachment: one letter, with another added after each
// clash. As the candidate only grows, it is at some point longer than the existing ids, so the
// search ends.
bool ImageAttachment::addAssociation(const std::string& description_, const std::string& moduleName,
                                     const std::string& script, const std::string& fieldName,
                                     const std::string& formName, std::uint16_t copyId, std::uint16_t fieldIndex)
{
    const auto letter = [] { return static_cast<char>('a' + NextLetter() % 26); };
    std::string candidate(1, letter());
    const std::size_t count = associations.size();
    for (std::size_t i = 0; i < count;) {
        if (associations[i].id == candidate) {
            candidate += letter();
            // The longer candidate may equal an id already passed, so the check starts over. With
            // ids ab and a, a first draw of a clashes at the second entry; adding b gives ab,
            // which clashes at the first.
            i = 0;
        } else {
            ++i;
        }
    }
    ImageAssociation association;
    association.id = candidate;
    association.taxId = taxId;
    association.attachmentId = id;
    association.description = description_;
    association.moduleName = moduleName;
    association.script = script;
    association.fieldName = fieldName;
    association.formName = formName;
    association.copyId = copyId;
    association.fieldIndex = fieldIndex;
    associations.push_back(std::move(association));
    return true;
}

bool ImageAttachment::addDetail(const ImageDetail& detail)
{
    details.push_back(detail);
    return true;
}

// Five parameters are strings, so a swapped pair still compiles. The detail's id, createDate and
// lastUpdated are left at their defaults.
bool ImageAttachment::addDetail(const std::string& filePath, const std::string& storedFileName,
                                const std::string& fileType, const std::string& spareText, std::int32_t fileSize,
                                std::int32_t fileDsn, ProductType productType, std::int32_t spareNumber,
                                const std::string& fileName)
{
    ImageDetail detail;
    detail.taxId = taxId;
    detail.attachmentId = id;
    detail.filePath = filePath;
    detail.fileName = fileName;
    detail.storedFileName = storedFileName;
    detail.spareText = spareText;
    detail.fileType = fileType.empty() ? DefaultFileType(storedFileName) : fileType;
    detail.fileSize = fileSize;
    detail.fileDsn = fileDsn;
    detail.productType = productType;
    detail.spareNumber = spareNumber;
    details.push_back(std::move(detail));
    return true;
}

bool ImageAttachment::addTag(const ImageTag& tag)
{
    tags.push_back(tag);
    return true;
}

// Doesn't look for a tag of the same name; DoAction asks HasTag before it adds one.
bool ImageAttachment::addTag(const std::string& name)
{
    ImageTag tag;
    tag.taxId = taxId;
    tag.name = name;
    tags.push_back(std::move(tag));
    return true;
}

namespace {

template <typename E>
bool CopyAt(const std::vector<E>& list, std::size_t index, E& out)
{
    if (index >= list.size())
        return false;
    out = list[index];
    return true;
}

template <typename E>
bool RemoveAt(std::vector<E>& list, std::size_t index)
{
    if (index >= list.size())
        return false;
    // Later elements move down one place. To remove several, go from the highest index: taking 0
    // and then 1 from x, y, z removes x and z.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

}  // namespace

bool ImageAttachment::getAssociation(std::size_t index, ImageAssociation& out) const
{
    return CopyAt(associations, index, out);
}

bool ImageAttachment::getDetail(std::size_t index, ImageDetail& out) const
{
    return CopyAt(details, index, out);
}

bool ImageAttachment::getTag(std::size_t index, ImageTag& out) const
{
    return CopyAt(tags, index, out);
}

bool ImageAttachment::removeAssociation(std::size_t index)
{
    return RemoveAt(associations, index);
}

bool ImageAttachment::removeTag(std::size_t index)
{
    return RemoveAt(tags, index);
}

// The order goes by byte value, so case counts: Zebra comes before apple, and of two equal titles
// neither comes before the other.
bool lessByTitle(const ImageAttachment& a, const ImageAttachment& b)
{
    // std::string compares its bytes as unsigned char.
    return a.title < b.title;
}

// --- stored form ---

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, ReviewedStatus status)
{
    // The number of the enumerator is what is stored, so renumbering would change the meaning of
    // existing records, and a new value must also be let through by the reader's range check.
    out.saveInt(static_cast<std::int32_t>(status));
    return out;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, ProductType type)
{
    out.saveInt(static_cast<std::int32_t>(type));
    return out;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageAssociation& a)
{
    out.saveInt(ImageAssociation::kVersion);
    out.saveString(a.id);
    out.saveString(a.taxId);
    out.saveString(a.attachmentId);
    out.saveInt64(a.createDate);
    out.saveString(a.description);
    out.saveString(a.moduleName);
    out.saveString(a.script);
    out.saveString(a.fieldName);
    out.saveString(a.formName);
    out.saveUShort(a.copyId);
    out.saveUShort(a.fieldIndex);
    return out;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageDetail& d)
{
    // lastUpdated comes before productType and spareText last: the stored
    // order differs from the record's.
    out.saveInt(ImageDetail::kVersion);
    out.saveString(d.id);
    out.saveString(d.taxId);
    out.saveString(d.attachmentId);
    out.saveInt64(d.createDate);
    out.saveString(d.filePath);
    out.saveString(d.fileName);
    out.saveString(d.storedFileName);
    out.saveString(d.fileType);
    out.saveInt(d.fileSize);
    out.saveInt(d.fileDsn);
    out.saveInt64(d.lastUpdated);
    out << d.productType;
    out.saveInt(d.spareNumber);
    out.saveString(d.spareText);
    return out;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageTag& t)
{
    out.saveInt(ImageTag::kVersion);
    out.saveString(t.id);
    out.saveString(t.taxId);
    out.saveString(t.name);
    out.saveInt64(t.createDate);
    out.saveInt64(t.lastUpdated);
    return out;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const ImageAttachment& a)
{
    out.saveInt(ImageAttachment::kVersion);
    out.saveString(a.id);
    out.saveString(a.taxId);
    out.saveInt64(a.createDate);
    out.saveString(a.title);
    out.saveString(a.description);
    out.saveInt64(a.lastUpdated);
    out << a.reviewedStatus;
    out.saveUInt(static_cast<std::uint32_t>(a.associationCount()));
    for (const ImageAssociation& association : a.Associations())
        out << association;
    out.saveUInt(static_cast<std::uint32_t>(a.detailCount()));
    for (const ImageDetail& detail : a.Details())
        out << detail;
    out.saveUInt(static_cast<std::uint32_t>(a.tagCount()));
    for (const ImageTag& tag : a.Tags())
        out << tag;
    return out;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ReviewedStatus& status)
{
    std::int32_t value = 0;
    if (!in.readInt(value))
        return in;
    // A value out of range leaves status as it was. Its 4 bytes have been taken, so the fields
    // after it are still read from the right place.
    if (value == 0 || value == 1)
        status = static_cast<ReviewedStatus>(value);
    else
        LogError("Attachments::operator>>(ReviewedStatus) - unknown status " + std::to_string(value));
    return in;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ProductType& type)
{
    std::int32_t value = 0;
    if (!in.readInt(value))
        return in;
    if (value >= 0 && value <= 3)
        type = static_cast<ProductType>(value);
    else
        LogError("Attachments::operator>>(ProductType) - unknown product type " + std::to_string(value));
    return in;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageAssociation& a)
{
    try {
        // After a refused version the record keeps its defaults. An exception is caught here, not
        // in the attachment's reader, so the fields read so far stay and the list around it goes
        // on.
        if (!ReadVersion(in, "ImageAssociation"))
            return in;
        ReadText(in, a.id);
        ReadText(in, a.taxId);
        ReadText(in, a.attachmentId);
        in.readInt64(a.createDate);
        ReadText(in, a.description);
        ReadText(in, a.moduleName);
        ReadText(in, a.script);
        ReadText(in, a.fieldName);
        ReadText(in, a.formName);
        in.readUShort(a.copyId);
        in.readUShort(a.fieldIndex);
    } catch (const std::exception& error) {
        LogException("ImageAssociation", error);
    }
    return in;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageDetail& d)
{
    try {
        if (!ReadVersion(in, "ImageDetail"))
            return in;
        ReadText(in, d.id);
        ReadText(in, d.taxId);
        ReadText(in, d.attachmentId);
        in.readInt64(d.createDate);
        ReadText(in, d.filePath);
        ReadText(in, d.fileName);
        ReadText(in, d.storedFileName);
        ReadText(in, d.fileType);
        in.readInt(d.fileSize);
        in.readInt(d.fileDsn);
        in.readInt64(d.lastUpdated);
        in >> d.productType;
        in.readInt(d.spareNumber);
        ReadText(in, d.spareText);
    } catch (const std::exception& error) {
        LogException("ImageDetail", error);
    }
    return in;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageTag& t)
{
    try {
        if (!ReadVersion(in, "ImageTag"))
            return in;
        ReadText(in, t.id);
        ReadText(in, t.taxId);
        ReadText(in, t.name);
        in.readInt64(t.createDate);
        in.readInt64(t.lastUpdated);
    } catch (const std::exception& error) {
        LogException("ImageTag", error);
    }
    return in;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, ImageAttachment& a)
{
    try {
        if (!ReadVersion(in, "ImageAttachment"))
            return in;
        ReadText(in, a.id);
        ReadText(in, a.taxId);
        in.readInt64(a.createDate);
        ReadText(in, a.title);
        ReadText(in, a.description);
        in.readInt64(a.lastUpdated);
        in >> a.reviewedStatus;
        // The lists must come in this order: their counts are plain numbers with nothing to say
        // which list they open.
        ReadList(in, a.Associations(), "ImageAttachment");
        ReadList(in, a.Details(), "ImageAttachment");
        ReadList(in, a.Tags(), "ImageAttachment");
    } catch (const std::exception& error) {
        LogException("ImageAttachment", error);
    }
    return in;
}

std::vector<unsigned char> ToBytes(const ImageAttachment& attachment)
{
    Tax::BinaryOutArchive out;
    out << attachment;
    return std::vector<unsigned char>(out.begin(), out.end());
}

// Starts from a new attachment, so ReadList adds to empty lists. A caller who needs to know
// whether the bytes held a record has to look at its fields, such as id; bytes after the last tag
// are ignored.
ImageAttachment FromBytes(const unsigned char* bytes, std::size_t size)
{
    Tax::BinaryInArchive in(bytes, size);
    ImageAttachment attachment;
    in >> attachment;
    return attachment;
}

}  // namespace Attachments
