/*
 * Connects the interview to outside partner services: audit assistance, payment, marketplace
 * premiums and the debit card. A button press runs the matching client under a wait cursor and
 * then moves the interview on, with results passed through fields of the return rather than
 * through return values. InstallMarkupServices puts two objects in place for the interview's own
 * questions, one for EFIN registration and one that wraps the current mark-up services. Both are
 * function statics, so the pointers handed out stay valid after the call.
 */
#include "app/program/ProgramPartners.h"

#include <cstdlib>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "efile/transfer/EfileLog.h"
#include "foundation/log/ILogger.h"
#include "efile/record/TransactionManager.h"
#include "forms/edit/EntryServices.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/scripts/AuditRegistrationQuery.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "online/http/QuorinApiClient.h"
#include "online/prep/PrepApiClient.h"
#include "partners/AcaPremiumLookup.h"
#include "partners/AuditEnrollmentClient.h"
#include "partners/DedazoviruVeveClient.h"
#include "partners/DebitCardClient.h"
#include "partners/VpsClient.h"
#include "view/controls/WaitCursor.h"

namespace {

// Handed to the card client as a function, so this code does not look the address up itself.
std::string PublicAddress()
{
    return OnlineDesktop::GetClientIpInfo().IpAddress;
}

// The 1095-A the premium question works on: the view's copy when the
// question is on a statement, else the copy named with the button, else the
// first statement.
int StatementCopy(const CTaxView& view, const std::string& script)
{
    // A module index of 0 means the view is on no form, which skips the statement test and leaves
    // the choice to the script.
    const FormRec& rec = view.ViewFormRec();
    CTaxModule* module = rec.moduleIndex != 0 ? theModuleManager.GetModuleAt(rec.moduleIndex) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms != nullptr && rec.copyNumber != 0 && rec.formId == forms->GetFormId("USD1095A"))
        return rec.copyNumber;
    // atoi gives 0 for empty or non-numeric text, so "3" selects copy 3, while "", "abc" and "-2"
    // all fall back to copy 1.
    const int named = std::atoi(script.c_str());
    return named > 0 ? named : 1;
}

// The program's mark-up services with the existing-card question answered
// by the card client, which reads the applicant from the card fields and
// records an unavailable service in them.
class CardMarkupServices final : public Quorin::IMarkupServices {
public:
    // Must be called before any forwarding method, because inner_ starts as null and is used
    // unchecked.
    void SetInner(Quorin::IMarkupServices* inner) { inner_ = inner; }

    std::string WebPageAddress(const std::string& page, bool secure) override
    {
        return inner_->WebPageAddress(page, secure);
    }
    std::string WebLinkAddress(const std::string& name) override { return inner_->WebLinkAddress(name); }
    bool IsTestMode() override { return inner_->IsTestMode(); }
    bool TestEfileConnection(std::uint32_t timeoutMs) override { return inner_->TestEfileConnection(timeoutMs); }
    int AskPriorCardAccount(const std::string& /*requestJson*/, std::uint32_t /*timeoutMs*/) override
    {
        // The request text and the timeout are ignored, as the client works from the return's
        // modules instead.
        return Quorin::DebitCardClient(&theModuleManager).AskExistingAccount();
    }

private:
    Quorin::IMarkupServices* inner_ = nullptr;
};

// Always the same object, which lets InstallMarkupServices recognise by address that it is already
// in place.
CardMarkupServices& CardServices()
{
    static CardMarkupServices services;
    return services;
}

// The interview's question whether the EFIN is registered, asked of the
// audit-assistance package's service.
class EfinRegistrationQuery final : public Tax::IAuditRegistrationQuery {
public:
    Tax::AuditRegistrationAnswer IsEfinRegistered(const std::string& efin) override
    {
        Controls::WaitCursor wait;
        // The service's error and value are passed on separately, so a failed call can be told
        // from a plain no.
        const Quorin::DedazoviruVeveStatus status = Quorin::DedazoviruVeveClient().validateEroRegistration(efin);
        return {status.error, status.value};
    }
};

// The practice enrols with the audit-assistance package's service; the
// interview's next page reads the outcome from the two fields.
void EnrollEro()
{
    CTaxModule* federal = theModuleManager.GetModuleAt(1);
    if (federal == nullptr) return;
    // Without the application object the token and preparer stay empty, and the enrolment is still
    // sent with the return's data and the firm id.
    auto* app = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
    std::string token;
    std::string preparer;
    if (app != nullptr) {
        PrepApiClient& session = app->Prep().GetPrepApiClient();
        token = session.getRawToken();
        // The preparer id is sent only with a token and when it is above 0; otherwise the text
        // stays empty rather than "0".
        if (!token.empty() && session.getPreparerID() > 0) preparer = std::to_string(session.getPreparerID());
    }
    const Quorin::EroEnrollment enrollment =
        Quorin::EroEnrollment::FromReturn(*federal, token, Quorin::AuditEnrollmentClient::FirmId(), preparer);
    const Quorin::DedazoviruVeveStatus status = Quorin::DedazoviruVeveClient().enrollEro(enrollment);
    // Both fields are written on every outcome, so a second try replaces the first answer, for
    // example 1 and 0 after an error becoming 0 and 1 after acceptance.
    ModuleAccess::SetFieldValue(federal, "ZezavedAzezPrepRegFail", status.error ? 1 : 0, 0);
    ModuleAccess::SetFieldValue(federal, "ZezavedAzezPrepRegQual", status.value ? 1 : 0, 0);
}

}  // namespace

void ProgramPartners::OnPageButton(CTaxView& view, const std::string& button, const std::string& script)
{
    if (button == "IDC_PREP_ENROLL") {
        {
            // The inner block ends the wait cursor before Continue moves the page; the other
            // buttons follow the same pattern.
            Controls::WaitCursor wait;
            EnrollEro();
        }
        view.Continue();
        return;
    }
    if (button == "IDC_VPSPAYMENT") {
        {
            Controls::WaitCursor wait;
            Quorin::VpsClient(&theModuleManager).Submit();
        }
        view.Continue();
        return;
    }
    if (button == "IDC_ACAPRICING") {
        {
            Controls::WaitCursor wait;
            Forms::ProgramEntryServices entry(&theModuleManager);
            Quorin::StoreMarketplacePremiums(&theModuleManager, StatementCopy(view, script), entry);
        }
        view.Continue();
        return;
    }
    using Step = bool (Quorin::DebitCardClient::*)();
    // The three card buttons differ only in the client method they run, so the name selects a
    // member pointer and the shared code below calls it.
    Step step = nullptr;
    if (button == "IDC_DEBITCARDSEARCH")
        step = &Quorin::DebitCardClient::Search;
    else if (button == "IDC_DEBITCARDNEW")
        step = &Quorin::DebitCardClient::Apply;
    else if (button == "IDC_DEBITCARDCHALLENGE")
        step = &Quorin::DebitCardClient::AnswerKba;
    // An unknown name is logged and leaves the interview on its page.
    if (step == nullptr) {
        Tax::Log(2, ("ProgramPartners::OnPageButton no answer for " + button).c_str());
        return;
    }
    {
        Controls::WaitCursor wait;
        // The outcome is in the card fields; the interview's next page reads them.
        Quorin::DebitCardClient client(&theModuleManager);
        client.SetPublicAddressSource(&PublicAddress);
        (client.*step)();
    }
    // Reached whether the step succeeded or not, because its bool result is not used here.
    view.Continue();
}

bool ProgramPartners::EnrollAuditAssistance(CTaxModuleManager& host, Quorin::TransactionManager& record)
{
    Quorin::AuditEnrollmentClient client(&host, &record);
    // An empty body means there is nothing to enrol: no request is made and no log entry written.
    // The result is false, just as for a failed enrolment, and only the log tells the two apart.
    if (client.BuildEnrollmentBody().empty())
        return false;
    if (client.Enroll())
        return true;
    Efile::AddEFLogEntry("The audit-assistance enrolment did not succeed; the return is filed without it.");
    return false;
}

void ProgramPartners::InstallMarkupServices()
{
    static EfinRegistrationQuery registration;
    Tax::SetAuditRegistrationQuery(&registration);
    CardMarkupServices& services = CardServices();
    // A repeated call must not wrap the object in itself: inner_ would then point back to its
    // owner and every forwarded call would recurse without end. The inner services are set before
    // the wrapper is published, so it is never reachable without them.
    if (&Quorin::MarkupServices() != &services) {
        services.SetInner(&Quorin::MarkupServices());
        Quorin::SetMarkupServices(&services);
    }
}
