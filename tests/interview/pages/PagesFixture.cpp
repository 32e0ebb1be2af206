/*
 * Builds the environment the page tests share: it loads the real modules, joins the interview
 * manager, page model and recording page host, and sets the static hooks that TearDown clears
 * again. Show puts a question on a form copy and returns the text the model makes of it. FieldOf
 * and ElementId look copies up by position and create none, so a test shows a question first when
 * its form may have no copy yet. Type sends text through the model's key checks and then its field
 * check.
 */
#include "tests/interview/pages/PagesFixture.h"

#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/QRMLPageHeader.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/support/TestEnvironment.h"

namespace PagesTest {

namespace {
std::string FixedServerHost()
{
    return "www.quorin.example";
}
}  // namespace

// Members are built in the order the header declares them, so real must stay ahead of manager and
// manager ahead of model: each is handed the one before it.
PagesFixture::PagesFixture()
    : real(1, EndToEnd::Files1040()), folder(TestSupport::MakeTempDir("pages")), manager(&real.host),
      model(real.host, &manager)
{
}

void PagesFixture::SetUp()
{
    // A failed assertion returns before the hooks below are set; gtest then skips the test body
    // but still runs TearDown.
    ASSERT_TRUE(real.Loaded());
    ASSERT_EQ(1, real.host.InitModuleForms());
    std::filesystem::create_directories(folder / "tmp");
    std::filesystem::create_directories(folder / "html");
    Html::HtmlPageFile::SetPageFolderBase((folder / "html").string());
    manager.SetScriptFolders(folder.string(), (folder / "tmp").string());
    manager.SetNotifyWindow(&view);
    QRMLPageHeader::SetServerHostFunction(&FixedServerHost);
    model.SetHost(&page);
    model.SetDataFrameName("question.html");
    Quorin::SetInterviewPageText(&pageText);
}

void PagesFixture::TearDown()
{
    QRMLPageHeader::SetServerHostFunction(nullptr);
    // The hook holds the address of a fixture member, which would dangle once the test object is
    // destroyed.
    Quorin::SetInterviewPageText(nullptr);
}

std::string PagesFixture::Show(const std::string& question, const std::string& script)
{
    EXPECT_TRUE(manager.LoadQuestion(script + "_" + question, LoadFlags::kLink)) << question;
    stQuestion* current = manager.GetCurrentQuestion();
    if (current == nullptr) return {};
    FormRec rec;
    // Only the first name of a comma-separated list is used; without a comma, find gives npos and
    // substr keeps the whole string.
    const std::string form = current->m_strForm.substr(0, current->m_strForm.find(','));
    if (!form.empty()) {
        IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
        rec.moduleIndex = 1;
        rec.formId = forms->GetFormId(form.c_str());
        ICalcForm* copy = forms->GetFormCopyAt(rec.formId, 1);
        // A copy is added only when there is none, so showing a question twice keeps working on
        // the same one.
        if (copy == nullptr) copy = forms->AddFormCopy(rec.formId, CalcModule::AddCopyMode::New, nullptr);
        rec.copyNumber = copy != nullptr ? copy->GetCopyNumber() : 0;
        manager.SetFormRec(current, &rec);
    } else {
        rec.moduleIndex = 1;
    }
    return model.ShowQuestion(current->m_strText.c_str(), &current->m_formRec, current);
}

ICalcField* PagesFixture::FieldOf(const char* form, const char* field, int position)
{
    IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId(form);
    ICalcForm* copy = forms->GetFormCopyAt(formId, position);
    return copy != nullptr ? copy->GetField(forms->GetFieldId(formId, field, 0)) : nullptr;
}

std::string PagesFixture::ElementId(const char* prefix, const char* form, const char* field, int position)
{
    IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId(form);
    ICalcForm* copy = forms->GetFormCopyAt(formId, position);
    if (copy == nullptr) return {};
    return std::string(prefix) + "_FEDERAL_" + std::to_string(formId) + "_" + std::to_string(copy->GetCopyNumber()) +
           "_" + std::to_string(forms->GetFieldId(formId, field, 0));
}

std::string PagesFixture::Type(const std::string& id, const std::string& text)
{
    model.OnFieldFocus(id);
    std::string shown;
    for (char c : text) {
        const std::string answer = model.ValidateKeyPress(id, std::string(1, c), shown, 255, "", static_cast<int>(shown.size()),
                                                          static_cast<int>(shown.size()));
        const std::size_t colon = answer.find(':');
        // An error ends the typing at once, skipping the final field check. Otherwise the text
        // after the first colon becomes the input for the next key, so later colons in the text
        // survive.
        if (answer.rfind("error:", 0) == 0 || colon == std::string::npos) return answer;
        shown = answer.substr(colon + 1);
    }
    return model.ValidateFieldValue(id, shown);
}

}  // namespace PagesTest
