/*
 * Builds the help pane and answers its links with the program's own windows, commands and
 * interview. The pane holds a reference to one shared actions object, which keeps no state and
 * looks the application up anew on each request that needs it. Requests then go to the help center
 * dialog, the frame's command routing or the interview view. Where the application, frame or page
 * is absent, the answers fall back to a null parent window, a notice, a log entry, false or an
 * empty title.
 */
#include "app/program/ProgramHelpPane.h"

#include <string>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramEfile.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "forms/supporting/SupportingForms.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/HelpCenter.h"
#include "help/context/HelpContext.h"
#include "help/navpane/CHelpNavView.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/CHelpCenterDlg.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/BrowserLauncher.h"
#include "platform/ui/FrameWindow.h"

namespace ProgramHelpPane {

namespace {

// Null when there is no application object or it is of another type, so callers check the result
// before use. It is asked for per call because the static actions object may live longer than the
// application.
CTaxApp* LiveApp()
{
    return dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
}

// The program's answers to the pane's links, for the application alive at
// the time.
class ProgramHelpActions final : public HelpNav::IHelpPaneActions {
public:
    void OpenAnswerCenter(const std::string& faqId) override { OpenAt(Html::BrowserDlgServices().BuildFaqUrl(faqId, "")); }
    void OpenAnswerSearch(const std::string& address) override
    {
        // The prefix is optional and matched without regard to case: "QUESTION:abc" leaves "abc",
        // while "abc" is passed on whole. Both branches view the characters of address without
        // copying, so rest must not be kept beyond this call.
        constexpr std::string_view kScheme = "question:";
        const std::string_view rest =
            StrStartsWithNoCase(address, kScheme) ? std::string_view(address).substr(kScheme.size()) : address;
        const Html::FaqRequest request = Html::ReadQuestionLink(rest);
        CTaxApp* app = LiveApp();
        CHelpCenterDlg::OpenSearch(app != nullptr ? app->GetMainWnd() : nullptr,
                                   Html::BrowserDlgServices().BuildFaqUrl(request.id, request.extraQuery));
    }
    void ShowGuidance(const std::string& link) override
    {
        // ShowGuidance takes no argument, so the link has to be set before it is called.
        HelpContext::SetGuidanceLink(link);
        HelpCenter::ShowGuidance();
    }
    void ShowInstructions() override
    {
        CTaxApp* app = LiveApp();
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        if (app != nullptr && product != nullptr) app->Help().ShowFormInstructionsForType(product->getReturnType());
    }
    void OpenWebPage(const std::string& url) override { OpenInExternalBrowser(url); }
    void RunTool(int command, const std::string& name) override
    {
        CTaxApp* app = LiveApp();
        // FindHandler only asks whether some target on the frame's command route handles the
        // number; nothing runs yet. The command itself is posted afterwards, and only when a
        // handler was found, so a tool is either started or reported to the user by name.
        platform::ui::FrameWindow* frame = app != nullptr ? app->GetMainWnd() : nullptr;
        // A tool the program has no command for yet says so.
        if (frame == nullptr ||
            !frame->OnCmdMsg(static_cast<platform::ui::CommandId>(command), platform::ui::CmdCode::FindHandler, nullptr)) {
            ProgramEfile::NotAvailableYet(name);
            return;
        }
        frame->PostCommand(static_cast<platform::ui::CommandId>(command));
    }
    void OpenTopicList() override
    {
        if (CTaxApp* app = LiveApp()) app->OnCmdMsg(ProgramCommand::TopicList, platform::ui::CmdCode::Command, nullptr);
    }
    void GotoQuestion(const std::string& location) override
    {
        // The checks run in this order: the application, then the split that fills script and
        // question, then the lookup of the whole location. The two parts are used only after all
        // three have passed; otherwise the view stays where it is.
        std::string script, question;
        CTaxApp* app = LiveApp();
        if (app == nullptr || !SplitInterviewLocation(location, script, question) ||
            !theInterviewManager.QuestionExists(location)) {
            Tax::Log(2, ("The help pane refused a link that names no question: " + location).c_str());
            return;
        }
        app->Views().GotoInterviewQuestion(script, question, 1);
    }
    void OpenHelpTopic(const std::string& link) override { HelpCenter::HandleHelpLink(link); }
    bool IsPrepOnline() override
    {
        CTaxApp* app = LiveApp();
        return app != nullptr && app->IsPrepOnline();
    }
    bool StartupDone() override
    {
        // Before the main frame exists this answers false, the same as while start-up is still
        // running.
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame != nullptr && frame->IsStartupDone();
    }
    std::string CurrentPageTitle() override
    {
        // Each step may yield null, and the next one allows for it: no application, an active view
        // that is not the interview's, or a view without a page model all end in an empty title.
        CTaxApp* app = LiveApp();
        auto* view = app != nullptr ? dynamic_cast<CTaxView*>(app->Views().GetActiveView()) : nullptr;
        const QRMLInterview* page = view != nullptr ? view->PageHost().Model() : nullptr;
        if (page == nullptr) return {};
        ICalcForm* copy = ModuleDesktop::GetFormCopy(&theModuleManager, page->CurrentFormRec());
        const std::string title = Forms::GetFormCopyPageTitle(page->WrittenPage(), copy);
        // An empty title is returned as it is and never reaches MakeUniqueName, so the caller can
        // still tell that the page has none.
        return title.empty() ? title : CBookmarkMgr(theModuleManager, theInterviewManager).MakeUniqueName(title);
    }

private:
    static void OpenAt(const std::string& address)
    {
        CTaxApp* app = LiveApp();
        CHelpCenterDlg::Open(app != nullptr ? app->GetMainWnd() : nullptr, address);
    }
};

}  // namespace

// May return null, which the caller has to expect. The actions object is static because the pane
// receives it by reference; it is created once and serves every pane made later.
QWidget* MakePane(QWidget* parent)
{
    static ProgramHelpActions actions;
    // Like the interview's pages, the pane is a page only where the program
    // prepared the web engine.
    if (!MainViewPageHost::UsesPageBrowser()) return nullptr;
    return new CHelpNavView(&theModuleManager, &theInterviewManager, actions, parent);
}

// A widget that is not a CHelpNavView, which the cast turns into null, is left untouched.
void Rebuild(QWidget& pane)
{
    if (auto* help = qobject_cast<CHelpNavView*>(&pane)) help->BuildPane();
}

}  // namespace ProgramHelpPane
