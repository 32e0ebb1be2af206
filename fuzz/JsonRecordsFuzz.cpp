// JSON documents from outside (web replies, stored JSON records) parsed, and
// read into a record through the serializers. The reader of a record lets
// JsonCpp's conversion errors through (documented), so only they are caught
// here; the parse itself must never throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/value.h>

#include "foundation/serial/JsonDocument.h"
#include "fuzz/SerialRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Tax::JsonDocument document(text);
    if (document.HasError())
        return 0;
    document.ToString();
    try {
        FuzzRecords::Book book;
        document >> book;
        Tax::JsonDocument written;
        written << book;
        Tax::JsonDocument again(written.ToString());
        if (again.HasError())
            __builtin_trap();
    } catch (const Json::Exception&) {
        // A member of the wrong type: the record's caller refuses the document.
    }
    std::string member;
    long long number = 0;
    document.loadString("name", member);
    document.loadInt64("id", number);
    return 0;
}
