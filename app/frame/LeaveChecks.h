// Leaving a question: a consent page keeps the user on it until the consent
// is answered, signed and dated (a fixed table of the consent pages over
// USWBANKPROD and USD1095A); the partner offer's own consent page is checked
// by the partner service. Logic without a display: the main view shows the
// message.
#pragma once

#include <string>

class CTaxModuleManager;
struct stQuestion;

namespace LeaveChecks {

// The fields of a consent page: Yes, signature, date, No, and the spouse's
// signature and date (empty: none).
struct ConsentFields {
    const char* yes;
    const char* signature;
    const char* date;
    const char* no;
    const char* secondSignature;
    const char* secondDate;
};

// The partner offer's consent page (question "CONSENT" of "IV_USSTEP5"),
// answered by the partner service: what keeps the user there (empty: he may
// go on).
class IPartnerConsentCheck {
public:
    virtual ~IPartnerConsentCheck() = default;
    virtual std::string CheckPartnerConsent(const stQuestion& question, CTaxModuleManager& host) = 0;
};

// What keeps the user on a consent page (empty: nothing): Yes without
// signature(s) or date(s) (the spouse's too on a joint return), or neither
// choice made. A form or copy that does not exist passes.
std::string CheckConsentBoxes(CTaxModuleManager& host, int moduleIndex, const std::string& form,
                              const ConsentFields& fields);

// The message of the consent page the question is (empty: none, or
// passed). The partner offer's page asks `partner`; without one it passes
// with a log line.
std::string LeaveQuestionMessage(CTaxModuleManager& host, const stQuestion& question, IPartnerConsentCheck* partner);

}  // namespace LeaveChecks
