// The interview manager over the real stand-in 1040 modules, with scripts
// written into a program folder of the test's own and a recording stand-in
// for the interview view.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/InterviewView.h"
#include "modules/interface/FormRec.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace InterviewTest {

// Records every message the view receives and what it is asked to do.
class RecordingView : public IInterviewView {
public:
    struct Message {
        unsigned message = 0;
        std::uintptr_t wParam = 0;
        FormRec formRec;  // the record the second parameter points at, when it was sent
    };

    void OnInterviewMessage(unsigned message, std::uintptr_t wParam, const void* lParam) override
    {
        messages.push_back({message, wParam, lParam != nullptr ? *static_cast<const FormRec*>(lParam) : FormRec{}});
    }
    bool IsCurrentView() const override { return current; }
    void SetUpFormRec(stQuestion& question) override { setUp.push_back(question.FullName()); }

    std::vector<Message> messages;
    std::vector<std::string> setUp;
    bool current = true;
};

class InterviewFixture : public ::testing::Test {
protected:
    InterviewFixture();
    void SetUp() override;

    // A script file beside the program.
    void WriteScript(const std::string& name, const std::string& text);
    CTaxModule* Federal();
    // A new copy of a federal form; its position.
    int AddCopy(const char* form);
    void Enter(const char* form, int position, const char* field, const char* text);
    FormRec CopyAt(const char* form, int position);

    // What the view does after a load: gives the question its form copy
    // (the copy the copy loop reached, or the one its <FORM> names).
    void ShowCurrent();
    // Continue: the next question, shown as the view would; "" at the end.
    std::string Continue();
    std::string CurrentName();

    EndToEnd::RealModuleHost real;
    std::filesystem::path folder;
    DesktopInterviewManager manager;
    RecordingView view;
    std::vector<std::string> shown;
};

}  // namespace InterviewTest
