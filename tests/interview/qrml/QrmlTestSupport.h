#pragma once

#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interview/qrml/ConditionProcessor.h"
#include "interview/qrml/InterviewPageText.h"
#include "interview/qrml/MacroProcessor.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/ProcessorFactory.h"
#include "interview/qrml/TransactionProcessor.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

class FilterOutputBuffer;

namespace QrmlTest {

// The program folder with the built stand-in 1040 modules (federal, CA, FL
// and NY), the real module host over it with a return store and callback object,
// and a new empty return. The folder is the program folder while it lives.
class StandIn1040 {
public:
    StandIn1040();
    ~StandIn1040();
    StandIn1040(const StandIn1040&) = delete;
    StandIn1040& operator=(const StandIn1040&) = delete;

    bool Loaded() const { return loaded; }
    // A new copy of the federal form; null when refused.
    ICalcForm* AddCopy(const char* formName);
    // The copy of the federal form at a 1-based position, or null.
    ICalcForm* Copy(const char* formName, int position);
    // Writes a text into a federal field as the user would.
    void Enter(const char* formName, int position, const char* fieldName, const char* text, int row = 0);

    CTaxAppObject app;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;

private:
    std::filesystem::path folder;
    bool loaded = false;
};

// The interview page while the interview view is current: field texts as
// the page model formats them. Installed for its lifetime.
class CurrentInterviewPage final : public Quorin::IInterviewPageText {
public:
    CurrentInterviewPage() { previous = Quorin::SetInterviewPageText(this); }
    ~CurrentInterviewPage() override { Quorin::SetInterviewPageText(previous); }
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override
    {
        Quorin::FormatFieldPageText(out, copy, field, display);
        return true;
    }

private:
    Quorin::IInterviewPageText* previous = nullptr;
};

// The web services as a test answers them, installed for its lifetime:
// addresses on "web.test" ("homepage" the one web link), each question
// recorded with what it carried and its time-out, and answered as set
// (unanswered until set).
class FakeMarkupServices final : public Quorin::NoMarkupServices {
public:
    FakeMarkupServices() { previous = Quorin::SetMarkupServices(this); }
    ~FakeMarkupServices() override { Quorin::SetMarkupServices(previous); }

    struct Call {
        std::string service;  // "connection", "status", "card"
        std::string carried;  // the body
        std::uint32_t timeoutMs = 0;
    };

    std::string WebPageAddress(const std::string& page, bool secure) override;
    std::string WebLinkAddress(const std::string& name) override;
    bool IsTestMode() override { return testMode; }
    bool TestEfileConnection(std::uint32_t timeoutMs) override;
    int AskPriorCardAccount(const std::string& requestJson, std::uint32_t timeoutMs) override;

    // The questions put to one service.
    std::size_t Count(const std::string& service) const;

    bool testMode = false;
    bool connectionAnswers = false;
    int cardStatus = 0;
    std::vector<Call> calls;

private:
    Quorin::IMarkupServices* previous = nullptr;
};

// Condition tokens for driver tests: "<!IFTRUE>" and "<!IFFALSE>" open a
// branch, "<!ELSE>" switches it, "<!ENDIF>" closes it; a branch is live only
// when every enclosing one is.
class TestConditions final : public Quorin::ConditionProcessor {
public:
    explicit TestConditions(const char** cursor) : ConditionProcessor(cursor) {}
    bool ProcessToken() override;
    bool IsLive() const override { return branches.empty() || branches.back(); }

    int tokensSeen = 0;

private:
    std::vector<bool> branches;
};

// A submission of modules for the transaction loops: name, included, error
// text; one module cursor shared by every loop, as in the e-file record.
struct TestModule {
    std::string name;
    bool included = true;
    std::string error;
};

class TestTransactions final : public Quorin::TransactionProcessor {
public:
    TestTransactions(const char** cursor, FilterOutputBuffer& output, std::vector<TestModule>& modules, int& moduleCursor);
    bool ForEachEfModule() override { return Open(false, "</!ForEachEfModule>"); }
    bool EndForEachEfModule() override { return Close(false); }
    bool ForEachEfError() override { return Open(true, "</!ForEachEfError>"); }
    bool EndForEachEfError() override { return Close(true); }
    bool ModuleName() override;
    bool ModuleErrorText() override;
    bool ModuleEfStatusLink() override;

private:
    bool Open(bool errorsOnly, const char* endTag);
    bool Close(bool errorsOnly);
    bool NextQualifying(bool errorsOnly);
    void Emit(const std::string& text);

    FilterOutputBuffer& output;
    std::vector<TestModule>& modules;
    int& moduleCursor;
    const char* loopStart = nullptr;
};

// Macros for driver tests: "<!YEAR>" gives 2016, "<!STATE …>" answers its
// own tag (left in the page), "<!COMPANY>" gives mark-up that must not be
// scanned again; every other macro gives an empty text.
class TestMacros final : public Quorin::MacroProcessor {
public:
    TestMacros(const char** cursor, FilterOutputBuffer& out) : MacroProcessor(cursor), output(out) {}
    void Emit(std::string_view text) override;
    QUORIN_MACRO_HANDLERS(QUORIN_DECLARE_MACRO_OVERRIDE)

    static int handlerCalls;

private:
    FilterOutputBuffer& output;
};

// Installs the test processors above for its lifetime.
class TestProcessors final : public Quorin::IProcessorFactory {
public:
    TestProcessors() { previous = Quorin::SetProcessorFactory(this); }
    ~TestProcessors() override { Quorin::SetProcessorFactory(previous); }

    std::unique_ptr<Quorin::ConditionProcessor> MakeConditions(const char** cursor, CTaxModuleManager*,
                                                               Quorin::IInterviewState*, QRMLPageContext&) override;
    std::unique_ptr<Quorin::TransactionProcessor> MakeTransactions(const char** cursor, CTaxModuleManager*,
                                                                   FilterOutputBuffer& output) override;
    std::unique_ptr<Quorin::MacroProcessor> MakeMacros(const char** cursor, ICalcForm*, CTaxModuleManager*,
                                                       Quorin::IInterviewState*, FilterOutputBuffer& output) override;

    std::vector<TestModule> modules;
    int moduleCursor = -1;
    int conditionsMade = 0;

private:
    Quorin::IProcessorFactory* previous = nullptr;
};

}  // namespace QrmlTest
