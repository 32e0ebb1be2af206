// Choosing the next question (InterviewManager::NextQuestion) on a 1040
// return of 200 form copies (100 W-2s, 100 Forms 1099-INT), with the
// interview scripts read from the stand-in federal module's data file as the
// program ships them:
//   - the W-2 review loop: HAVENEXTCOPY over the W-2s, the step to the next
//     copy and the load of the question again;
//   - step 3 of the interview: a line with a group, HAVECOPY and NOT;
//   - the walk back from the end of IV_USSTEP7 to the branch point of step 7
//     and on to the filing question.
// The module files are copied into a private program folder first.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "bench/support/StandInReturn.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/InterviewView.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"

namespace {

constexpr int kEachForm = 100;


// The interview view: always the current view, messages dropped.
class SilentView final : public IInterviewView {
public:
    void OnInterviewMessage(unsigned, std::uintptr_t, const void*) override {}
    bool IsCurrentView() const override { return true; }
    void SetUpFormRec(stQuestion&) override {}
};

class Interview : public Bench::StandIn1040Return {
public:
    Interview() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;
        for (const char* form : {"USDW2", "USD1099INT"}) {
            const std::uint16_t formId = forms->GetFormId(form);
            for (int i = 0; i < kEachForm; ++i)
                if (forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr) != nullptr)
                    ++copies;
        }
        if (copies != 2 * kEachForm)
            error = "the return did not take 200 copies";
        manager = std::make_unique<DesktopInterviewManager>(&host);
        manager->SetScriptFolders(folder.string(), folder.string());
        manager->SetNotifyWindow(&view);
    }
    ~Interview()
    {
        manager.reset();
    }

    // The W-2 at a position, as the view gives it to the question.
    FormRec W2At(int position)
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = forms->GetFormId("USDW2");
        rec.copyNumber = forms->GetFormCopyAt(rec.formId, position)->GetCopyNumber();
        return rec;
    }

    SilentView view;
    std::unique_ptr<DesktopInterviewManager> manager;
    int copies = 0;
};

Interview& TheInterview()
{
    static Interview instance;
    return instance;
}

void BM_NextQuestionW2Loop(benchmark::State& state)
{
    Interview& r = TheInterview();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        r.manager->DeallocateHistoryList();
        r.manager->LoadQuestion("IV_USInterview_W2Review", 1);
        const FormRec rec = r.W2At(kEachForm / 2);
        r.manager->SetFormRec(r.manager->GetCurrentQuestion(), &rec);
        state.ResumeTiming();
        if (r.manager->NextQuestion(0) == 0 || r.manager->m_curFormRec.copyNumber == rec.copyNumber)
            state.SkipWithError("the loop did not move to the next W-2");
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_NextQuestionW2Loop)->Unit(benchmark::kMicrosecond);

void BM_NextQuestionStep3(benchmark::State& state)
{
    Interview& r = TheInterview();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        r.manager->DeallocateHistoryList();
        r.manager->LoadQuestion("IV_USInterview_Step3", 1);
        state.ResumeTiming();
        if (r.manager->NextQuestion(0) == 0)
            state.SkipWithError("no next question");
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_NextQuestionStep3)->Unit(benchmark::kMicrosecond);

void BM_NextQuestionWalkBack(benchmark::State& state)
{
    Interview& r = TheInterview();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        r.manager->DeallocateHistoryList();
        r.manager->LoadQuestion("IV_USInterview_StatesAndFiling", 1);
        r.manager->GetCurrentQuestion()->m_bDone = 0;  // as its jump into IV_USSTEP7 leaves it
        r.manager->LoadQuestion("IV_USSTEP7_ReadyToFile", 1);
        state.ResumeTiming();
        if (r.manager->NextQuestion(0) == 0)
            state.SkipWithError("the walk back found nothing");
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_NextQuestionWalkBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
