// An entry of the EIN book from outside: the value stored under a key of
// pr16db.dat (binary) and the online book's reply (one JSON entry or an array
// of them). A read never throws and never reads past the bytes; what it
// takes comes back unchanged through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "prepdata/einbook/EinInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EinInfo entry;
    if (EinInfoForm::FromBinary(data, size, entry)) {
        const std::vector<unsigned char> written = EinInfoForm::ToBinary(entry);
        EinInfo again;
        if (!EinInfoForm::FromBinary(written.data(), written.size(), again) || !(again == entry))
            __builtin_trap();
    }

    Tax::JsonDocument document(std::string(reinterpret_cast<const char*>(data), size));
    if (document.HasError())
        return 0;
    const Json::Value& root = document.Root();
    const auto check = [](const Json::Value& value) {
        EinInfo read;
        if (!EinInfoForm::FromJson(value, read))
            return;
        EinInfo again;
        if (!EinInfoForm::FromJson(EinInfoForm::ToJson(read), again) || !(again == read))
            __builtin_trap();
    };
    if (root.isArray()) {
        for (const Json::Value& element : root)
            check(element);
    } else {
        check(root);
    }
    return 0;
}
