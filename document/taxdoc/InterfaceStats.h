// The usage record every return carries under "InterfaceStats".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tax {
class DynamicDataManager;
}

// 23 unsigned 16-bit counters, stored little-endian (counter n at byte 2n).
// Every change is a 16-bit store, so counters wrap. A counter change is a
// read-change-write: Read, change, Write.
class InterfaceStats {
public:
    static constexpr const char* kKey = "InterfaceStats";
    static constexpr std::size_t kCounterCount = 23;
    static constexpr std::size_t kByteSize = kCounterCount * 2;

    // Counters other parts move.
    enum Counter : std::size_t {
        SiteMapItems = 1,
        TopicListTopics = 2,
        HelpGuidanceTopics = 3,
        GuidanceCommands = 4,
        FormInstructions = 5,
        GlossaryLinks = 9,
        LearnMoreLinks = 10,
        FormsOpened = 11,
        FormKeysPressed = 12,
        StockImportRan = 14,
        AttachmentsAdded = 16,
        QuestionsAnswered = 17,
        SecondsWorked = 18,
        EFileSubmissions = 19,
        ConsentsSubmitted = 20,
        ConnectedAtStart = 21,
        SystemVersion = 22,
    };

    // All zeros.
    InterfaceStats() = default;

    std::uint16_t Get(std::size_t counter) const { return counter < kCounterCount ? counters[counter] : 0; }
    void Set(std::size_t counter, std::uint16_t value);
    // Adds the low 16 bits of amount; the sum wraps.
    void Add(std::size_t counter, std::uint64_t amount);

    // The 46 stored bytes.
    std::array<unsigned char, kByteSize> ToBytes() const;
    void FromBytes(const unsigned char* bytes);

    // The record of store (null: none). True when the record holds usable
    // data: the stored one when the key holds exactly 46 bytes, else zeros
    // (a key of another size is old or damaged data and counts as absent).
    static bool Read(const Tax::DynamicDataManager* store, InterfaceStats& out);
    // Stores the 46 bytes under the key: 1 stored; 0 refused or no store.
    static int Write(Tax::DynamicDataManager* store, const InterfaceStats& stats);
    // One read-change-write: adds amount to the counter. The store's answer.
    static int Increment(Tax::DynamicDataManager* store, std::size_t counter, std::uint64_t amount = 1);

private:
    std::array<std::uint16_t, kCounterCount> counters{};
};
