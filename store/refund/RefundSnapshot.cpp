#include "store/refund/RefundSnapshot.h"

#include <cstring>
#include <ctime>
#include <string_view>

#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/refund/IRefundSource.h"

namespace {

// Little-endian writer of the history blob.
class BlobWriter {
public:
    template <typename T>
    void Put(T value)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
    void PutText(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void PutAmounts(const std::map<std::string, std::int64_t>& amounts)
    {
        Put<std::int32_t>(static_cast<std::int32_t>(amounts.size()));
        for (const auto& [name, amount] : amounts) {
            PutText(name);
            Put<std::int64_t>(amount);
        }
    }

    std::vector<unsigned char> bytes;
};

// Reader that never looks past the end: every Get answers false when the
// value's bytes are not all there.
class BlobReader {
public:
    BlobReader(const unsigned char* bytes, std::size_t count) : data(bytes), size(count) {}

    template <typename T>
    bool Get(T& value)
    {
        if (size - pos < sizeof(T))
            return false;
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            raw |= static_cast<std::uint64_t>(data[pos + i]) << (8 * i);
        value = static_cast<T>(raw);
        pos += sizeof(T);
        return true;
    }
    bool GetText(std::string& text)
    {
        const void* end = std::memchr(data + pos, 0, size - pos);
        if (end == nullptr)
            return false;
        const std::size_t length = static_cast<const unsigned char*>(end) - (data + pos);
        text.assign(reinterpret_cast<const char*>(data + pos), length);
        pos += length + 1;
        return true;
    }
    // A count larger than the bytes left could hold (each entry takes at
    // least a NUL and eight bytes) is refused before anything is sized; an
    // amount beyond the engine's amount limit marks the history as damaged.
    bool GetAmounts(std::map<std::string, std::int64_t>& amounts)
    {
        std::int32_t count = 0;
        if (!Get(count) || count < 0 || static_cast<std::size_t>(count) > (size - pos) / 9)
            return false;
        amounts.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            std::string name;
            std::int64_t amount = 0;
            if (!GetText(name) || !Get(amount) || !Tax::AmountMath::InLimit(amount))
                return false;
            amounts.emplace(name, amount);
        }
        return true;
    }
    std::size_t Left() const { return size - pos; }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

// Whether an action of this kind continues the last record.
bool Continues(const RefundChangeRecord& last, const RefundChangeEvent& event)
{
    if (last.type != event.type)
        return false;
    switch (event.type) {
    case RefundChangeQnA:
        return last.sourceID == event.sourceID;
    case RefundChangeEditForm:
    case RefundChangeAddRemoveForm:
    case RefundChangeDonationAssistant:
    case RefundChangeStockAssistant:
    case RefundChangeW2Import:
    case RefundChangeStockImport:
        return last.formName == event.formName && last.formCopyID == event.formCopyID;
    default:
        return false;
    }
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Every letter after a letter lowered: HEALTH INSURANCE -> Health Insurance,
// 1099-MISC -> 1099-Misc.
std::string TitleCase(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 1; i < out.size(); ++i)
        if (IsAsciiLetter(text[i - 1]) && out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    return out;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::int64_t ValueOf(const std::map<std::string, std::int64_t>& amounts, const std::string& name)
{
    const auto it = amounts.find(name);
    return it != amounts.end() ? it->second : 0;
}

}  // namespace

RefundSnapshot::RefundSnapshot(IRefundSource* source) : source_(source)
{
    Load();
}

RefundSnapshot::~RefundSnapshot() = default;

std::map<std::string, std::int64_t> RefundSnapshot::GetModuleRefunds() const
{
    return source_ != nullptr ? source_->GetCurrentRefunds() : std::map<std::string, std::int64_t>{};
}

bool RefundSnapshot::Load()
{
    history_.clear();
    bool read = false;
    Tax::DesktopDataManager* store = source_ != nullptr ? source_->GetReturnStore() : nullptr;
    if (store != nullptr) {
        if (store->KeyExists(kEventsKey)) {
            std::vector<unsigned char> blob;
            if (store->GetData(kEventsKey, blob) == 1) {
                if (!Deserialize(blob.data(), blob.size()))
                    Tax::Log(2, "RefundSnapshot::Load the saved refund history is damaged and was dropped");
                read = true;
                RecordChange(MakeChange(RefundChangeUpdate, "Refund changed since last save"));
            }
        } else {
            RecordChange(MakeChange(RefundChangeInitialRefund, "Changes made in Quorin Preview Editions"));
        }
    }
    refunds_ = GetModuleRefunds();
    return read;
}

int RefundSnapshot::Save()
{
    Tax::DesktopDataManager* store = source_ != nullptr ? source_->GetReturnStore() : nullptr;
    if (store == nullptr)
        return 0;
    if (store->SetData(kEventsKey, Serialize()) != 1) {
        Tax::Log(2, "RefundSnapshot::Save unable to store the refund history");
        return 0;
    }
    source_->MarkReturnModified();
    return 0;
}

int RefundSnapshot::Clear()
{
    refunds_.clear();
    history_.clear();
    Tax::DesktopDataManager* store = source_ != nullptr ? source_->GetReturnStore() : nullptr;
    if (store == nullptr || !store->KeyExists(kEventsKey))
        return 1;
    return store->DeleteData(kEventsKey);
}

RefundChangeEvent RefundSnapshot::MakeChange(std::int32_t type, const Tax::xstring& description)
{
    RefundChangeEvent event;
    event.type = type;
    event.description = description;
    return event;
}

RefundChangeEvent RefundSnapshot::MakeFormChange(std::int32_t type, const Tax::xstring& description,
                                                 const Tax::xstring& formName, std::uint16_t copyNumber)
{
    RefundChangeEvent event = MakeChange(type, description);
    event.formName = formName;
    event.formCopyID = copyNumber;
    return event;
}

RefundChangeEvent RefundSnapshot::MakeQuestionChange(const std::string& scriptName, const std::string& questionName,
                                                     const std::string& moduleTitle, const std::string& subNav,
                                                     const std::string& questionText)
{
    std::string description = "Q&A: ";
    if (!moduleTitle.empty())
        description += moduleTitle + " -> ";
    if (!subNav.empty() && Tax::xstring(subNav.c_str()).CompareNoCase("NONE") != 0)
        description += TitleCase(subNav) + " -> ";
    static constexpr std::string_view kOpen = "<qr-title>", kClose = "</qr-title>";
    const std::size_t open = questionText.find(kOpen);
    const std::size_t close = questionText.find(kClose);
    if (open != std::string::npos && close != std::string::npos && close >= open + kOpen.size())
        description += Trimmed(questionText.substr(open + kOpen.size(), close - open - kOpen.size()));
    RefundChangeEvent event = MakeChange(RefundChangeQnA, description);
    event.sourceID = scriptName + "_" + questionName;
    return event;
}

int RefundSnapshot::RecordChange(const RefundChangeEvent& event)
{
    if (event.description.empty())
        return 0;
    const std::map<std::string, std::int64_t> current = GetModuleRefunds();
    std::map<std::string, std::int64_t> diff;
    for (const auto& [name, amount] : current) {
        const std::int64_t change = Tax::AmountMath::Sub(amount, ValueOf(refunds_, name));
        if (change != 0)
            diff[name] = change;
    }
    if (diff.empty())
        return 0;

    RefundChangeRecord record;
    record.type = event.type;
    record.description = event.description;
    record.formName = event.formName;
    record.formCopyID = event.formCopyID;
    record.sourceID = event.sourceID;
    record.time = static_cast<std::int64_t>(std::time(nullptr));

    if (!history_.empty() && Continues(history_.back(), event)) {
        std::map<std::string, std::int64_t> sum;
        for (const auto& [name, amount] : current) {
            const std::int64_t total =
                Tax::AmountMath::Add(ValueOf(history_.back().changeAmounts, name), ValueOf(diff, name));
            if (total != 0)
                sum[name] = total;
        }
        // An action that undid the last one leaves no record.
        if (sum.empty()) {
            history_.pop_back();
        } else {
            record.changeAmounts = std::move(sum);
            history_.back() = std::move(record);
        }
    } else {
        record.changeAmounts = std::move(diff);
        history_.push_back(std::move(record));
    }
    refunds_ = current;
    while (history_.size() > kMaxRecords)
        history_.erase(history_.begin());
    Save();
    return 0;
}

std::vector<unsigned char> RefundSnapshot::Serialize() const
{
    BlobWriter writer;
    writer.PutAmounts(refunds_);
    writer.Put<std::int32_t>(static_cast<std::int32_t>(history_.size()));
    for (const RefundChangeRecord& record : history_) {
        writer.Put<std::int32_t>(record.version);
        writer.Put<std::int32_t>(record.type);
        writer.PutText(record.description);
        writer.PutText(record.formName);
        writer.Put<std::uint16_t>(record.formCopyID);
        writer.PutText(record.sourceID);
        writer.PutAmounts(record.changeAmounts);
        writer.Put<std::int64_t>(record.time);
    }
    return std::move(writer.bytes);
}

bool RefundSnapshot::Deserialize(const unsigned char* bytes, std::size_t size)
{
    BlobReader reader(bytes, size);
    std::map<std::string, std::int64_t> refunds;
    std::int32_t count = 0;
    // The smallest record takes 35 bytes; a larger count cannot be true.
    constexpr std::size_t kSmallestRecord = 4 + 4 + 1 + 1 + 2 + 1 + 4 + 8;
    if (!reader.GetAmounts(refunds) || !reader.Get(count) || count < 0 ||
        static_cast<std::size_t>(count) > reader.Left() / kSmallestRecord)
        return false;
    std::vector<RefundChangeRecord> history(static_cast<std::size_t>(count));
    for (RefundChangeRecord& record : history) {
        std::string description, formName, sourceID;
        if (!reader.Get(record.version) || !reader.Get(record.type) || !reader.GetText(description) ||
            !reader.GetText(formName) || !reader.Get(record.formCopyID) || !reader.GetText(sourceID) ||
            !reader.GetAmounts(record.changeAmounts) || !reader.Get(record.time))
            return false;
        record.description = description;
        record.formName = formName;
        record.sourceID = sourceID;
    }
    refunds_ = std::move(refunds);
    history_ = std::move(history);
    return true;
}

const char* RefundChangeTypeName(std::int32_t type)
{
    static const char* const kNames[] = {"Unknown",           "Q&A",          "Edit Form",       "Add/Remove Form",
                                         "Add State",         "Dudivozi Rodizozid", "Stock Assistant", "W-2 Import",
                                         "K-1 Import",        "Quorin Update", "Stock Import",   "Initial Refund",
                                         "Remove State"};
    return type >= 0 && type < static_cast<std::int32_t>(std::size(kNames)) ? kNames[type] : "";
}
