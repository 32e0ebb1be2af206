// A help book from disk: its topic table and guidance labels (pairs of
// NUL-ended texts, with or without their end marker), its page keys walked
// in order, a topic resolved and each page read by its address. The same bytes
// also go to the pair reader alone: what it reads writes back and reads the
// same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "modules/helpbooks/HelpBooks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto pairs = HelpBooks::ParsePairs(bytes);
    if (HelpBooks::ParsePairs(HelpBooks::EncodePairs(pairs)) != pairs)
        __builtin_trap();

    const std::string folder = FuzzSupport::PrivateFolder().string() + "/";
    FuzzSupport::WriteInput("1040_GUIDANCE.DAT", data, size);
    const std::string file = HelpBooks::HelpBookFile("1040_", "guidance", folder);
    const auto topics = HelpBooks::ReadTopicTable(file);
    HelpBooks::ReadComboTopics(file);
    HelpBooks::ResolveHelpTopic("1040_", "GUIDANCE", topics.empty() ? std::string() : topics.back().name, folder);
    // Every page the walk finds reads by its address as by its key (a
    // damaged record is listed but reads as nothing either way).
    std::size_t read = 0;
    for (const std::string& key : HelpBooks::PageKeys(file)) {
        if (++read > 64)
            break;
        const std::string page = key.substr(5);
        if (page.empty() || page.find_first_of("/\\.") != std::string::npos || page.find('\0') != std::string::npos)
            continue;
        const auto byAddress = HelpBooks::LoadDatPage("1040_", "GUIDANCE/" + page + ".htm", folder);
        const auto byKey = HelpBooks::ReadEntry(file, key);
        if (byAddress.has_value() != byKey.has_value() || (byKey && byAddress->text != *byKey))
            __builtin_trap();
    }
    return 0;
}
