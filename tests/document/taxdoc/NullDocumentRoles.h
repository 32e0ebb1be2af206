// What a return document is made with in the tests: the answers of a
// document without a program around it, and a clock the test sets. Tests
// derive and override what they need.
#pragma once

#include <cstdint>
#include <string>

#include "document/taxdoc/CTaxDoc.h"
#include "modules/host/CTaxModuleManager.h"

namespace DocumentTest {

// The shell, the interview and the records of a document alone: the module
// host switches types itself, the marks are the document's own, every
// previous return may go and nothing else is there.
class NullDocumentRoles : public CTaxDoc::IShell, public CTaxDoc::IInterview, public CTaxDoc::ISubsystemRecords {
public:
    explicit NullDocumentRoles(CTaxModuleManager& moduleHost) : host(moduleHost) {}

    CTaxDoc::Roles Roles(CTaxDoc::IClock& clock) { return {*this, *this, *this, clock}; }

    // Everything unloaded, then the type's federal module.
    bool SwitchProduct(int returnType) override
    {
        host.UnloadAll();
        return host.LoadFederal(returnType, "") == 1;
    }
    bool ReleasePreviousReturn(const std::string&) override { return true; }
    void SetModified(CTaxDoc& document, bool on) override { document.MarkModified(on); }
    void UpdateTitle() override {}
    void SetAutoSaveAsked(bool) override {}
    bool CanSendMail() override { return false; }
    void SendMail() override {}

    void FreeHistory() override {}
    bool LoadHistory() override { return true; }
    void SaveHistory() override {}
    void MarkQnaRestarted(CTaxDoc& document) override { document.MarkQnaRestarted(); }
    void RestartQnaAfterOpen(CTaxDoc& document) override { document.RestartQnaAfterOpen(); }

    void ReloadAttachments() override {}
    void CreateReturnDeviceID() override {}
    void CreateReturnDeviceType() override {}
    void UpdateReturnDeviceData() override {}
    void RecomputeEfile() override {}
    void UpdatePrepData(const std::string&) override {}

protected:
    CTaxModuleManager& host;
};

// A clock that moves only when the test moves it.
class ManualClock : public CTaxDoc::IClock {
public:
    std::int64_t CalendarSeconds() override { return calendarNow; }
    std::int64_t MonotonicNanoseconds() override { return monotonicNow; }

    std::int64_t calendarNow = 1000000;
    std::int64_t monotonicNow = 0;
};

}  // namespace DocumentTest
