// The interview page model on a 1040 return of 200 form copies (100 W-2s,
// 100 Forms 1099-INT), over the stand-in federal module:
//   - a withholding amount typed on the W-2 page and committed: validated,
//     stored, the return recalculated and the refund read again (what the
//     refund box shows after the commit);
//   - the W-2 question built into its page and written for the browser's
//     frame (the program's side of Continue);
//   - Continue in the interview browser, offscreen: the next question
//     chosen, its page built and written, handed to the shell, to
//     the question shown in the shell (CTB_OnIframeLoaded), with the
//     engine's share (from the page handed over to the question shown) as a
//     counter beside it.
// The module files are copied into a private program folder first.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/StandInModules.h"
#include "bench/support/WebEngineBenchmarks.h"
#include "forms/validation/FieldValidation.h"
#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/InterviewView.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEachForm = 100;
constexpr const char* kPageFile = "question.html";
constexpr std::int64_t kWagesCents = 9000000;

class SilentView final : public IInterviewView {
public:
    void OnInterviewMessage(unsigned, std::uintptr_t, const void*) override {}
    bool IsCurrentView() const override { return true; }
    void SetUpFormRec(stQuestion&) override {}
};

using Bench::WaitFor;

class Pages {
public:
    Pages()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty()) return;
        Html::HtmlPageFile::SetPageFolderBase(folder.string());
        host.SetAppObject(&app);
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        forms = host.GetFederalModule()->GetFormManager();
        app.federal = forms;
        host.InitModuleForms();
        int copies = 0;
        for (const char* form : {"USDW2", "USD1099INT"}) {
            const std::uint16_t formId = forms->GetFormId(form);
            for (int i = 0; i < kEachForm; ++i)
                if (forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr) != nullptr) ++copies;
        }
        if (copies != 2 * kEachForm) {
            error = "the return did not take 200 copies";
            return;
        }
        manager = std::make_unique<DesktopInterviewManager>(&host);
        manager->SetScriptFolders(folder.string(), folder.string());
        manager->SetNotifyWindow(&view);
        model = std::make_unique<QRMLInterview>(host, manager.get());
        model->SetHost(&page);
        model->SetDataFrameName(kPageFile);
        if (!manager->LoadQuestion("IV_USInterview_W2Entry", 1)) {
            error = "the W-2 question did not load";
            return;
        }
        question = manager->GetCurrentQuestion();
        formRec.moduleIndex = 1;
        formRec.formId = forms->GetFormId("USDW2");
        formRec.copyNumber = forms->GetFormCopyAt(formRec.formId, 1)->GetCopyNumber();
        manager->SetFormRec(question, &formRec);
        if (model->ShowQuestion(question->m_strText.c_str(), &formRec, question).empty()) {
            error = "the W-2 page was not built";
            return;
        }
        // Wages above any withholding typed, which the entry check asks for.
        if (ICalcField* wages = forms->GetFormCopyAt(formRec.formId, 1)->GetField(forms->GetFieldId(formRec.formId, "Wages", 0))) {
            wages->SetAmount(kWagesCents);
            wages->Commit();
        }
        withholding = "FTXT_FEDERAL_" + std::to_string(formRec.formId) + "_" + std::to_string(formRec.copyNumber) +
                      "_" + std::to_string(forms->GetFieldId(formRec.formId, "FedWH", 0));
    }
    ~Pages()
    {
        model.reset();
        manager.reset();
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty()) fs::remove_all(folder);
    }

    std::string error;
    fs::path folder;
    Bench::QuietAppObject app;
    CTaxModuleManager host;
    IFormManager* forms = nullptr;
    SilentView view;
    NullInterviewPageHost page;
    std::unique_ptr<DesktopInterviewManager> manager;
    std::unique_ptr<QRMLInterview> model;
    stQuestion* question = nullptr;
    FormRec formRec;
    std::string withholding;
    // Withholdings typed so far, over every run of the benchmark: each types
    // the other of two amounts, so each commit moves the refund.
    int typed = 0;
};

Pages& Shared()
{
    static Pages pages;
    return pages;
}

void BM_CommitToRefund(benchmark::State& state)
{
    Pages& pages = Shared();
    if (!pages.error.empty()) {
        state.SkipWithError(pages.error.c_str());
        return;
    }
    for (auto _ : state) {
        pages.page.state.edited = true;
        const std::int64_t before = pages.host.GetFederalModule()->GetNamedAmount("RefundOwe");
        const std::string answer = pages.model->ValidateFieldValue(pages.withholding, (++pages.typed % 2) ? "2000" : "1000");
        const std::int64_t after = pages.host.GetFederalModule()->GetNamedAmount("RefundOwe");
        // The value is taken when the answer is empty or the stored text;
        // each new withholding moves the refund.
        const bool taken = answer.empty() || answer.rfind("value:", 0) == 0;
        if (!taken || after == before) {
            state.SkipWithError(("the withholding was not taken: " + answer).c_str());
            break;
        }
    }
}
BENCHMARK(BM_CommitToRefund)->Unit(benchmark::kMillisecond);

// The W-2 question loaded here, not the one the set-up left: Continue may have
// moved the interview on in the same run.
void BM_QuestionPageWritten(benchmark::State& state)
{
    Pages& pages = Shared();
    if (!pages.error.empty()) {
        state.SkipWithError(pages.error.c_str());
        return;
    }
    if (!pages.manager->LoadQuestion("IV_USInterview_W2Entry", 1)) {
        state.SkipWithError("the W-2 question did not load");
        return;
    }
    stQuestion* question = pages.manager->GetCurrentQuestion();
    pages.manager->SetFormRec(question, &pages.formRec);
    pages.model->SetDataFrameName(kPageFile);
    std::string lastPath;
    for (auto _ : state) {
        const std::string page = pages.model->ShowQuestion(question->m_strText.c_str(), &pages.formRec, question);
        // Each write makes a page file of its own name.
        const std::string path = pages.model->PagePath();
        if (page.empty() || path.empty() || path == lastPath) {
            state.SkipWithError("the W-2 page was not built and written");
            break;
        }
        lastPath = path;
    }
}
BENCHMARK(BM_QuestionPageWritten)->Unit(benchmark::kMillisecond);

// The question's form copy, as the interview view sets it: the first copy of
// the form its "<FORM>" names.
void UseFirstCopy(Pages& pages, stQuestion& question)
{
    const std::string form = question.m_strForm.substr(0, question.m_strForm.find(','));
    const std::uint16_t formId = form.empty() ? 0 : pages.forms->GetFormId(form.c_str());
    ICalcForm* copy = formId != 0 ? pages.forms->GetFormCopyAt(formId, 1) : nullptr;
    FormRec formRec;
    formRec.moduleIndex = 1;
    if (copy != nullptr) {
        formRec.formId = formId;
        formRec.copyNumber = static_cast<std::uint16_t>(copy->GetCopyNumber());
    }
    pages.manager->SetFormRec(&question, &formRec);
}

void BM_ContinueToPageComplete(benchmark::State& state)
{
    Pages& pages = Shared();
    if (!pages.error.empty()) {
        state.SkipWithError(pages.error.c_str());
        return;
    }
    QRMLInterviewBrowser browser;
    browser.SetPageModel(pages.model.get());
    browser.Create(nullptr, QRMLInterviewBrowser::kControlId, QRect(0, 0, 900, 700));
    browser.show();
    browser.LoadShellPage();
    browser.SetShellLoaded(true);
    const auto showStart = [&] {
        pages.manager->LoadQuestion("IV_USInterview_W2Entry", 1);
        stQuestion* question = pages.manager->GetCurrentQuestion();
        pages.manager->SetFormRec(question, &pages.formRec);
        pages.model->ShowQuestion(question->m_strText.c_str(), &pages.formRec, question);
    };
    showStart();
    if (!WaitFor([&] { return browser.PagesLoaded() >= 1; })) {
        state.SkipWithError("the shell did not show the first page");
        return;
    }
    double engine = 0;
    for (auto _ : state) {
        const int before = browser.PagesLoaded();
        QElapsedTimer timer;
        timer.start();
        if (pages.manager->NextQuestion(0) == 0) {
            state.SkipWithError("Continue found no next question");
            return;
        }
        stQuestion* next = pages.manager->GetCurrentQuestion();
        UseFirstCopy(pages, *next);
        pages.model->ShowQuestion(next->m_strText.c_str(), &next->m_formRec, next);
        const qint64 reload = timer.nsecsElapsed();
        browser.ShowQuestionPage(pages.model->WrittenPage());
        if (!WaitFor([&] { return browser.PagesLoaded() > before; })) {
            state.SkipWithError("the next page did not complete");
            return;
        }
        const qint64 total = timer.nsecsElapsed();
        engine += static_cast<double>(total - reload) / 1e6;
        state.SetIterationTime(static_cast<double>(total) / 1e9);
        // Back at the start, untimed.
        const int shown = browser.PagesLoaded();
        showStart();
        browser.ShowQuestionPage(pages.model->WrittenPage());
        WaitFor([&] { return browser.PagesLoaded() > shown; });
    }
    state.counters["engine_ms"] = benchmark::Counter(engine / static_cast<double>(state.iterations()));
    browser.SetPageModel(nullptr);
}
BENCHMARK(BM_ContinueToPageComplete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv)
{
    return Bench::RunWebEngineBenchmarks(argc, argv);
}
