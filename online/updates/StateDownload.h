// The Auto Install exchange of the state-module installation: the product
// codes asked for, the request body and what the reply says of each state.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Updates {

// Where a state's package lies and how it is checked before it is installed.
struct StatePackageSource {
    std::string url;
    std::uint64_t size = 0;
    // 64 lower-case hexadecimal digits of its SHA-256.
    std::string sha256;
    std::string version;
};

struct StateDownloadEntry {
    std::vector<std::string> productCodes;
    bool unmatched = true;
    bool notReleased = false;
    // Set when the reply names an installer for the state.
    StatePackageSource source;
    // The reply named an installer but no usable size and checksum for it.
    bool unverifiable = false;
};

// The states of one Auto Install request.
class StateDownloadSet {
public:
    // The four product codes (editions STD, FRE, PLU, PRM) of every chosen
    // state of the return type.
    void Build(int returnType, const std::vector<std::string>& codes);
    // Product codes entry by entry in code order, each as {"ProductCode": …}.
    std::vector<std::string> ProductCodes() const;
    // The entry of a code; a code seen for the first time gets a fresh one.
    StateDownloadEntry& Entry(const std::string& code);
    void MarkNotReleased(const std::string& code);
    void MarkReady(const std::string& code);
    bool HasPending() const { return pending_ > 0; }
    const std::vector<std::string>& ReadyStates() const { return ready_; }

private:
    std::map<std::string, StateDownloadEntry> entries_;
    std::vector<std::string> ready_;
    int pending_ = 0;
};

// The request body: "UserId", "Password" and "Products", written by the JSON
// library's styled writer. It carries the password: never log it.
std::string BuildAutoInstallBody(const std::string& userId, const std::string& password, const StateDownloadSet& set);

// Applies the reply to the set: for each product in order, its state (from
// the product code) is marked ready when its "DownloadURL" names an
// installer (".exe") and it is still unmatched, else marked not released.
// A ready state keeps where its package lies and its "Size", "Sha256" and
// "Version"; one without a usable address (https only), size or checksum is
// marked unverifiable instead and is not ready. False when the reply does
// not parse (the set is then untouched).
bool ApplyAutoInstallReply(const std::string& body, StateDownloadSet& set);

// The largest package the program accepts.
inline constexpr std::uint64_t kMaxPackageSize = 256u * 1024u * 1024u;

}  // namespace Updates
