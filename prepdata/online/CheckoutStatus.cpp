/*
 * Decides whether a user may open, check out or release a client's return, and records the new
 * holder in the client list. changeStatus reads the stored record, lets displayMessage judge it
 * and ask the user if needed, and then writes the mark through the store's conditional update. Who
 * holds a return is told by preparer number online and by user identity locally, and the helpers
 * choose between the two on each call. The way a call ended stays in m_outcome until the next one.
 */
#include "prepdata/online/CheckoutStatus.h"

#include <memory>
#include <tuple>

#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/online/PracticeApi.h"

namespace Tax {

namespace {

// A change of the holder between the question and the write is a change of
// any of these.
auto Holder(const ClientRec& record)
{
    return std::make_tuple(record.getCheckOutStatus(), record.getCheckOutOwner(), record.getCheckOutPreparerID());
}

// Gives -1 without a session, the same number Mark stores for a released return.
int SessionPreparer()
{
    PrepApiClient* session = PracticeApiClient();
    return session ? session->getPreparerID() : -1;
}

std::string UserIdentity()
{
    std::string identity;
    return Misc::GetUserIdentity(identity);
}

bool HeldByMe(const ClientRec& record)
{
    const bool online = AppServices().IsPrepOnline();
    // Only the identity that counts in the current mode is filled in; the other goes in as -1 or
    // as empty text.
    return record.isCheckedOutToMe(online, online ? SessionPreparer() : -1, online ? std::string() : UserIdentity());
}

std::string HolderName(const ClientRec& record)
{
    // Locally the record holds the text to show. Online it holds only a number, so the name is
    // looked up in the master data; a preparer who cannot be read gives a single blank, and the
    // message is still shown.
    if (!AppServices().IsPrepOnline())
        return record.getCheckOutOwner();
    PreparerRec preparer;
    const std::unique_ptr<MasterDataMan> master = CreateMasterDataMan(1, "CheckoutStatus::displayMessage", false);
    if (!master || !master->GetPreparer(record.getCheckOutPreparerID(), preparer))
        return " ";
    return std::string(preparer.FirstName) + " " + std::string(preparer.LastName);
}

// Sets holder and status together, since HeldByMe and Holder read both. Release clears the holder:
// -1 online, empty text locally.
void Mark(ClientRec& record, int mode)
{
    if (AppServices().IsPrepOnline())
        record.setCheckOutPreparerID(mode == CheckoutStatus::Release ? -1 : SessionPreparer());
    else
        record.setCheckOutOwner(mode == CheckoutStatus::Release ? std::string() : UserIdentity());
    record.setCheckOutStatus(mode);
}

}  // namespace

std::string CheckoutStatus::OpenQuestion(const std::string& fileName, const std::string& holder,
                                         const std::string& verb)
{
    return "The following Quorin User has " + fileName + " currently open:\r\n\r\n" + holder + "\r\n\r\n" +
           "Note: Multiple Quorin users accessing the same tax return at the same time can cause unexpected "
           "results.\r\n\r\n" +
           "Are you sure you want to " + verb + " this tax return?";
}

std::string CheckoutStatus::CheckedOutRefusal(const std::string& fileName, const std::string& holder,
                                              const std::string& verb)
{
    return "The return " + fileName + " is currently checked out to:\r\n\r\n" + holder + "\r\n\r\n" +
           "You will not be able to " + verb + " this return until it is checked in by " + holder + ".";
}

int CheckoutStatus::displayMessage(const std::string& fileName, int mode, const ClientRec& record)
{
    // One's own hold comes before every other case, so nobody is asked about a return they hold
    // themselves, and a release of it is written.
    if (HeldByMe(record))
        return GoOnAndWrite;
    // Another user's mark must survive a release by someone who does not hold the return, so the
    // caller goes on but nothing is written.
    if (mode == Release)
        return GoOnWithoutWriting;
    if (mode != CheckOut && mode != Open)
        return GoOnAndWrite;
    const std::string verb = mode == CheckOut ? "check out" : "open";
    const bool noPrompt = AppServices().IsNoPromptMode();
    switch (record.getCheckOutStatus()) {
    case Open:
        // Batch work has nobody to ask whether to take the return over.
        if (noPrompt) {
            m_outcome = Outcome::SkippedOpenByOther;
            return Stop;
        }
        // No is the default button, so a hasty Enter does not take the return over.
        if (platform::MessageBox(OpenQuestion(fileName, HolderName(record), verb), kCaption,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
            platform::IDYES) {
            m_outcome = Outcome::Refused;
            return Stop;
        }
        return GoOnAndWrite;
    case CheckOut: {
        // Unlike an open return, a checked-out one leaves no choice: the answer is Stop with or
        // without the message box.
        m_outcome = Outcome::Refused;
        if (!noPrompt) {
            const std::string holder = HolderName(record);
            platform::MessageBox(CheckedOutRefusal(fileName, holder, verb), kCaption, platform::MB_OK);
        }
        return Stop;
    }
    default:
        return GoOnAndWrite;
    }
}

bool CheckoutStatus::changeStatus(ClientRec& record, int mode)
{
    const std::string key = record.getFileName();
    // A holder that changes while the user is asked is judged again, a few
    // times at most.
    for (int round = 0; round < 3; ++round) {
        m_outcome = Outcome::Unchanged;
        ClientRec judged;
        const bool found = m_store.accessSingleClient(key, judged);
        if (!found) {
            // None and Unreadable are let through, so a client the store does not yet hold is
            // judged by the caller's record and can be inserted below. Other errors end the call.
            if (m_store.lastError() != ClientListError::None && m_store.lastError() != ClientListError::Unreadable) {
                m_outcome = Outcome::StoreFailed;
                return false;
            }
            judged = record;
        }
        const int answer = displayMessage(key, mode, judged);
        if (answer == Stop)
            return false;
        if (answer == GoOnWithoutWriting)
            return true;
        // A return one has checked out oneself stays checked out when it is opened: the call
        // succeeds without writing, since an Open mark would replace the check-out.
        if (judged.getCheckOutStatus() == CheckOut && (mode == CheckOut || mode == Open)) {
            if (HeldByMe(judged))
                return true;
            m_outcome = Outcome::Refused;
            return false;
        }

        // The holder the user was asked about. If that was preparer 5 and preparer 9 opens the
        // return meanwhile, the preparer number differs in the update below, nothing is written,
        // and the next round asks about 9.
        const auto seen = Holder(judged);
        bool holderChanged = false;
        ClientRec written;
        const bool stored = m_store.updateClientIf(key, [&](ClientRec& current, bool exists) {
            if (exists && found && Holder(current) != seen) {
                holderChanged = true;
                return false;
            }
            // For a client missing from the store the caller's record supplies all the data, not
            // just the mark.
            if (!exists)
                current = record;
            Mark(current, mode);
            written = current;
            return true;
        });
        if (stored) {
            m_outcome = Outcome::Written;
            // The stored record may carry another name, but the caller goes on using the key it
            // came with.
            written.setFileName(key);
            record = std::move(written);
            return true;
        }
        if (!holderChanged) {
            m_outcome = Outcome::StoreFailed;
            // The caller's record carries the mark it asked for.
            Mark(record, mode);
            return false;
        }
    }
    // Reached when the holder changed in all three rounds; the caller's record is then left
    // unmarked.
    m_outcome = Outcome::StoreFailed;
    return false;
}

bool CheckoutStatus::changeStatusOfFile(const std::string& fileName, int mode)
{
    if (fileName.empty())
        return false;
    ClientRec record;
    // These early answers leave m_outcome untouched, so lastOutcome still tells of an earlier
    // changeStatus.
    if (!m_store.accessSingleClient(fileName, record))
        return true;
    record.setFileName(fileName);
    return changeStatus(record, mode);
}

}  // namespace Tax
