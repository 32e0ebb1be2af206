#include "app/program/ProgramClasses.h"

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramAttachments.h"
#include "app/program/ProgramBatchReturns.h"
#include "app/program/ProgramDocumentServices.h"
#include "app/core/ProgramMasterData.h"
#include "app/program/ProgramDocManager.h"
#include "app/program/ProgramClientLists.h"
#include "app/program/ProgramClientManager.h"
#include "app/program/ProgramEfile.h"
#include "app/program/ProgramEfileButtons.h"
#include "app/program/ProgramPageRequests.h"
#include "app/program/ProgramPageForms.h"
#include "app/program/ProgramPageSteps.h"
#include "app/program/ProgramPartners.h"
#include "app/program/ProgramMefAttachments.h"
#include "app/program/ImportList.h"
#include "app/program/ProgramImports.h"
#include "app/program/ProgramPrepSignIn.h"
#include "app/program/ProgramPrintButtons.h"
#include "app/program/ProgramQuestionDialog.h"
#include "app/program/ProgramStates.h"
#include "app/program/ProgramFrameServices.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtonRouter.h"
#include "document/taxdoc/CTaxDoc.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "forms/edit/EntryServices.h"
#include "html/browser/CTaxIVBrowserDlg.h"
#include "modules/callback/CTaxAppObject.h"
#include "imports/k1ui/K1Import.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/K1ImportQuery.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/interface/IFormManager.h"
#include "modules/masterforms/MasterForms.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/online/RemoteStoreCreators.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/BrowserLauncher.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/returndata/ReturnData.h"
#include "platform/ui/Document.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CCalendarWnd.h"

namespace ProgramClasses {

namespace {

// The main frame over the program's answers to what it asks. The answers
// live with the program, which the application keeps until its frames and
// documents are gone.
CMainFrame* MakeFrame(ProgramFrameServices& services, const FrameMaker& makeFrame)
{
    CMainFrame* frame = makeFrame ? makeFrame(services.Services()) : new CMainFrame(services.Services());
    // The modules' callback object answers with the main window (and so can
    // show a copy in the forms tree) while this frame lives.
    theAppObject.SetMainWindow(frame);
    theAppObject.SetAppInstance(QCoreApplication::instance());
    QObject::connect(frame, &QObject::destroyed, [frame] {
        if (theAppObject.GetMainWindow() == frame) theAppObject.SetMainWindow(nullptr);
    });
    return frame;
}

// The program as the application object sees it: the return document and
// the main frame of its template, and the program's answers for the frame,
// the views and the later subsystems.
class Program final : public TaxApp::IProgram, public TaxApp::ITemplateClasses {
public:
    Program(CTaxApp& app, std::unique_ptr<ProgramAppServices> appServices, FrameMaker frameMaker)
        : pageSteps(app), pageForms(app), efileButtons(app), mefAttachments(app), printButtons(app), imports(app),
          reviewServices(app), documentServices(app), frameServices(app),
          services(std::move(appServices)), makeFrame(std::move(frameMaker))
    {
    }

    std::unique_ptr<platform::ui::Document> MakeDocument() override
    {
        return std::make_unique<CTaxDoc>(&theModuleManager, &theDataManager, documentServices.Roles());
    }
    platform::ui::FrameWindow* MakeMainFrame() override { return MakeFrame(frameServices, makeFrame); }

    TaxApp::ITemplateClasses& TemplateClasses() override { return *this; }
    TaxApp::IMainWindow& MainWindow() override { return *services; }
    TaxApp::IViews& Views() override { return *services; }
    TaxApp::IReturnPages& ReturnPages() override { return *services; }
    TaxApp::IDeviceRecord& DeviceRecord() override { return *services; }
    TaxApp::IStartupServices& StartupServices() override { return *services; }
    MasterPrefs::IReviewMasterFormsServices* ReviewMasterForms() override { return &reviewServices; }
    bool HasImportCommand(int command) override { return ImportList::FindByCommand(command) != nullptr; }
    bool RunImportCommand(int command) override { return imports.RunCommand(command); }
    bool ImportCommandEnabled(int command) override { return imports.CommandEnabled(command); }

    // The page buttons' owners; they outlive the router (in services).
    ProgramPageSteps pageSteps;
    ProgramPageForms pageForms;
    ProgramEfileButtons efileButtons;
    ProgramPartners partners;
    ProgramMefAttachments mefAttachments;
    ProgramPrintButtons printButtons;
    ProgramImports imports;
    ProgramClientManager::ReviewServices reviewServices;
    PageRequests::PageButtonRouter<CTaxView>& PageButtons() { return services->PageButtons(); }
    ProgramStockAssistant& StockAssistant() { return services->StockAssistant(); }
    ProgramReports& Reports() { return services->Reports(); }

private:
    ProgramDocumentServices documentServices;
    ProgramFrameServices frameServices;
    std::unique_ptr<ProgramAppServices> services;
    FrameMaker makeFrame;
};

// Fields set for the calculation modules mark the return modified through
// the application object alive at the time (the handler is process-wide and
// outlives this one).
void InstallModifiedHandler()
{
    ModuleAccess::SetReturnModifiedHandler([](CTaxModuleManager* host, bool on) {
        auto* live = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
        return live ? live->SetModified(on) : ModuleAccess::MarkFederalModified(host, on);
    });
    // The refund history's writes mark the return modified the same way.
    theModuleManager.SetReturnModifiedHook([] { ModuleAccess::SetReturnModified(&theModuleManager, true); });
}

// The main frame of the application alive at the time; the dispatcher is
// process-wide and outlives any one application object.
CMainFrame* LiveMainFrame()
{
    auto* live = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
    return live != nullptr ? dynamic_cast<CMainFrame*>(live->GetMainWnd()) : nullptr;
}

class ProductBrowserContext final : public IBrowserLaunchContext {
public:
    std::string RedirectSourceCode() override
    {
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        if (product == nullptr || !(product->isEdition(7) || product->isEdition(8))) return {};
        return product->getSourceCode().c_str();
    }
};

}  // namespace

void Install(CTaxApp& app, std::unique_ptr<ProgramAppServices> services, FrameMaker makeFrame)
{
    // The attached documents, the preparer data and Send Mail come with
    // their own work; until then the
    // document's services answer for them (ProgramDocumentServices).
    auto program = std::make_unique<Program>(app, std::move(services), std::move(makeFrame));
    // Each page button goes to the owner its row names
    // (app/pagerequests/PageButtons.cpp); a row whose owner is not
    // registered tells the user its function is not available yet.
    using PageRequests::ButtonRole;
    PageRequests::PageButtonRouter<CTaxView>& buttons = program->PageButtons();
    buttons.Register(ButtonRole::PageSteps, &program->pageSteps);
    buttons.Register(ButtonRole::QuickEntry, &program->pageForms);
    buttons.Register(ButtonRole::Efile, &program->efileButtons);
    buttons.Register(ButtonRole::Partners, &program->partners);
    buttons.Register(ButtonRole::Reports, &program->Reports());
    buttons.Register(ButtonRole::Attachments, &program->mefAttachments);
    buttons.Register(ButtonRole::Printing, &program->printButtons);
    buttons.Register(ButtonRole::Imports, &program->imports);
    Tax::SetK1ImportQuery(&K1Import::Query());
    buttons.Register(ButtonRole::Assistants, &program->StockAssistant());
    ProgramPageRequests::InstallBrowserServices(app);
    app.Install(std::move(program));
    InstallModifiedHandler();
    theModuleManager.SetTransactionManager(&Quorin::QuorinTransactionManager::Program());
    ProgramEfile::Install();
    ProgramPartners::InstallMarkupServices();
    // Links to the redirect page carry the product's source code where the
    // edition has one.
    static ProductBrowserContext browserContext;
    SetBrowserLaunchContext(&browserContext);
    ProgramStates::Install(app);
    // An online practice's stores go through the application's session; a
    // worker's sign-in reaches the user-interface thread while the main
    // window stands, the service's update demand once its start-up ended.
    Tax::InstallRemoteStoreCreators();
    static ProgramPrepDispatcher dispatcher([]() -> platform::ui::Window* { return LiveMainFrame(); },
                                            [] {
                                                const CMainFrame* frame = LiveMainFrame();
                                                return frame != nullptr && frame->IsStartupDone();
                                            });
    app.Prep().GetPrepApiClient().setDispatcher(&dispatcher);
    // The practice's master forms fill every new return of the preparer edition.
    theModuleManager.SetNewReturnFormsHook([&app](CTaxModuleManager& host) {
        const Tax::QuorinProductInfo* product = host.GetProductInfo();
        if (product == nullptr || !product->isPreparer() || !Tax::MasterFormsMayBeStored()) return;
        // Online, one request brings every master form of the type for the
        // whole fill.
        Tax::MasterFormsRemoteCache scope;
        Tax::MasterFormsRemoteCache::CacheAllMasterFormsHint(product->getReturnType());
        MasterForms forms(host);
        {
            // Master forms of another module version are rewritten first.
            const std::unique_ptr<Tax::MasterFormsMan> practice =
                Tax::CreateMasterFormsMan(2, "CTaxModuleManager::UpdatePrepMasterData", false);
            Tax::MasterFormStoreAdapter store(*practice);
            forms.Update(store);
        }
        // The transfers only read: the practice's other computers may read
        // the master file meanwhile.
        const std::unique_ptr<Tax::MasterFormsMan> practice =
            Tax::CreateMasterFormsMan(1, "CTaxModuleManager::InitModuleForms", false);
        Tax::MasterFormStoreAdapter store(*practice);
        forms.TransferStoredForms(store);
        // A new return takes the firm's next invoice number; the quiet new
        // return left behind a closed one (and the first one at start-up)
        // does not use one up.
        if (app.Settings().suppressFormInit == 0) ProgramClientManager::TransferPrepInvoiceNumber(host);
    });
    // Master forms saved by another module version are rewritten once, as a
    // return opens or last year's come in.
    ReturnData::SetMasterFormsRefresh([&app](CTaxModuleManager& host) {
        const Tax::QuorinProductInfo* product = host.GetProductInfo();
        if (product == nullptr || !product->isPreparer() || !Tax::MasterFormsMayBeStored()) return;
        Tax::MasterFormsRemoteCache scope;
        Tax::MasterFormsRemoteCache::CacheAllMasterFormsHint(product->getReturnType());
        const std::unique_ptr<Tax::MasterFormsMan> practice =
            Tax::CreateMasterFormsMan(2, "CTaxModuleManager::UpdatePrepMasterData", false);
        if (practice) ProgramMasterData::Refresh(app, host, *practice);
    });
    // The interview-style HTML dialogs bind their pages' inputs to the return.
    static Forms::ProgramEntryServices classicEntry(&theModuleManager);
    CTaxIVBrowser::SetProgramServices(&theInterviewManager, &classicEntry);
    CTaxIVBrowserDlg::SetBrowserFactory([]() -> CTaxBrowser* { return new CTaxIVBrowser(theModuleManager); });
    // Their pages' question links show the question over them.
    ProgramQuestionDialog::InstallBrowserDialogLinks();
    app.InstallTaxTemplate();
    // The documents kept in the return reach the document, the views and
    // the panes through the program.
    ProgramAttachments::Install();
    // The Document Manager reaches the practice's clients through the program.
    ProgramDocManager::Install();
    // An online practice's client list and the client manager's list go
    // through the application's session.
    ProgramClientLists::Install();
    // The client manager view opens clients and signs in through the program.
    ProgramClientManager::Install(app);
}

void Install(CTaxApp& app, FrameMaker makeFrame)
{
    Install(app, std::make_unique<ProgramAppServices>(app), std::move(makeFrame));
}

}  // namespace ProgramClasses
