#include "appointments/store/AppointmentBlob.h"

#include <cstring>

namespace Tax::AppointmentBlob {

namespace {

// The smallest record any version can take: version and preparer key, and
// the 13 texts of versions 1 to 3, each at least its terminating 0. A count
// larger than the bytes left could hold would otherwise reserve records for
// bytes that are not there.
constexpr std::size_t kSmallestRecord = 8 + 13;

class Reader {
public:
    Reader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool Int(std::uint32_t& value)
    {
        if (size_ - pos_ < 4) return false;
        value = static_cast<std::uint32_t>(bytes_[pos_]) | static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
                static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool Int(std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!Int(raw)) return false;
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    // A text is read only when its terminating 0 lies within the blob.
    bool Text(std::string& value)
    {
        const void* end = std::memchr(bytes_ + pos_, 0, size_ - pos_);
        if (!end) return false;
        const std::size_t length = static_cast<const unsigned char*>(end) - (bytes_ + pos_);
        value.assign(reinterpret_cast<const char*>(bytes_ + pos_), length);
        pos_ += length + 1;
        return true;
    }
    std::size_t Left() const { return size_ - pos_; }
    std::size_t Position() const { return pos_; }

private:
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Reads one record; false at the first field that does not fit. The caller
// stops there: what follows a torn field cannot be placed.
bool ReadRecord(Reader& in, AppointmentRec& record)
{
    std::uint32_t version = 0;
    if (!in.Int(version)) return false;
    // Unsigned: a value with the top bit set counts as newer than 5.
    if (version == 0) version = kWrittenVersion;
    if (!in.Int(record.prepKey)) return false;
    if (version > 3 && !in.Int(record.id)) return false;
    std::string clientName;
    if (version < 5 && !in.Text(clientName)) return false;
    if (!in.Text(record.fileName) || !in.Text(record.startDate) || !in.Text(record.startTime)) return false;
    if (version > 3 && !in.Text(record.duration)) return false;
    if (!in.Text(record.notes) || !in.Text(record.subject) || !in.Text(record.type) || !in.Text(record.returnType) ||
        !in.Text(record.reminder))
        return false;
    if (version > 3 && !in.Text(record.dismissedBy)) return false;
    return in.Text(record.phoneNum) && in.Text(record.phoneNum2) && in.Text(record.email) &&
           in.Text(record.preparerName);
}

void PutInt(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A 0 byte inside a text would end it early and shift every later field.
void PutText(std::vector<unsigned char>& out, const std::string& text)
{
    for (const char c : text)
        if (c != '\0') out.push_back(static_cast<unsigned char>(c));
    out.push_back(0);
}

}  // namespace

ReadResult Read(const unsigned char* bytes, std::size_t size)
{
    ReadResult result;
    Reader in(bytes, size);
    std::uint32_t count = 0;
    if (!in.Int(count)) {
        result.complete = false;
        result.problem = "no record count";
        return result;
    }
    const std::size_t fits = in.Left() / kSmallestRecord;
    if (count > fits) {
        result.complete = false;
        result.problem = "count " + std::to_string(count) + " exceeds what " + std::to_string(in.Left()) +
                         " bytes can hold";
    }
    const std::size_t toRead = count > fits ? fits : count;
    result.records.reserve(toRead);
    for (std::size_t i = 0; i < toRead; ++i) {
        AppointmentRec record;
        if (!ReadRecord(in, record)) {
            result.complete = false;
            result.problem = "record " + std::to_string(i + 1) + " of " + std::to_string(count) +
                             " ends past the blob at byte " + std::to_string(in.Position());
            return result;
        }
        result.records.push_back(std::move(record));
    }
    return result;
}

ReadResult Read(const std::vector<unsigned char>& bytes)
{
    return Read(bytes.data(), bytes.size());
}

std::vector<unsigned char> Write(const std::vector<AppointmentRec>& records)
{
    std::vector<unsigned char> out;
    PutInt(out, static_cast<std::uint32_t>(records.size()));
    for (const AppointmentRec& record : records) {
        PutInt(out, kWrittenVersion);
        PutInt(out, static_cast<std::uint32_t>(record.prepKey));
        PutInt(out, static_cast<std::uint32_t>(record.id));
        for (const std::string* text :
             {&record.fileName, &record.startDate, &record.startTime, &record.duration, &record.notes, &record.subject,
              &record.type, &record.returnType, &record.reminder, &record.dismissedBy, &record.phoneNum,
              &record.phoneNum2, &record.email, &record.preparerName})
            PutText(out, *text);
    }
    return out;
}

}  // namespace Tax::AppointmentBlob
