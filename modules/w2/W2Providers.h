#pragma once

#include <string>
#include <string_view>
#include <vector>

// The W-2 import service's provider list (its employer check's answer) and
// the two requests of the service, built without sending them.
namespace W2Import {

struct W2HelpInfo {
    std::string url;
    std::string urlText;
    std::string helpText;
};

// One credential a provider asks of the employee. Members the program keeps
// but never reads (fieldType, hideChars, encrypted, displayOrder) are kept
// as received.
struct W2AuthField {
    std::string id;
    std::string fieldType;
    // Every character of it is removed from the answer before it is sent.
    std::string stripChars;
    std::string hideChars;
    // The question shown to the user.
    std::string authenticationText;
    std::string encrypted;
    std::string displayOrder;
    // The USDW2 field holding the answer ("Text1" … "Text5"), or "EIN" when
    // the answer is the employer's EIN itself.
    std::string target;
};

struct W2AuthInfo {
    std::string instructionTitle;
    std::string instructionText;
    std::vector<W2AuthField> fields;
};

struct W2EntityType {
    std::string name;
    std::string type;
};

struct W2Channel {
    std::string preference;
    W2AuthInfo authInfo;
    std::vector<W2EntityType> entityTypes;
};

// Only the first provider and its first channel are used; the rest are kept.
struct W2Provider {
    std::string id;
    std::string company;
    std::string name;
    W2HelpInfo helpInfo;
    std::vector<W2Channel> channels;
};

// The USDW2 field that holds the answer to a credential question: the first
// of the rule table's phrases found in the upper-cased text decides.
std::string W2TargetFor(std::string_view authenticationText);

// Reads the employer check's answer into the list. False when the answer is
// empty, not JSON, "foundEin" is not true, or a providers, channels,
// credential or entity-type list is missing or empty, or a member has the
// wrong type; the list then keeps its size, providers read before the fault
// filled in, the rest empty.
bool ReadProviders(std::string_view answer, std::vector<W2Provider>& providers);

// The employer check's object path with the EIN percent-encoded, so that a
// typed "&" or "#" cannot change the query.
std::string CheckPath(const std::string& ein, bool isTest);

inline constexpr const char* kImportPath = "/W2Import/ImportW2";

// The download request's JSON body for the first channel of the provider,
// every text a JSON string of its own (quotes and backslashes escaped):
// answers[i] is the answer to the channel's i-th credential, already
// stripped.
std::string ImportBody(const W2Provider& provider, const std::vector<std::string>& answers,
                       const std::string& ein, bool isTest);

// The answer to one credential: the EIN for an "EIN" target, else the
// field's text, with every character of stripChars removed.
std::string CredentialAnswer(const W2AuthField& field, const std::string& ein, const std::string& fieldText);

}  // namespace W2Import
