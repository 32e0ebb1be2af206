// Answers of the W-2 import service's employer check: the provider list read
// out of the JSON text, and the download request built from what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/w2/W2Providers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    std::vector<W2Import::W2Provider> providers;
    if (W2Import::ReadProviders(reply, providers) && !providers.front().channels.empty()) {
        std::vector<std::string> answers;
        for (const W2Import::W2AuthField& field : providers.front().channels.front().authInfo.fields)
            answers.push_back(W2Import::CredentialAnswer(field, "12-3456789", field.authenticationText));
        (void)W2Import::ImportBody(providers.front(), answers, "12-3456789", false);
    }
    return 0;
}
