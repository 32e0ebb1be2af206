/*
 * Stands in for the program around an interview manager: it loads modules, supplies script files
 * and plays the view's part after each move. SetUp has to succeed before a question is loaded,
 * because it initialises the module forms and gives the manager its folders and view. A test then
 * writes scripts and loads a first question through the manager. From there Continue asks the
 * manager to move on, and ShowCurrent binds the question it reached to a form copy and logs its
 * name in the shown list.
 */
#include "tests/interview/scripts/InterviewFixture.h"

#include <fstream>

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/support/TestEnvironment.h"

namespace InterviewTest {

// Members are built in the order the class declares them, so the host exists before the manager
// takes its address. Keep that order in the header.
InterviewFixture::InterviewFixture()
    : real(1, EndToEnd::Files1040()), folder(TestSupport::MakeTempDir("scripts")), manager(&real.host)
{
}

void InterviewFixture::SetUp()
{
    // A fatal failure here makes gtest skip the test body, so no test runs over modules that did
    // not load.
    ASSERT_TRUE(real.Loaded());
    ASSERT_EQ(1, real.host.InitModuleForms());
    std::filesystem::create_directories(folder / "tmp");
    manager.SetScriptFolders(folder.string(), (folder / "tmp").string());
    manager.SetNotifyWindow(&view);
}

void InterviewFixture::WriteScript(const std::string& name, const std::string& text)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a load reads it. Binary mode keeps line ends as given.
    std::ofstream(folder / (name + ".ivs"), std::ios::binary) << text;
}

CTaxModule* InterviewFixture::Federal()
{
    return real.host.GetFederalModule();
}

int InterviewFixture::AddCopy(const char* form)
{
    return real.AddFederalCopy(form);
}

void InterviewFixture::Enter(const char* form, int position, const char* field, const char* text)
{
    FormLocator copy(&real.host, form, static_cast<std::uint16_t>(position), true);
    // ASSERT_NE leaves this helper and not the calling test, which carries on after the failure.
    ASSERT_NE(nullptr, copy.GetField(field, 0)) << form << "." << field;
    copy.SetText(field, 0, text);
}

FormRec InterviewFixture::CopyAt(const char* form, int position)
{
    FormRec rec;
    const std::string name = form;
    // The first two letters pick the module: "CA540" gives "CA", while "USWTPINFO" gives "US",
    // which the host knows as "FEDERAL".
    std::string module = AsciiUpper(name.substr(0, 2));
    if (module == "US")
        module = "FEDERAL";
    rec.moduleIndex = static_cast<std::uint8_t>(real.host.GetModuleIndex(module.c_str()));
    IFormManager* forms = real.host.FindModule(module.c_str())->GetFormManager();
    rec.formId = forms->GetFormId(form);
    ICalcForm* copy = forms->GetFormCopyAt(rec.formId, position);
    // A position without a copy yields copy number 0, with the module and form still filled in.
    rec.copyNumber = copy != nullptr ? copy->GetCopyNumber() : 0;
    return rec;
}

void InterviewFixture::ShowCurrent()
{
    stQuestion* question = manager.GetCurrentQuestion();
    ASSERT_NE(question, nullptr);
    if (manager.m_bCopyLoop) {
        // Copied to a local first because SetFormRec itself writes m_curFormRec.
        FormRec rec = manager.m_curFormRec;
        manager.SetFormRec(question, &rec);
        manager.m_bCopyLoop = 0;
    } else if (!question->m_strForm.empty()) {
        // "USDW2, newcopy" splits into form "USDW2" and selector "NEWCOPY". Without a comma the
        // whole text is the form and the selector is CURRENTCOPY.
        const std::string form = StrTrimmed(question->m_strForm.substr(0, question->m_strForm.find(',')));
        const std::string selector = question->m_strForm.find(',') == std::string::npos
                                         ? std::string("CURRENTCOPY")
                                         : AsciiUpper(StrTrimmed(
                                               question->m_strForm.substr(question->m_strForm.find(',') + 1)));
        // A selector other than NEWCOPY shows the first copy.
        int position = 1;
        if (selector == "NEWCOPY") {
            std::string module = AsciiUpper(form.substr(0, 2));
            IFormManager* forms = real.host.FindModule(module == "US" ? "FEDERAL" : module.c_str())->GetFormManager();
            const std::uint16_t formId = forms->GetFormId(form.c_str());
            ASSERT_NE(forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr), nullptr) << form;
            // The new copy is taken to be the last one: with two copies before, the count and so
            // the position become 3.
            position = forms->GetCopyCount(formId);
        }
        FormRec rec = CopyAt(form.c_str(), position);
        manager.SetFormRec(question, &rec);
    }
    manager.m_bWalkedBack = 0;
    std::string name = question->FullName();
    // Copy 2 of a form is logged with "#2" after the name; copy numbers 0 and 1 add nothing.
    if (question->m_formRec.copyNumber > 1)
        name += "#" + std::to_string(question->m_formRec.copyNumber);
    shown.push_back(AsciiUpper(name));
}

std::string InterviewFixture::Continue()
{
    if (manager.NextQuestion(0) == 0)
        return {};
    ShowCurrent();
    return shown.back();
}

std::string InterviewFixture::CurrentName()
{
    stQuestion* question = manager.GetCurrentQuestion();
    return question != nullptr ? AsciiUpper(question->FullName()) : std::string();
}

}  // namespace InterviewTest
