/*
 * Builds the JSON request for the chosen states' installers and records what the reply says of
 * each. Build fills the set with product codes, BuildAutoInstallBody writes them out, and
 * ApplyAutoInstallReply maps each returned code back to its state and updates that entry. Build
 * must come before the reply is applied, because an entry without product codes counts as not
 * chosen. The unmatched flag lets the reply make a state ready only once, which keeps the pending
 * count in step.
 */
#include "online/updates/StateDownload.h"

#include <json/json.h>

#include <cctype>
#include <sstream>

#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "online/updates/UpdateCodes.h"

namespace Updates {

namespace {

bool IsSha256Text(const std::string& text)
{
    if (text.size() != 64) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The reply's address is used only over TLS and only when it holds no
// blank or control character.
bool IsUsableAddress(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind("https://", 0) != 0 || url.size() > 2048) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return false;
    }
    return true;
}

// A result of 0 also means "no usable size", which ApplyAutoInstallReply refuses.
std::uint64_t ReadSize(const Json::Value& product)
{
    const Json::Value& size = product["Size"];
    if (size.isUInt64()) return size.asUInt64();
    if (size.isString()) {
        const std::string text = size.asString();
        // The limit of 12 digits comes before the conversion, so the number cannot overflow 64
        // bits. "1048576" is read as a number, "1 MB" gives 0.
        if (text.size() > 12 || !StrAllDigits(text)) return 0;
        return std::stoull(text);
    }
    return 0;
}

std::string ReadText(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

void StateDownloadSet::Build(int returnType, const std::vector<std::string>& codes)
{
    for (const std::string& code : codes) {
        StateDownloadEntry& entry = Entry(code);
        // Reset before filling, so a code listed twice still ends with four product codes, not
        // eight.
        entry = StateDownloadEntry{};
        for (const char* edition : {"STD", "FRE", "PLU", "PRM"})
            entry.productCodes.push_back(ModuleProductCode(returnType, code, edition));
    }
    // Counts map entries rather than the codes passed in: on a new set, CA, CA, NY gives 2.
    pending_ = static_cast<int>(entries_.size());
}

std::vector<std::string> StateDownloadSet::ProductCodes() const
{
    std::vector<std::string> codes;
    for (const auto& [state, entry] : entries_)
        codes.insert(codes.end(), entry.productCodes.begin(), entry.productCodes.end());
    return codes;
}

StateDownloadEntry& StateDownloadSet::Entry(const std::string& code)
{
    return entries_[code];
}

void StateDownloadSet::MarkNotReleased(const std::string& code)
{
    // Leaves unmatched and the pending count alone, so a later product of the same state can still
    // make it ready.
    Entry(code).notReleased = true;
}

// Call it once per state: a second call would list the state twice and lower the pending count
// again.
void StateDownloadSet::MarkReady(const std::string& code)
{
    StateDownloadEntry& entry = Entry(code);
    ready_.push_back(code);
    entry.unmatched = false;
    --pending_;
}

std::string BuildAutoInstallBody(const std::string& userId, const std::string& password, const StateDownloadSet& set)
{
    Json::Value body(Json::objectValue);
    body["UserId"] = userId;
    body["Password"] = password;
    Json::Value products(Json::arrayValue);
    for (const std::string& code : set.ProductCodes()) {
        Json::Value product(Json::objectValue);
        product["ProductCode"] = code;
        products.append(product);
    }
    body["Products"] = products;
    Json::StyledWriter writer;
    return writer.write(body);
}

bool ApplyAutoInstallReply(const std::string& body, StateDownloadSet& set)
{
    const Tax::JsonDocument reply(body);
    if (reply.HasError() || !reply.Root().isObject()) return false;
    const Json::Value& products = reply.Root()["Products"];
    // A reply without a product array is still a valid answer; it changes nothing.
    if (!products.isArray()) return true;
    for (const Json::Value& product : products) {
        if (!product.isObject()) continue;
        const std::string productCode = ReadText(product, "ProductCode");
        const std::string state = StateFromProductCode(productCode);
        if (state.empty()) {
            Tax::Log(2, ("Updates::ApplyAutoInstallReply invalid product code " + productCode).c_str());
            continue;
        }
        StateDownloadEntry& entry = set.Entry(state);
        // A state can appear once per edition; the first usable product wins and later ones are
        // skipped.
        if (!entry.unmatched) continue;
        // Only states the user chose are installed, whatever the reply lists.
        if (entry.productCodes.empty()) {
            Tax::Log(2, ("Updates::ApplyAutoInstallReply the reply lists " + state + ", which was not chosen").c_str());
            continue;
        }
        const std::string url = ReadText(product, "DownloadURL");
        // A missing or non-text address was read as empty, so it also ends here as not released.
        if (url.find(".exe") == std::string::npos) {
            set.MarkNotReleased(state);
            continue;
        }
        StatePackageSource source;
        source.url = url;
        source.size = ReadSize(product);
        source.sha256 = ReadText(product, "Sha256");
        source.version = ReadText(product, "Version");
        if (!IsKnownStateCode(state) || !IsUsableAddress(url) || source.size == 0 || source.size > kMaxPackageSize ||
            !IsSha256Text(source.sha256)) {
            Tax::Log(2, ("Updates::ApplyAutoInstallReply the installer of " + state +
                         " has no usable address, size or checksum")
                            .c_str());
            // The state stays unmatched, so another edition further on in the reply can still
            // supply a usable package.
            entry.unverifiable = true;
            continue;
        }
        AsciiMakeLower(source.sha256);
        entry.source = source;
        set.MarkReady(state);
    }
    return true;
}

}  // namespace Updates
