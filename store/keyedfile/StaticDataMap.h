#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "foundation/strings/xstring.h"
#include "store/keyedfile/KeyOrder.h"
#include "store/keyedfile/KeyedLayout.h"

namespace Tax {

// Index record of a read-only keyed file: where the blob lies in the file.
struct StaticMapRec {
    std::int32_t offset = 0;  // from the start of the file
    std::int32_t size = 0;
};

// One blob held in memory. The record owns its bytes; bytes is null when
// size is 0.
struct DynamicMapRec {
    std::int32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes;
};

// An ordered map from key to record (in KeyLess order, the order in which
// layouts are written) plus the header fields as last read or written. The
// map owns its records. Keys are stored exactly as given; upper-casing is the
// callers' business. An entry's key converts to the key text.
template <typename Rec>
class StaticDataMap {
public:
    using Records = std::map<MapKey, std::unique_ptr<Rec>, KeyLess>;
    using iterator = typename Records::iterator;
    using const_iterator = typename Records::const_iterator;

    StaticDataMap() { ZeroHeader(); }
    StaticDataMap(const StaticDataMap&) = delete;
    StaticDataMap& operator=(const StaticDataMap&) = delete;
    virtual ~StaticDataMap() = default;

    iterator begin() { return records.begin(); }
    iterator end() { return records.end(); }
    const_iterator begin() const { return records.begin(); }
    const_iterator end() const { return records.end(); }
    // Number of keys held (not the header's count).
    std::size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }

    // The record under key, or null.
    Rec* Find(const xstring& key)
    {
        const auto it = records.find(KeyProbe(key));
        return it == records.end() ? nullptr : it->second.get();
    }
    const Rec* Find(const xstring& key) const
    {
        const auto it = records.find(KeyProbe(key));
        return it == records.end() ? nullptr : it->second.get();
    }
    bool Contains(const xstring& key) const { return records.find(KeyProbe(key)) != records.end(); }
    // The first entry whose key sorts after key (held or not).
    const_iterator After(const xstring& key) const { return records.upper_bound(KeyProbe(key)); }

    // False (and record dropped) when the key is already present.
    bool Insert(MapKey key, std::unique_ptr<Rec> record)
    {
        return records.emplace(std::move(key), std::move(record)).second;
    }
    // Stores record under key, replacing (and freeing) any earlier one. A key
    // that sorts after every key held (keys coming in map order, as a layout
    // stores them) costs one comparison.
    void Replace(MapKey key, std::unique_ptr<Rec> record)
    {
        if (records.empty() || KeyLess()(std::prev(records.end())->first, key))
            records.emplace_hint(records.end(), std::move(key), std::move(record));
        else
            records.insert_or_assign(std::move(key), std::move(record));
    }
    // True when the key existed; its record is freed.
    bool Erase(const xstring& key)
    {
        const auto it = records.find(KeyProbe(key));
        if (it == records.end())
            return false;
        records.erase(it);
        return true;
    }
    // Frees every record; the header is left alone.
    void RemoveAll() { records.clear(); }
    // Moves every record of other into this map, other's replacing any held
    // under the same key; other is left empty.
    void TakeRecords(StaticDataMap& other)
    {
        if (records.empty()) {
            records.swap(other.records);
            return;
        }
        for (auto& [key, record] : other.records)
            Replace(key, std::move(record));
        other.records.clear();
    }

    // Header fields.
    const char* GetTitle() const { return title; }
    // At most 99 characters are kept; text need not be NUL-terminated
    // within them.
    void SetTitle(const char* text)
    {
        std::memset(title, 0, sizeof title);
        if (!text)
            return;
        std::memcpy(title, text, strnlen(text, sizeof title - 1));
    }
    std::int32_t GetVersion() const { return version; }
    void SetVersion(std::int32_t value) { version = value; }
    std::int32_t GetCount() const { return count; }
    void SetCount(std::int32_t value) { count = value; }
    const xstring& GetDescription() const { return description; }
    void SetDescription(const xstring& text) { description = text; }
    bool IsTitleAccepted() const { return KeyedLayout::IsAcceptedTitle(title, sizeof title); }

    // Title, version and count zeroed; the description is cleared.
    void ZeroHeader()
    {
        std::memset(title, 0, sizeof title);
        version = 0;
        count = 0;
        description.clear();
    }

protected:
    Records records;
    char title[KeyedLayout::kTitleSize];
    std::int32_t version;
    std::int32_t count;
    xstring description;
};

}  // namespace Tax
