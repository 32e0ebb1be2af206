/*
 * Drives the e-file wizard as a small state machine over one PrepEFileCheck, which holds the
 * request and the reply between posts. Opening the wizard fetches the identity; a failed fetch
 * leads to the entry page, a successful one to the verification page or, for a certified EFIN, to
 * closing. Each post is routed by its "action" value and ends in one of the two frame writers,
 * which read the shared request and reply, so the check has to run before a frame is written.
 */
#include "prepdata/efilecheck/PrepEFileWizard.h"

#include "prepdata/migration/PrepMigration.h"

namespace Tax {

namespace {

// A name that was not posted reads as empty, the same as a field left blank.
std::string Posted(const std::map<std::string, std::string>& posted, const char* name)
{
    const auto found = posted.find(name);
    return found == posted.end() ? std::string() : found->second;
}

}  // namespace

// The host is copied into m_host first and only then moved into m_check. This relies on m_host
// being declared before m_check in the class, because members are initialized in declaration
// order.
PrepEFileWizard::PrepEFileWizard(PrepEFileCheckHost host, PrepApiClient& client)
    : m_host(host), m_check(std::move(host), client)
{
}

bool PrepEFileWizard::initDataFrame(std::string& out)
{
    if (!m_check.fetchEFData())
        return writePrepInfoFrame(out);
    return writeVerificationFrame(out, false);
}

bool PrepEFileWizard::handlePost(const std::map<std::string, std::string>& posted, std::string& out)
{
    const std::string action = Posted(posted, "action");
    if (action == "PrepInfo")
        return onPrepInfo(posted, out);
    if (action == "EFINVerification")
        return onEFINVerification(out);
    return false;
}

bool PrepEFileWizard::onPrepInfo(const std::map<std::string, std::string>& posted, std::string& out)
{
    PrepLocalInfoRequest& request = m_check.request();
    // An online practice keeps the PracticeID already in the request; whatever the page posted for
    // it is ignored.
    if (!(m_host.isOnline && m_host.isOnline()))
        request.PracticeID = TrimPreparerText(Posted(posted, "PracticeID"));
    request.FirstName = TrimPreparerText(Posted(posted, "FirstName"));
    request.MiddleInitial = TrimPreparerText(Posted(posted, "MiddleInitial"));
    request.LastName = TrimPreparerText(Posted(posted, "LastName"));
    request.Efin = Posted(posted, "EFIN");
    request.PTIN = Posted(posted, "PTIN");
    request.SSN = Posted(posted, "SSN");
    // The posted values are already in the shared request here, so the page shown again carries
    // what the user typed.
    if (!request.isComplete()) {
        if (m_host.showMessage)
            m_host.showMessage("Please complete the preparer information to continue.");
        return writePrepInfoFrame(out);
    }
    // Result 1 earns one more attempt, this time with fixAndRetry; 2 means nothing is left to try
    // and goes straight back to the entry page.
    switch (m_check.onPrepInfo_Action(false)) {
    case 0: return writeVerificationFrame(out, false);
    case 1: return retryPrepInfo(out);
    default: return writePrepInfoFrame(out);
    }
}

bool PrepEFileWizard::retryPrepInfo(std::string& out)
{
    if (m_check.onPrepInfo_Action(true) != 0)
        return writePrepInfoFrame(out);
    return writeVerificationFrame(out, false);
}

bool PrepEFileWizard::onEFINVerification(std::string& out)
{
    // Checks again rather than reusing the old reply. The alert is therefore shown only when this
    // new check succeeded and the EFIN is still not certified.
    if (m_check.onPrepInfo_Action(true) != 0)
        return writePrepInfoFrame(out);
    return writeVerificationFrame(out, true);
}

bool PrepEFileWizard::writePrepInfoFrame(std::string& out)
{
    const PrepLocalInfoRequest& request = m_check.request();
    // SSN and PTIN reach the page only through this frame, never a file.
    out = WriteDataFrame({{"action", "LoadPrepInfo"},
                          {"PrepOnline", m_host.isOnline && m_host.isOnline() ? "1" : "0"},
                          {"PracticeID", request.PracticeID},
                          {"FirstName", request.FirstName},
                          {"MiddleInitial", request.MiddleInitial},
                          {"LastName", request.LastName},
                          {"EFIN", request.Efin},
                          {"PTIN", request.PTIN},
                          {"SSN", request.SSN}});
    return true;
}

bool PrepEFileWizard::writeVerificationFrame(std::string& out, bool showAlert)
{
    const PrepLocalInfo& reply = m_check.reply();
    // A certified EFIN needs no page: out stays untouched and the false travels up to the caller
    // as the sign to close.
    if (reply.EfinStatus == kEfinCertified)
        return false;
    out = WriteDataFrame({{"action", "LoadEFINVerification"},
                          {"verification_showAlert", showAlert ? "1" : "0"},
                          {"verification_EFIN", m_check.request().Efin},
                          {"verification_Status", EfinStatusText(reply.EfinStatus)}});
    return true;
}

}  // namespace Tax
