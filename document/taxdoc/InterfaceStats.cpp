/*
 * Keeps the usage counters of one return in memory and carries them to and from a fixed 46-byte
 * record in the keyed store. Read fills an object from the store, the setters change it, and Write
 * puts the whole record back; Increment runs the three in that order. Counter numbers outside the
 * table are ignored.
 */
#include "document/taxdoc/InterfaceStats.h"

#include <vector>

#include "store/keyedfile/DynamicDataManager.h"

void InterfaceStats::Set(std::size_t counter, std::uint16_t value)
{
    if (counter < kCounterCount) counters[counter] = value;
}

void InterfaceStats::Add(std::size_t counter, std::uint64_t amount)
{
    // The sum is cut to 16 bits: 65530 plus 10 leaves 4.
    if (counter < kCounterCount)
        counters[counter] = static_cast<std::uint16_t>(counters[counter] + static_cast<std::uint16_t>(amount));
}

std::array<unsigned char, InterfaceStats::kByteSize> InterfaceStats::ToBytes() const
{
    std::array<unsigned char, kByteSize> bytes{};
    for (std::size_t i = 0; i < kCounterCount; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(counters[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(counters[i] >> 8);
    }
    return bytes;
}

void InterfaceStats::FromBytes(const unsigned char* bytes)
{
    // Takes 46 bytes with no length of its own to check, so the caller must check the size first,
    // as Read does. Bytes 0x34 0x12 give 0x1234.
    for (std::size_t i = 0; i < kCounterCount; ++i)
        counters[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

bool InterfaceStats::Read(const Tax::DynamicDataManager* store, InterfaceStats& out)
{
    out = InterfaceStats();
    if (!store) return true;
    std::vector<unsigned char> bytes;
    if (store->GetDataSize(kKey) != static_cast<std::int32_t>(kByteSize)) return true;
    const int result = store->GetData(kKey, bytes);
    if (result == 1 && bytes.size() == kByteSize) out.FromBytes(bytes.data());
    return result == 1;
}

int InterfaceStats::Write(Tax::DynamicDataManager* store, const InterfaceStats& stats)
{
    if (!store) return 0;
    const auto bytes = stats.ToBytes();
    return store->SetData(kKey, bytes.data(), bytes.size());
}

int InterfaceStats::Increment(Tax::DynamicDataManager* store, std::size_t counter, std::uint64_t amount)
{
    InterfaceStats stats;
    if (Read(store, stats)) stats.Add(counter, amount);
    return Write(store, stats);
}
