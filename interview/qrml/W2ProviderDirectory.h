#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CTaxModuleManager;

namespace Quorin {

// One credential a payroll provider asks of the employee: the question shown
// and the W-2 field ("Text1" to "Text5", or "EIN") that holds the answer.
struct W2AuthField {
    std::string id;
    std::string authenticationText;
    std::string target;
};

// What the W-2 import service tells about an employer's first provider: the
// instructions and credentials of its first channel and its help text.
struct W2ProviderInfo {
    std::string instructionText;
    std::string helpText;
    std::vector<W2AuthField> fields;
};

// The W-2 field that answers a credential question.
std::string W2TargetFor(std::string_view authenticationText);

// Reads the employer check's answer; nothing when it is not a usable list
// (no provider, no channel, no credential, the employer not found).
std::optional<W2ProviderInfo> ParseW2ProviderReply(std::string_view reply);

// The provider directory of the employer on the current W-2, asked of the
// W-2 import service (MarkupServices) when a page first needs it. One for
// the program: a usable answer serves the macros of this page and of the
// following pages; a failure serves the rest of this page build only.
class W2ProviderDirectory {
public:
    // The page waits for the service at most this long.
    static constexpr std::uint32_t kTimeoutMs = 5000;

    static W2ProviderDirectory& Shared();

    // A usable provider list for this employer is held.
    bool IsLoaded(const std::string& ein) const { return info && loadedEin == ein; }
    // Asks the service, at most once per page build for one EIN; a failed
    // request leaves the directory empty, so the next page asks again.
    void Load(const std::string& ein);
    const W2ProviderInfo* Info() const { return info ? &*info : nullptr; }
    void Clear();

    std::uint32_t timeoutMs = kTimeoutMs;

private:
    std::string loadedEin;
    std::optional<W2ProviderInfo> info;
    // The page build (PageBuild::Current) that last asked; 0 for none.
    std::uint64_t askedBuild = 0;
};

}  // namespace Quorin

namespace Misc {

// The employer's EIN on copy `copyNumber` of the federal W-2 (at most 50
// characters), for the W-2 import; empty when the return type's switches
// stop the W-2 import or the copy or its EIN field is missing.
std::string W2ImportEin(CTaxModuleManager* host, std::uint16_t copyNumber);

// The interviews' IFALLOWW2IMPORT: always false. On the way it runs the
// employer check of the W-2 of the current question (copy `copyNumber`),
// whose answer the provider directory keeps for the import pages.
bool StartW2DownloadForCurrentW2(CTaxModuleManager* host, std::uint16_t copyNumber);

}  // namespace Misc
