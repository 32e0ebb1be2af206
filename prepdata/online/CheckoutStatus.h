// The one place that asks about another user's hold on a client's return
// and records the new holder: online the session's preparer, locally this
// computer's user identity. The holder is judged on a fresh read of the
// record, the question is asked with nothing held, and the mark is written
// only while the holder is still the one the user was asked about.
#pragma once

#include <string>

namespace Tax {

class ClientListData;
class ClientRec;

class CheckoutStatus {
public:
    // What the caller is about to do.
    enum Mode { Release = 0, CheckOut = 1, Open = 2 };
    // Answers of displayMessage.
    enum Answer { Stop = 0, GoOnWithoutWriting = 1, GoOnAndWrite = 2 };
    // How the last changeStatus ended.
    enum class Outcome {
        Written,
        // Nothing to write: released another's return, or opened one's own.
        Unchanged,
        // Held by another user: refused, or the user said No.
        Refused,
        // No-prompt mode never takes over a return another user has open.
        SkippedOpenByOther,
        // The store could not read or write the record.
        StoreFailed,
    };

    static constexpr const char* kCaption = "Quorin 2016";

    // The store is not owned and outlives this object.
    explicit CheckoutStatus(ClientListData& store) : m_store(store) {}

    // Shows at most one message box (none in no-prompt mode). In no-prompt
    // mode a return another user has open is not taken over (Stop).
    int displayMessage(const std::string& fileName, int mode, const ClientRec& record);
    // True when the caller may go on. The record is read again from the
    // store under its key (FileName), judged, and the new mark written with
    // the store's updateClientIf; a holder that changed between the question
    // and the write is judged again. The caller's record gets the mark; its
    // FileName stays as it was.
    bool changeStatus(ClientRec& record, int mode);
    // The same for the client whose key is the file name: empty gives false,
    // a name the store does not know gives true.
    bool changeStatusOfFile(const std::string& fileName, int mode);

    Outcome lastOutcome() const { return m_outcome; }

    // The texts of the messages (the holder as shown, the verb of the mode).
    static std::string OpenQuestion(const std::string& fileName, const std::string& holder, const std::string& verb);
    static std::string CheckedOutRefusal(const std::string& fileName, const std::string& holder,
                                         const std::string& verb);

private:
    ClientListData& m_store;
    Outcome m_outcome = Outcome::Unchanged;
};

}  // namespace Tax
