// The online practice's sign-in replies: the account sign-in's answer and
// the firm list of "Application/SignInWithToken", written back as the firm
// page's hidden inputs, whose values must never leave their attribute.
#include <cstddef>
#include <cstdint>
#include <string>

#include "clientmgr/signin/AccountSignIn.h"
#include "clientmgr/signin/PrepApiLogin.h"
#include "foundation/serial/JsonDocument.h"

namespace {

void CheckInput(const std::string& key, const std::string& value)
{
    const std::string input = PrepApiLogin::hiddenInput(key, value);
    const std::string opening = "value=\"";
    const std::size_t start = input.find(opening) + opening.size();
    const std::size_t end = input.rfind("\" />\n");
    if (end == std::string::npos || end < start) __builtin_trap();
    const std::string written = input.substr(start, end - start);
    if (written.find_first_of("<>\"") != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const AccountSignIn::Reply account = AccountSignIn::ReadReply(text);
    if (account.signedIn && (account.token.empty() || account.userName.empty())) __builtin_trap();
    const Tax::JsonDocument document(text);
    for (const FirmChoice& firm : PrepApiLogin::ReadFirmList(document.Root())) {
        CheckInput("practiceID_0", firm.practiceId);
        CheckInput("firmName_0", firm.firmName);
        CheckInput("firmLoc_0", firm.location);
    }
    return 0;
}
