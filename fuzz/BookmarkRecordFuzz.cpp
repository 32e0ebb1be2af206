// A bookmark record stored in a return ("BM_1" … "BM_20"): read when the
// bookmark list is built and when a bookmark is followed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interview/pages/navigation/BookmarkRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view blob(reinterpret_cast<const char*>(data), size);
    const auto record = BookmarkRecord::Decode(blob);
    if (!record) {
        if (size == BookmarkRecord::kSize) __builtin_trap();
        return 0;
    }
    if (record->name.size() > BookmarkRecord::kNameChars || record->location.size() > BookmarkRecord::kLocationChars ||
        record->note.size() > BookmarkRecord::kNoteChars || record->module.size() > BookmarkRecord::kModuleChars ||
        record->form.size() > BookmarkRecord::kFormChars)
        __builtin_trap();
    const bool safe = IsSafeBookmarkLocation(record->location);
    const std::string script = record->Script();
    const std::string question = record->Question();
    // A location that names a script names only plain characters in it.
    if (safe && (!IsSafeBookmarkLocation(script + "_" + question) && !script.empty() && !question.empty()))
        __builtin_trap();
    // What is read is written back the same.
    const auto bytes = record->Encode();
    const auto again = BookmarkRecord::Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!again || again->name != record->name || again->location != record->location || again->note != record->note ||
        again->module != record->module || again->form != record->form || again->copyNumber != record->copyNumber ||
        again->slot != record->slot)
        __builtin_trap();
    return 0;
}
