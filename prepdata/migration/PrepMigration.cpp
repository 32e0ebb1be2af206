/*
 * Runs the move of a practice between local and online storage from the first page to the switched
 * mode. initFields makes the checks and keeps their verdict in m_blocked, which onContinueFields
 * obeys before it copies; a copy without errors leads straight to doFinish. doFinish writes the
 * new mode into the practice records and the program's settings. checkPracticeMigrated later
 * compares such a record with a computer's own mode and brings the computer into line. The host's
 * callbacks may be empty, so each is tested before it is called.
 */
#include "prepdata/migration/PrepMigration.h"

#include <json/json.h>

#include "foundation/strings/HtmlEscape.h"
#include "online/prep/PrepApiClient.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/MasterDataRemote.h"

namespace Tax {

namespace {

constexpr const char* kInitCaller = "PrepMigration::initDataFrame";
constexpr const char* kFolderTitle = "Select Client Data Directory";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the search would match at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string CompactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string ChosenFolder(const PrepMigrationHost& host, const std::string& current)
{
    // A cancelled choice, or a host without a folder dialog, keeps the current folder.
    std::string folder = host.browseForFolder ? host.browseForFolder(current, kFolderTitle) : std::string();
    if (folder.empty())
        folder = current;
    return PrepImport::WithTrailingSeparator(folder);
}

}  // namespace

std::string MakeHiddenInput(const std::string& name, const std::string& value)
{
    // Escaping comes first, because afterwards it would also escape the ampersand of the inserted
    // "&#10;". Pairs of CR and LF are folded before single LFs are replaced, so "a\r\nb" becomes
    // "a&#10;b" with one reference for one line end.
    const std::string escaped = ReplaceAll(ReplaceAll(HtmlEscape(value), "\r\n", "\n"), "\n", "&#10;");
    return "<input type=\"hidden\" id=\"" + HtmlEscape(name) + "\" name=\"" + HtmlEscape(name) + "\" value=\"" +
           escaped + "\">\n";
}

std::string WriteDataFrame(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out = "<form>";
    for (const auto& [name, value] : fields)
        out += MakeHiddenInput(name, value);
    return out + "</form>";
}

PrepMigration::PrepMigration(PrepMigrationHost host, PrepApiClient& session)
    : m_host(std::move(host)), m_session(session)
{
}

std::unique_ptr<MasterDataMan> PrepMigration::Online(int accessMode)
{
    // The host's factory takes precedence over the built-in store. Callers pass access mode 1
    // where they only read and 2 where they change the record.
    if (m_host.onlineMasterData)
        return m_host.onlineMasterData(m_session, accessMode);
    return std::make_unique<MasterDataRemote>(m_session, "2016", accessMode, kInitCaller);
}

PrepMigration::Fields PrepMigration::initFields()
{
    const bool online = m_host.isOnline && m_host.isOnline();
    std::unique_ptr<MasterDataMan> remote = Online(1);

    // The user counts as not the owner until shown otherwise: by the preparer ID -1, or by a
    // security record with admin rights. A record that cannot be read leaves the migration
    // blocked.
    bool notOwner = true;
    if (m_session.getPreparerID() == -1) {
        notOwner = false;
    } else if (auto* store = dynamic_cast<MasterDataRemote*>(remote.get())) {
        PreparerSecurityRec security;
        if (store->GetPreparerSecurity(m_session.getPreparerID(), security) && security.rights.IsAdmin)
            notOwner = false;
    }

    FirmRec onlineFirm;
    const bool onlineRead = remote->GetFirm(onlineFirm);
    const bool contactSupport = onlineRead && !onlineFirm.CanMigrate;

    bool practiceIdWarning = false;
    if (!online && m_host.localMasterData && m_host.clientDataPath) {
        FirmRec localFirm;
        std::unique_ptr<MasterDataMan> local = m_host.localMasterData(m_host.clientDataPath(), 1);
        // Both records must have been read and the local ID must be set, so a local practice that
        // has no ID yet raises no warning.
        if (local && local->GetFirm(localFirm) && onlineRead && !localFirm.PracticeID.empty() &&
            localFirm.PracticeID != onlineFirm.PracticeID)
            practiceIdWarning = true;
    }

    bool checkedOut = false;
    if (online) {
        ClientListDataRemote clients(m_session, "2016", kInitCaller);
        std::vector<ClientSummary> summaries;
        checkedOut = clients.getAllCheckedOutClients(summaries) && !summaries.empty();
    }

    // The practice ID warning is shown but does not block. m_blocked is false until this line
    // runs, so initFields has to come before onContinueFields for the checks to count.
    m_blocked = notOwner || contactSupport || checkedOut;
    return {
        {"action", "init"},
        {"migrationType", online ? "Online to Local" : "Local to Online"},
        {"switchToType", online ? "Local Storage" : "Online Storage"},
        {"err_NotPracticeOwner", Flag(notOwner)},
        {"err_ContactSupport", Flag(contactSupport)},
        {"err_CheckedOutClients", Flag(checkedOut)},
        {"warn_PracticeID", Flag(practiceIdWarning)},
        {"info_AppointmentManager", Flag(!online)},
        {"info_NetworkSetup", Flag(online)},
    };
}

PrepMigration::Fields PrepMigration::onContinueFields()
{
    // The action is "finished" in every case, also for a blocked run that copied nothing.
    // isFinished() tells a completed switch from the rest.
    Fields answer{{"action", "finished"}};
    if (m_blocked)
        return answer;
    PrepImport::ErrorList errors;
    const std::string current = m_host.clientDataPath ? m_host.clientDataPath() : std::string();
    if (m_host.isOnline && m_host.isOnline()) {
        // The folder is kept in the member because doFinish makes it the client data folder after
        // the copy.
        m_dataDirectory = ChosenFolder(m_host, current);
        errors = m_host.onlineToLocal ? m_host.onlineToLocal(m_session, m_dataDirectory)
                                      : PrepImport::doOnlineToLocal(m_session, m_dataDirectory);
    } else {
        errors = m_host.localToOnline ? m_host.localToOnline(m_session, current)
                                      : PrepImport::doLocalToOnline(m_session, current);
    }
    if (errors.empty()) {
        doFinish();
    } else {
        // Any error at all keeps the old storage mode. The page gets the messages as a JSON array,
        // such as ["Could not read client list"].
        Json::Value list(Json::arrayValue);
        for (const std::string& error : errors)
            list.append(error);
        answer.emplace_back("errorList", CompactJson(list));
    }
    return answer;
}

void PrepMigration::doFinish()
{
    // The direction is the opposite of the present mode and is taken once, before setOnline below
    // can change what isOnline answers: a local practice gives true.
    const bool toOnline = !(m_host.isOnline && m_host.isOnline());
    if (toOnline && m_host.backupLocalData)
        m_host.backupLocalData();
    // The online and the local record both get the new mode, since checkPracticeMigrated reads the
    // record of whichever mode a computer is still in.
    if (std::unique_ptr<MasterDataMan> remote = Online(2))
        remote->SetIsOnline(toOnline);
    const std::string current = m_host.clientDataPath ? m_host.clientDataPath() : std::string();
    if (m_host.localMasterData)
        if (std::unique_ptr<MasterDataMan> local = m_host.localMasterData(current, 2))
            local->SetIsOnline(toOnline);
    MasterDataRemote(m_session, "2016", 2, "PrepMigration::doFinish").SetCannotMigrate();
    if (toOnline) {
        if (m_host.setClientDataPath && m_host.defaultClientDataPath)
            m_host.setClientDataPath(m_host.defaultClientDataPath());
    } else {
        if (m_host.setClientDataPath)
            m_host.setClientDataPath(m_dataDirectory);
        // The local record marked above lies in the old folder. A different target folder has its
        // own record, which must say local too, or the check at the next start would find a
        // mismatch and switch back.
        if (m_host.localMasterData && m_dataDirectory != current)
            if (std::unique_ptr<MasterDataMan> target = m_host.localMasterData(m_dataDirectory, 2))
                target->SetIsOnline(false);
    }
    if (m_host.setOnline)
        m_host.setOnline(toOnline);
    m_finished = true;
}

bool checkPracticeMigrated(const PrepMigrationHost& host, PrepApiClient* session)
{
    if (!host.isInitialized || !host.isInitialized())
        return false;
    const bool online = host.isOnline && host.isOnline();
    // An online practice can be checked only with a signed-in preparer. The test also guarantees
    // the session that is dereferenced below.
    if (online && (!session || session->getPreparerID() < 1))
        return false;
    std::unique_ptr<MasterDataMan> store;
    if (online)
        store = host.onlineMasterData ? host.onlineMasterData(*session, 1)
                                      : std::make_unique<MasterDataRemote>(*session, "2016", 1,
                                                                           "PrepImport::checkPracticeMigrated");
    else if (host.localMasterData && host.clientDataPath)
        store = host.localMasterData(host.clientDataPath(), 1);
    FirmRec firm;
    if (!store || !store->GetFirm(firm))
        return false;
    // Record and computer agree, which is the normal start. Only a difference, such as a record
    // marked online on a computer in local mode, goes on to the switch.
    if (firm.IsOnline == online)
        return false;
    if (firm.IsOnline) {
        if (host.showWarning)
            host.showWarning("Your practice owner has migrated the practice to Online (cloud-based Networking). "
                             "Quorin will restart in Online mode.");
        if (host.setClientDataPath && host.defaultClientDataPath)
            host.setClientDataPath(host.defaultClientDataPath());
    } else {
        if (host.showWarning)
            host.showWarning("Your practice owner has migrated the practice to Local storage. "
                             "You will be prompted for a Client Data Directory. Then, Quorin will restart in Local "
                             "mode.\r\n\r\n");
        // The current folder is where the dialog starts and also what remains if the user cancels
        // it.
        const std::string current = host.clientDataPath ? host.clientDataPath() : std::string();
        if (host.setClientDataPath)
            host.setClientDataPath(ChosenFolder(host, current));
    }
    if (host.setOnline)
        host.setOnline(firm.IsOnline);
    return true;
}

}  // namespace Tax
