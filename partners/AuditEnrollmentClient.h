#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Quorin {

class TransactionManager;
class TransactionModule;

// Enrols the taxpayer of a return filed with the audit-assistance add-on
// (the "AUDIT" item of the submission record) with the audit-assistance
// service (service 46), and keeps the enrolment id the service gives in
// that item. Nothing is shown; the outcome is the answer of Enroll.
class AuditEnrollmentClient {
public:
    static constexpr std::uint32_t kTimeoutMs = 120000;

    // record: the open return's submission record; null takes the host's.
    explicit AuditEnrollmentClient(CTaxModuleManager* host, TransactionManager* record = nullptr);

    // The compact JSON request; empty when there is nothing to enrol (no
    // AUDIT item, or one not paid for and never enrolled).
    std::string BuildEnrollmentBody();
    // True when the service gave an enrolment id and the item keeps it.
    bool Enroll();

    // The reply's "ModuleMasterId" (a text, or a number) read as its leading
    // decimal digits; 0 when there are none or the reply is not an object.
    static std::uint32_t ParseMasterId(const std::string& reply);
    // The firm id sent with the enrolment: the setting EFILE/FirmId.
    static std::string FirmId();

private:
    TransactionModule* AuditItem() const;

    CTaxModuleManager* host_;
    TransactionManager* record_;
};

}  // namespace Quorin
