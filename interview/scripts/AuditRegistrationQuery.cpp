/*
 * Keeps one installed query behind AuditRegistrationQuery and falls back to a built-in one, so a
 * caller never has to test for null.
 */
#include "interview/scripts/AuditRegistrationQuery.h"

namespace Tax {

namespace {

class NoAuditRegistrationService final : public IAuditRegistrationQuery {
public:
  AuditRegistrationAnswer IsEfinRegistered(const std::string &) override {
    // The answer's default, error = true, makes this read as an unreachable service.
    return {};
  }
};

NoAuditRegistrationService &NoRegistrationService() {
  static NoAuditRegistrationService none;
  return none;
}

// Not owned: the installer keeps its query alive until it is replaced.
IAuditRegistrationQuery *installedRegistration = nullptr;

} // namespace

IAuditRegistrationQuery &AuditRegistrationQuery() {
  return installedRegistration != nullptr ? *installedRegistration
                                          : NoRegistrationService();
}

IAuditRegistrationQuery *
SetAuditRegistrationQuery(IAuditRegistrationQuery *query) {
  IAuditRegistrationQuery *previous = installedRegistration;
  installedRegistration = query;
  return previous;
}

} // namespace Tax
