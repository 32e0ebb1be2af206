#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CTaxModuleManager;

namespace Quorin {

// The retirement-plan partner's consent page (question "CONSENT" of the
// review step's script). Leaving the page checks the user's answer; on
// consent the signer's contact data goes to the partner's lead form. The
// lead form's host is the program's own service-table entry; the partner
// service only names the form's page on it.
class PartnerConsent {
public:
    static constexpr std::uint32_t kTimeoutMs = 60000;
    // A lead-form page longer than this, or with anything but a plain path
    // in it, is refused.
    static constexpr std::size_t kMaxPageLength = 512;
    // A reply shown as the message is cut to this many characters.
    static constexpr std::size_t kMaxMessageLength = 1000;

    // The one call of the main view's check before the next question: empty
    // when the user may leave the question, else the message to show (OK
    // button only) while the interview stays on the page. Questions other
    // than the consent page always answer empty. moduleIndex is the module
    // position of the question's form copy (0 counts as the federal module).
    static std::string OnLeaveQuestion(CTaxModuleManager& host, const std::string& script,
                                       const std::string& question, int moduleIndex);

    // Question "CONSENT" of script "IV_USSTEP5", without regard to case.
    static bool IsConsentQuestion(const std::string& script, const std::string& question);

    // The check and, on consent, the two requests: empty when the user may
    // go on, else the message.
    static std::string Submit(CTaxModuleManager& host, int moduleIndex);

    struct FormAddress {
        std::string site;
        std::string page;
    };
    // The first reply's "::site::<host>::page::<path>"; nothing when a
    // marker is missing. Blanks and line ends around each part are dropped.
    static std::optional<FormAddress> ParseFormAddress(const std::string& reply);
    // The page when it is a plain path on the form host (printable ASCII,
    // no blank, scheme, user, backslash or ".." step); else nothing.
    static std::optional<std::string> CheckedPage(const std::string& page);

    struct Lead {
        std::string firstName;
        std::string lastName;
        std::string email;
        std::string phone;
        std::string company;
        std::string account;  // the maker's account at the form service
    };
    // The form-encoded lead, members in the form service's order.
    static std::string BuildLeadForm(const Lead& lead);
    // Percent-encoding of one form value: letters, digits and "-._~" kept,
    // a blank as "+", every other byte as "%XX".
    static std::string EncodeFormValue(const std::string& text);
    // Splits a full name at its last word; a generational suffix (Jr, Sr,
    // II, 3rd…) stays with the last name.
    static void SplitName(const std::string& full, std::string& first, std::string& last);
    // The account setting PARTNERS/LeadFormAccount, a built-in value otherwise.
    static std::string LeadFormAccount();
};

}  // namespace Quorin
