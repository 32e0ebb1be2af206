/*
 * Holds the items of a submission together with its prices, totals and account texts, and stores
 * them in and reads them from a binary archive. The record owns its items; lookups hand out plain
 * pointers that are good until the list is cleared or the record is destroyed. Most questions
 * about the selection come down to the first item that meets a condition. A cursor kept in the
 * record lets callers step through the items by kind, so two walks at the same time would disturb
 * each other.
 */
#include "efile/record/TransactionManager.h"

#include "foundation/log/ILogger.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/strings/StrHelpers.h"

namespace Quorin {

TransactionManager::~TransactionManager()
{
    ClearModules();
}

std::string TransactionManager::GetModuleNameList(const std::string&, std::int32_t, bool, bool) const
{
    return {};
}

void TransactionManager::SetModuleNoCharge(bool, const std::string&, std::int32_t) {}

// The archive reader gets each item from here before filling it.
std::unique_ptr<TransactionModule> TransactionManager::CreateModule()
{
    return std::make_unique<TransactionModule>();
}

TransactionModule* TransactionManager::GetModuleAt(int index) const
{
    return index >= 0 && index < GetModuleCount() ? modules[static_cast<std::size_t>(index)].get() : nullptr;
}

// Both parts must match: the return type exactly, the name without regard to case.
TransactionModule* TransactionManager::FindModule(const std::string& name, std::int32_t returnType) const
{
    return FirstWhere([&](const TransactionModule& item) {
        return item.GetReturnType() == returnType && StrEqualNoCase(item.GetName(), name);
    });
}

void TransactionManager::AddModule(std::unique_ptr<TransactionModule> item)
{
    if (item)
        modules.push_back(std::move(item));
}

// Moves on before it looks, so the item returned last is not returned again. Kind 0 takes any
// item. At the end the cursor rests at the item count, where GetCurrentModule gives null and
// further calls give null too.
TransactionModule* TransactionManager::GetNextModule(std::int32_t kind)
{
    const int count = GetModuleCount();
    ++cursor;
    if (cursor >= count) {
        cursor = count;
        return nullptr;
    }
    while (cursor < count) {
        const TransactionModule* item = modules[static_cast<std::size_t>(cursor)].get();
        if (item != nullptr && (kind == 0 || item->GetKind() == kind))
            return modules[static_cast<std::size_t>(cursor)].get();
        ++cursor;
    }
    return nullptr;
}

TransactionModule* TransactionManager::GetCurrentModule() const
{
    // GetModuleAt checks the upper end, so a cursor left beyond a shortened or cleared list reads
    // as no item.
    return cursor < 0 ? nullptr : GetModuleAt(cursor);
}

void TransactionManager::ClearModules()
{
    modules.clear();
}

bool TransactionManager::HasSelectedFederalModule() const
{
    return GetFirstSelectedFederalModule() != nullptr;
}

bool TransactionManager::HasSelectedStateModule() const
{
    return FirstWhere([](const TransactionModule& item) { return item.IsSelected() && item.IsState(); }) != nullptr;
}

// Unlike FindModule, the name must match in case here, and the return type plays no part.
bool TransactionManager::IsSelectedStateModule(const std::string& name) const
{
    return FirstWhere([&](const TransactionModule& item) {
               return item.IsSelected() && item.IsState() && item.GetName() == name;
           }) != nullptr;
}

TransactionModule* TransactionManager::GetFirstSelectedFederalModule() const
{
    return FirstWhere([](const TransactionModule& item) { return item.IsSelected() && item.IsFederal(); });
}

bool TransactionManager::HasSelectedFederalInSetA() const
{
    return FirstWhere([](const TransactionModule& item) {
               return item.IsSelected() && item.IsFederal() &&
                      TransactionModule::InReturnTypeSetA(item.GetReturnType());
           }) != nullptr;
}

bool TransactionManager::HasSelectedStateInSetA() const
{
    return FirstWhere([](const TransactionModule& item) {
               return item.IsSelected() && item.IsState() && TransactionModule::InReturnTypeSetA(item.GetReturnType());
           }) != nullptr;
}

// The names are joined without a separator: "FED" and "NY" selected give "FEDNY".
std::string TransactionManager::GetSelectedModuleNames() const
{
    std::string names;
    for (const auto& item : modules) {
        if (item && item->IsSelected())
            names += item->GetName();
    }
    return names;
}

// Returns the changed item, or null when no item matches and nothing was set.
TransactionModule* TransactionManager::SetModuleEnrolmentId(const std::string& name, std::int32_t returnType,
                                                            std::uint32_t id)
{
    TransactionModule* item = FindModule(name, returnType);
    if (item != nullptr)
        item->SetEnrolmentId(id);
    return item;
}

TransactionModule* TransactionManager::SetModuleEfStatus(const std::string& name, std::int32_t returnType,
                                                         std::int32_t status)
{
    TransactionModule* item = FindModule(name, returnType);
    if (item != nullptr)
        item->SetEfStatus(status);
    return item;
}

const std::string& TransactionManager::GetAccountText(int n) const
{
    // Static, because the function returns a reference that must stay valid after the call when n
    // is outside 1 to 5.
    static const std::string none;
    return n >= 1 && n <= 5 ? accountTexts[n - 1] : none;
}

void TransactionManager::SetAccountText(int n, std::string text)
{
    if (n >= 1 && n <= 5)
        accountTexts[n - 1] = std::move(text);
}

// The fields carry no names or tags, so their order and types must stay in step with the reader
// below.
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const TransactionManager& record)
{
    out.saveInt(kTransactionManagerVersion);
    out.saveDouble(record.bankProductPrice);
    out.saveInt64(record.orderTotal);
    out.saveInt64(record.amount2);
    out.saveInt64(record.amount3);
    // Stores account texts 1 to 4; the fifth is not part of the stored form, and the reader's loop
    // has the same bound.
    for (int i = 0; i < 4; ++i)
        out.saveString(record.accountTexts[i]);
    out.saveBool(record.accountFlag2);
    out.saveUInt(static_cast<std::uint32_t>(record.modules.size()));
    for (const auto& item : record.modules) {
        // An empty slot is written as a default item, since the count above includes it and the
        // reader expects that many items.
        if (item)
            out << *item;
        else
            out << TransactionModule();
    }
    return out;
}

// An item without a readable version cannot be skipped (items carry no
// length): reading stops there rather than taking the next item's fields
// from the wrong bytes. Each item takes at least its version's four bytes,
// so a forged count ends with the bytes.
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, TransactionManager& record)
{
    std::int32_t version = 0;
    in.readInt(version);
    in.readDouble(record.bankProductPrice);
    in.readInt64(record.orderTotal);
    in.readInt64(record.amount2);
    in.readInt64(record.amount3);
    // The price and the three amounts are already taken over at this point. With another version
    // the texts, the flag and the items keep their earlier values.
    if (version != kTransactionManagerVersion) {
        Tax::Log(2, kBadRecordMessage);
        return in;
    }
    for (int i = 0; i < 4; ++i)
        in.readString(record.accountTexts[i]);
    in.readBool(record.accountFlag2);
    // Reading replaces the list; without this the stored items would be added to those already
    // there.
    record.ClearModules();
    std::uint32_t count = 0;
    in.readUInt(count);
    for (std::uint32_t i = 0; i < count && in.Remaining() >= sizeof(std::int32_t); ++i) {
        const std::int32_t start = in.GetPosition();
        std::int32_t itemVersion = 0;
        in.readInt(itemVersion);
        // The version is only looked at, then the position is put back so that the item is read
        // from its beginning.
        in.SetPosition(start);
        std::unique_ptr<TransactionModule> item = record.CreateModule();
        in >> *item;
        record.modules.push_back(std::move(item));
        // Tested after the item is added, so the item that ends the reading stays in the list: if
        // the second of five has version 2, the record ends up with two.
        if (itemVersion < 3)
            break;
    }
    return in;
}

}  // namespace Quorin
