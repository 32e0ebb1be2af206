// Rebuilding the forms explorer on a 1040 return of 200 form copies (W-2s,
// Forms 1099-INT, dependants and the required forms) in the stand-in 1040
// federal module: the tree the explorer builds (modules, folders, forms in
// print order, every copy with its title) alone, and with the tree control's
// items made and shown. The floor, in the same run, is what any rebuild
// must do: every copy's title asked once and one plain item made per entry.
// Offscreen; the counters report the copies and the entries.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "bench/support/StandInModules.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/explorer/ExplorerTree.h"
#include "forms/supporting/SupportingForms.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 200;

class ExplorerReturn {
public:
    ExplorerReturn()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty())
            return;
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        forms = host.GetFederalModule()->GetFormManager();
        host.GetFederalModule()->ResetForReturn();
        for (const char* name : {"USWDEPENDENTS", "USD1099INT", "USDW2"}) {
            const std::uint16_t id = forms->GetFormId(name);
            while (CountCopies() < kCopies && forms->AddFormCopy(id, CalcModule::AddCopyMode::New, nullptr) != nullptr) {
            }
        }
        copies = CountCopies();
    }
    ~ExplorerReturn()
    {
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty())
            fs::remove_all(folder);
    }
    int CountCopies() const
    {
        int count = 0;
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            count += forms->GetCopyCount(static_cast<std::uint16_t>(id));
        return count;
    }

    CTaxModuleManager host;
    fs::path folder;
    IFormManager* forms = nullptr;
    int copies = 0;
    std::string error;
};

ExplorerReturn& TheReturn()
{
    static ExplorerReturn instance;
    return instance;
}

void BM_ExplorerTreeBuild(benchmark::State& state)
{
    ExplorerReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        const Explorer::Tree tree = Explorer::BuildTree(r.host, {});
        entries = tree.entries.size();
        benchmark::DoNotOptimize(tree.entries.data());
    }
    state.counters["copies"] = r.copies;
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ExplorerTreeBuild)->Unit(benchmark::kMillisecond);

void BM_ExplorerRebuild(benchmark::State& state)
{
    ExplorerReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    CFormsTreeView view;
    view.SetModuleHost(&r.host);
    view.resize(400, 800);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.BuildTree(true);
        QApplication::processEvents();
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_ExplorerRebuild)->Unit(benchmark::kMillisecond);

// The floor: every copy's title once, and as many plain items as the
// explorer's tree has entries (forms under the open module, copies under
// their closed forms), in a shown tree widget.
void BM_ExplorerFloor(benchmark::State& state)
{
    ExplorerReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const std::size_t entries = Explorer::BuildTree(r.host, {}).entries.size();
    QTreeWidget tree;
    tree.resize(400, 800);
    tree.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tree.clear();
        auto* root = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Federal")));
        std::size_t made = 1;
        for (int id = 1; id <= r.forms->GetFormCount(); ++id) {
            const auto formId = static_cast<std::uint16_t>(id);
            auto* form = new QTreeWidgetItem(root, QStringList(QStringLiteral("Form")));
            ++made;
            for (int i = 1; i <= r.forms->GetCopyCount(formId); ++i) {
                const std::string title = Forms::GetFormCopyTitle(r.host, r.forms->GetFormCopyAt(formId, i));
                new QTreeWidgetItem(form, QStringList(QString::fromStdString(title)));
                ++made;
            }
        }
        for (; made < entries; ++made)
            new QTreeWidgetItem(root, QStringList(QStringLiteral("Folder")));
        root->setExpanded(true);
        QApplication::processEvents();
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_ExplorerFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
