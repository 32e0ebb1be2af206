// The program's one document: the open return, held by the return store and
// the calculation modules of its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"

class CTaxModuleManager;
namespace Tax {
class DesktopDataManager;
}

// It owns no tax data: the return store holds the return's keyed data, the
// module host's modules every field value. New, open, save and save-as of
// the whole program come through here.
class CTaxDoc : public platform::ui::Document {
public:
    // Said after "Unable to save <path>." when the return holds more than a
    // return file may hold (it would not open again).
    static constexpr const char* kTooLargeToSave =
        "The return holds more data than a return file can keep, so it could not be saved. The file on disk was "
        "left as it was.";

    // How the user worked since the return was created or opened.
    struct SessionStats {
        std::uint32_t questionsAnswered = 0;
        std::int64_t sessionStart = 0;  // calendar seconds
    };

    // What the document needs of the shell around it: the application
    // object and the main frame.
    class IShell {
    public:
        virtual ~IShell() = default;
        // Makes the type current, reloading its modules; false when its
        // federal module did not load.
        virtual bool SwitchProduct(int returnType) = 0;
        // Releases the previous return (a preparer's check-in); false keeps
        // it and fails the new return.
        virtual bool ReleasePreviousReturn(const std::string& previousPath) = 0;
        // Sets or clears the modified state of the return (the document's
        // own: MarkModified).
        virtual void SetModified(CTaxDoc& document, bool on) = 0;
        // The frame shows the new name.
        virtual void UpdateTitle() = 0;
        // The main frame learns whether the auto-save question was answered
        // (SETTINGS AUTOSAVEDLG) when a return is created.
        virtual void SetAutoSaveAsked(bool asked) = 0;
        // File > Send Mail is there; without it the command is disabled.
        virtual bool CanSendMail() = 0;
        virtual void SendMail() = 0;
        // File > Close Return gave the user a new, empty return in place
        // of the one closed: the shell shows where work goes on.
        virtual void ReturnClosed() {}
    };

    // What the document needs of the interview.
    class IInterview {
    public:
        virtual ~IInterview() = default;
        // The interview forgets the previous return's path through it
        // (history list freed, position 0).
        virtual void FreeHistory() = 0;
        // Reads the opened return's navigation history; false fails the open.
        virtual bool LoadHistory() = 0;
        // Writes the navigation history into the return's store; each save
        // does it before the store is written.
        virtual void SaveHistory() = 0;
        // The interview restart marks of a 1040 return (the document's own:
        // MarkQnaRestarted, RestartQnaAfterOpen).
        virtual void MarkQnaRestarted(CTaxDoc& document) = 0;
        virtual void RestartQnaAfterOpen(CTaxDoc& document) = 0;
    };

    // The records a new or opened return brings up to date in the
    // subsystems around it.
    class ISubsystemRecords {
    public:
        virtual ~ISubsystemRecords() = default;
        // The attached-document list is read again from the return.
        virtual void ReloadAttachments() = 0;
        // The device records of the return (identifier, type, data).
        virtual void CreateReturnDeviceID() = 0;
        virtual void CreateReturnDeviceType() = 0;
        virtual void UpdateReturnDeviceData() = 0;
        // The e-file transaction manager recomputes the bank-product fee
        // and rebuilds its submission record from the opened return.
        virtual void RecomputeEfile() = 0;
        // The preparer data of the return at this path is brought up to date.
        virtual void UpdatePrepData(const std::string& path) = 0;
    };

    // The time the session statistics are counted in.
    class IClock {
    public:
        virtual ~IClock() = default;
        virtual std::int64_t CalendarSeconds() = 0;
        virtual std::int64_t MonotonicNanoseconds() = 0;
    };
    // The computer's clocks.
    static IClock& SystemClock();

    // Everything the document is made with; none may be left out.
    struct Roles {
        IShell& shell;
        IInterview& interview;
        ISubsystemRecords& records;
        IClock& clock;
    };

    // SaveContext values shared by DoSave and OnSaveDocument.
    enum SaveContextValue { PlainSave = 0, NamedByDoSave = 1, OnlineClientCreated = 2 };
    static int SaveContext;

    CTaxDoc(CTaxModuleManager* host, Tax::DesktopDataManager* store, const Roles& roles);
    ~CTaxDoc() override;

    bool OnNewDocument() override;
    // A failed open leaves the return that was open as it was (its data,
    // file, type and modified mark); only when that cannot be put back does
    // the document hold a new untitled return (LastFailedOpen says which).
    bool OnOpenDocument(const std::string& path) override;
    enum class FailedOpen {
        Kept,            // the open return is as it was, its modules untouched
        KeptReloaded,    // as it was, but its modules were loaded again
        NotKept          // it could not be put back: the caller starts a new return
    };
    FailedOpen LastFailedOpen() const { return lastFailedOpen; }
    bool OnSaveDocument(const std::string& path) override;
    bool SaveModified() override;
    bool DoSave(const std::string& path, bool replace = true) override;
    void SetPathName(const std::string& path, bool addToRecentList = true) override;

    // The main view counts each step forward in the interview.
    void AddQuestionAnswered() { ++stats.questionsAnswered; }
    const SessionStats& GetSessionStats() const { return stats; }

    // The default file name of the open return: from its type's name field,
    // else "2016 <type> Tax Return File.<ext>".
    std::string DefaultFileName() const;

    // The default file name for a name-field text: trimmed, each '/' made a
    // blank, then "'s 2016 <type> Tax Return.<ext>".
    static std::string DefaultFileNameFor(const std::string& nameField, int returnType);
    // Whole minutes of active time between start and now; newStart keeps the
    // odd seconds for the next count.
    static std::int64_t TakeActiveMinutes(std::int64_t startNanos, std::int64_t nowNanos, std::int64_t& newStart);

    // Return type of a path's extension (case ignored); 1040 for anything
    // unknown or missing.
    static int ReturnTypeFromExtension(const std::string& path);
    // The title shown for a path: its file name, or for a client the online
    // practice knows, the client's return title. 0 when it fits the buffer,
    // else the size the buffer needs.
    static int TaxGetFileTitle(const std::string& path, char* buffer, std::size_t size);
    // Only the types whose partners or beneficiaries get a K-1 (1065, 1120S,
    // 1041) export it, and only while the feature is on.
    static bool ExportsK1(int returnType, bool featureEnabled);
    // The forms explorer's remembered selection (section FORMSTREE); it
    // points into the previous return, so a new or opened one drops it.
    static void ForgetFormsExplorerSelection();

    CTaxModuleManager* GetModuleHost() const { return host; }
    Tax::DesktopDataManager* GetReturnStore() const { return store; }

    // The document's own marks, for the shell and the interview to use
    // until they keep them: the modified flag with the federal "Modified"
    // mark, and the interview restart marks of a 1040 return.
    void MarkModified(bool on);
    void MarkQnaRestarted();
    void RestartQnaAfterOpen();

    // File > Close Return: after the save question, the program goes on
    // with a new, empty return (the window stays open).
    void OnCloseReturn();
    void OnFileSendMail();
    void OnUpdateFileSendMail(platform::ui::CmdUI& ui);
    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // The open return as a failed open puts it back: its type, its store's
    // file, every key of its store (module data and history written in),
    // its modified mark.
    struct KeptReturn {
        int type = 0;
        std::string storePath;
        std::vector<std::pair<std::string, std::vector<unsigned char>>> entries;
        bool modified = false;
    };
    bool KeepOpenReturn(KeptReturn& kept);
    bool PutBackOpenReturn(const KeptReturn& kept);
    bool OpenReturnFile(const std::string& path);

    int CurrentReturnType() const;
    void SetReturnModified(bool on);
    void ResetSession();
    bool IsProgramDataFile(const std::string& path) const;
    bool WriteReturn(const std::string& path, bool firstSave);
    void FoldUsageIntoReturn();
    bool PromptForName(std::string& name, bool replace);
    bool CreateOnlineClient(std::string& newName);
    bool UpdateCheckout(const std::string& path, const std::string& previousPath, bool saveAs);
    void ExportK1(const std::string& path);

    CTaxModuleManager* host;
    Tax::DesktopDataManager* store;
    Roles roles;
    SessionStats stats;
    std::int64_t activeTimeStart = 0;  // monotonic nanoseconds
    FailedOpen lastFailedOpen = FailedOpen::Kept;
    bool modulesTouched = false;  // set by an open once it switched or loaded modules
};
