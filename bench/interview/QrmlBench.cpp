// Turning a typical question into page elements: the W-2 question of the
// interview (an employer line shown, an input group of eight boxes, a check
// box with a trigger, state rows of the current copy, a guide link and
// legacy font and image tags) filtered on copy 50 of the W-2s of a 1040
// return of 200 form copies in the stand-in federal module, with the
// interview view current (field values formatted for the page). The counter
// "copies" reports the copies the return holds.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/StandInModules.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/InterviewPageText.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 200;

const char* const kW2Question = R"(<qr-title>Form W-2 from <!FORMFIELD FIELD=USDW2.EmpName></qr-title>
<qr-main-text>Enter the amounts exactly as they appear on the <b>W-2</b> from
<qr-show-field form-field="USDW2.EmpName" label-text="Employer"></qr-main-text>
<qr-sub-text>Box 12 codes and amounts follow on the next page. <guide TYPE="W2Boxes">Which boxes?</guide></qr-sub-text>
<qr-input-group-layout header="Employer" header-style="bold">
<qr-input form-field="USDW2.EIN" label-text="b Employer identification number"></qr-input>
<qr-input form-field="USDW2.EmpName" label-text="c Employer's name"></qr-input>
<qr-input form-field="USDW2.EmpAdd" label-text="Address"></qr-input>
</qr-input-group-layout>
<qr-input-group-layout header="Wages and taxes">
<qr-input form-field="USDW2.Wages" label-text="1 Wages, tips, other compensation" equalize="true"></qr-input>
<qr-input form-field="USDW2.FedWH" label-text="2 Federal income tax withheld" equalize="true"></qr-input>
<qr-input form-field="USDW2.sswages" label-text="3 Social security wages"></qr-input>
<qr-input form-field="USDW2.sswh" label-text="4 Social security tax withheld"></qr-input>
<qr-input form-field="USDW2.medwages" label-text="5 Medicare wages and tips"></qr-input>
</qr-input-group-layout>
<qr-input form-field="USDW2.Stat" label-text="Statutory employee" dtrigger-field="USDW2.Wages" dtrigger-message="Check box 13" dtrigger-level="2"></qr-input>
<qr-input form-field="USDW2.St(0),CurrentCopy" label-text="15 State"></qr-input>
<qr-input form-field="USDW2.STWages(0),CurrentCopy" label-text="16 State wages"></qr-input>
<qr-show-text label-text="Tax year" text="2016" horizontal="true">
<FONT SIZE=2 COLOR="#333333">Keep your W-2 with your records.</FONT> <img src="IDB_STEP3" width="48">
)";

class PageText final : public Quorin::IInterviewPageText {
public:
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override
    {
        Quorin::FormatFieldPageText(out, copy, field, display);
        return true;
    }
};

class Return1040 {
public:
    Return1040()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty())
            return;
        app.SetModuleManager(&host);
        host.SetAppObject(&app);
        host.SetDataManager(&store);
        if (host.LoadFederal(1, "") == 0 || host.InitModuleForms() != 1) {
            error = "the 1040 federal module did not load";
            return;
        }
        forms = host.GetFederalModule()->GetFormManager();
        // W-2s first, then every other form in id order, each up to what the
        // module allows, until the return holds 200 copies.
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        std::vector<std::uint16_t> order{w2};
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            if (id != w2)
                order.push_back(static_cast<std::uint16_t>(id));
        int count = 0;
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            count += forms->GetCopyCount(static_cast<std::uint16_t>(id));
        for (std::uint16_t formId : order) {
            while (count < kCopies) {
                ICalcForm* copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
                if (copy == nullptr)
                    break;
                ++count;
                if (formId == w2) {
                    Set(copy, "EmpName", "Employer " + std::to_string(count));
                    Set(copy, "EIN", "12-3456789");
                    Set(copy, "Wages", std::to_string(30000 + count));
                    Set(copy, "FedWH", "3100");
                    Set(copy, "St", "CA");
                }
            }
        }
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            copies += forms->GetCopyCount(static_cast<std::uint16_t>(id));
        page = forms->GetFormCopyAt(w2, 50);
        if (page == nullptr)
            error = "the return holds fewer than 50 W-2 copies";
    }
    ~Return1040()
    {
        host.UnloadAll();
        store.Close(true);
        platform::SetProgramDirectory("");
        if (!folder.empty())
            fs::remove_all(folder);
    }

    void Set(ICalcForm* copy, const char* name, const std::string& text)
    {
        const std::uint16_t id = forms->GetFieldId(copy->GetFormId(), name, 0);
        if (ICalcField* field = id != 0 ? copy->GetField(id) : nullptr) {
            field->SetText(text.c_str());
            field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
            field->Commit();
        }
    }

    CTaxAppObject app;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;
    fs::path folder;
    IFormManager* forms = nullptr;
    ICalcForm* page = nullptr;
    int copies = 0;
    std::string error;
};

Return1040& TheReturn()
{
    static Return1040 instance;
    return instance;
}

void BM_QuestionToPageElements(benchmark::State& state)
{
    Return1040& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    PageText pageText;
    Quorin::IInterviewPageText* previous = Quorin::SetInterviewPageText(&pageText);
    const std::string markup = kW2Question;
    std::string out;
    for (auto _ : state) {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        filter.m_pFormCopy = r.page;
        filter.m_pFormManager = r.forms;
        filter.m_bRewriteFonts = true;
        filter.Filter(out, markup);
        benchmark::DoNotOptimize(out.data());
    }
    Quorin::SetInterviewPageText(previous);
    state.counters["copies"] = r.copies;
    state.counters["bytes_out"] = static_cast<double>(out.size());
    // Every field of the question resolves: no element became a warning.
    std::size_t inputs = 0;
    for (std::size_t at = out.find("priv-attrs='{\"fieldtypeid\""); at != std::string::npos;
         at = out.find("priv-attrs='{\"fieldtypeid\"", at + 1))
        ++inputs;
    state.counters["inputs"] = static_cast<double>(inputs);
    if (out.find("Could not generate") != std::string::npos)
        state.SkipWithError("a field of the question did not resolve");
}
BENCHMARK(BM_QuestionToPageElements)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
