// The prior-year PDF import's review form prepared from a full data set (a
// 1040 page with every mapped value, two dependents, a Schedule C, a care
// provider and three rental properties) on the stand-in 1040 federal module
// through the module host; beside it the floor, the same field lookups by
// name alone, without staging, checking or describing.
//
// The reply reader is the conversion client's; the data set is filled here
// as it would fill it.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/StandInReturn.h"
#include "imports/pdfimporter/PdfReturnImporter.h"
#include "imports/pdfmodel/ImportFieldMaps.h"
#include "imports/pdfmodel/ImportForms.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

using namespace ImportModel;

// Builds each form completely before moving it into the set. Rows are moved into their form in the
// same way, so values must be set on a row before SetRow and on a form before AddForm.
void Fill(PdfImportDataSet& set)
{
    auto form1040 = CreateImportForm(FormType::Form1040, 0, 3);
    // Each mapped field takes its own element name as its text, so no mapped field is left out.
    // Fields 89 to 93, both ends included, take "1" instead: field 88 gets its name, field 89 gets
    // "1".
    for (const auto& [fieldId, element] : ConverterFieldNames(0))
        form1040->SetPropertyText(fieldId, fieldId >= 89 && fieldId <= 93 ? "1" : element, 0);
    // The loop counter is both the row position and part of the name, giving Child0 in row 0 and
    // Child1 in row 1.
    for (int n = 0; n < 2; ++n) {
        auto dependent = CreateComplexProperty(RowKind::Dependent);
        dependent->SetValue(FieldId::DependentFirstName, "Child" + std::to_string(n));
        dependent->SetValue(FieldId::DependentSsn1, "123456789");
        dependent->SetValue(FieldId::DependentRelationship, "Son");
        form1040->SetRow(std::move(dependent), RowKind::Dependent, n);
    }
    set.AddForm(std::move(form1040), FormType::Form1040);

    auto scheduleC = CreateImportForm(FormType::ScheduleC, 0, 3);
    for (const auto& [fieldId, element] : ConverterFieldNames(3))
        scheduleC->SetPropertyText(fieldId, element, 0);
    set.AddForm(std::move(scheduleC), FormType::ScheduleC);

    auto form2441 = CreateImportForm(FormType::Form2441, 0, 3);
    auto provider = CreateComplexProperty(RowKind::CareProvider);
    provider->SetValue(FieldId::ProviderFirstName, "Little Steps");
    provider->SetValue(FieldId::ProviderTin, "12-3456789");
    provider->SetValue(FieldId::ProviderStreet, "12 Elm St");
    form2441->SetRow(std::move(provider), RowKind::CareProvider, 0);
    set.AddForm(std::move(form2441), FormType::Form2441);

    auto scheduleE = CreateImportForm(FormType::ScheduleE, 0, 3);
    // Rows 0, 1 and 2 get the streets 1 Oak Ave, 2 Oak Ave and 3 Oak Ave, so the three properties
    // stay distinct.
    for (int n = 0; n < 3; ++n) {
        auto property = CreateComplexProperty(RowKind::RentalProperty);
        property->SetValue(FieldId::PropertyStreet, std::to_string(n + 1) + " Oak Ave");
        property->SetValue(FieldId::PropertyTypeNumber, "1");
        scheduleE->SetRow(std::move(property), RowKind::RentalProperty, n);
    }
    set.AddForm(std::move(scheduleE), FormType::ScheduleE);
}

// The 1040 both benchmarks work on, with at least one copy requested of each form named in the
// constructor.
class ImportReturn : public Bench::StandIn1040Return {
public:
    ImportReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        // If the base could not set up the return, its error is kept and forms is not touched; the
        // benchmarks test error before they use anything else.
        if (!error.empty())
            return;
        // A copy is added only where the count is zero, so a form the return already holds does
        // not get a second one.
        for (const char* form : {"USF1040", "USWTPINFO", "USFInterviewA", "USWSpouse"})
            if (forms->GetCopyCount(forms->GetFormId(form)) == 0)
                forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
    }
};

// Created on first use and then shared, so the module setup is paid once and stays outside both
// timed loops.
ImportReturn& TheReturn()
{
    static ImportReturn instance;
    return instance;
}

void BM_PrepareFullImport(benchmark::State& state)
{
    ImportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    // The set is filled once, before timing, and every iteration prepares from the same one.
    PdfImportDataSet set;
    Fill(set);
    std::size_t entries = 0;
    for (auto _ : state) {
        // A new importer for each iteration, so entries do not carry over from the previous one.
        // Its construction and destruction are part of the measured time.
        PdfImport::PdfReturnImporter importer(&r.host, &set);
        importer.Prepare(PdfImport::PdfReturnImporter::kSuccess);
        entries = importer.GetEntries().size();
        // Guards against timing a Prepare that did no useful work: without this entry the
        // benchmark reports an error instead of a figure.
        if (importer.GetEntries().count("FilingStatus_1") == 0) {
            state.SkipWithError("the review form lacks the filing status");
            return;
        }
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_PrepareFullImport)->Unit(benchmark::kMillisecond);

// The floor: every name the review form describes looked up once by name.
void BM_FieldLookupsAlone(benchmark::State& state)
{
    ImportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    PdfImportDataSet set;
    // Only the names are needed here, so Fill is not called. They are built before the loop below
    // asks for them.
    set.BuildFieldNames();
    std::vector<std::string> names;
    // Ids without a name are passed over. The names are gathered ahead of the timed loop so that
    // it measures lookups and not the building of strings.
    for (int fieldId = 0; fieldId <= 335; ++fieldId)
        if (!set.GetFieldName(fieldId).empty())
            names.push_back(set.GetFieldName(fieldId));
    // Adds the names of the row fields, such as those of dependents and care providers. The range
    // relies on the numeric order of the ids: a row field numbered outside these two ends would
    // not be looked up.
    for (int fieldId = FieldId::ProviderFirstName; fieldId <= FieldId::DependentYear; ++fieldId)
        if (!ComplexFieldName(fieldId).empty())
            names.push_back(ComplexFieldName(fieldId));
    for (auto _ : state) {
        int found = 0;
        // A name the module does not know returns null and is not counted in found, but its lookup
        // is still timed.
        for (const std::string& name : names)
            found += r.forms->FindFieldByName(name.c_str(), 1) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    // Counts the names tried in one iteration, whether found or not; a name listed under two ids
    // counts twice.
    state.counters["lookups"] = static_cast<double>(names.size());
}
BENCHMARK(BM_FieldLookupsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
