/*
 * Assembles the help pane's HTML as one string, loads it into an embedded browser and turns what
 * the page sends back into calls on the actions object. Links arrive as a BeforeNavigate message,
 * go through HelpNav::RouteLink and end in Follow; captured searches and attachment commands come
 * through the browser subclass, which finds the pane as its parent widget. These three are queued
 * on a zero timer, so the browser's own call returns before they run. BuildPane makes the page,
 * and pageLoaded_ tells whether the browser has finished with the latest one.
 */
#include "help/navpane/CHelpNavView.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/review/ImageImport.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "help/navpane/PageResourceIds.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "platform/ui/StandardIds.h"
#include "interview/pages/helppane/HelpPanel.h"
#include "interview/pages/helppane/SideNavigation.h"
#include "interview/pages/helppane/ToolsPanel.h"
#include "modules/interface/FormRec.h"

namespace {

// The scripts are written in the order of the list and run in that order, so jQuery is in place
// before Bootstrap, which builds on it.
std::string PageHead()
{
    std::string head = "<!DOCTYPE HTML>\n"
                       "<html class=\"desktop\" style=\"overflow:hidden\">\n"
                       "<head>\n"
                       "<link rel=\"stylesheet\" href=\"bootstrap.min.css\" type=\"text/css\" />\n"
                       "<link rel=\"stylesheet\" href=\"quorin.min.css\" type=\"text/css\" />\n"
                       "<link rel=\"stylesheet\" href=\"prevent-responsiveness.css\" type=\"text/css\" />\n";
    // The page side of the program's calls, the answer search's submit, the
    // public libraries, the panels and the shared page script.
    for (const int script : {Html::SharedPageIds::kDesktopScript, HelpNav::PageIds::kAnswerSearchScript,
                             Html::SharedPageIds::kJQueryScript, Html::SharedPageIds::kBootstrapScript,
                             HelpNav::PageIds::kSideNavigationScript, Html::SharedPageIds::kFormEventsScript})
        head += "<script type=\"text/javascript\" src=\"" + Html::NumberedResourceUrl(script) + "\"></script>\n";
    // The body and the main_side_desktop div stay open here; BuildPane adds the content and closes
    // them.
    head += "</head>\n"
            "<body id=\"interview_frame\" style=\"background-color: #fbfcfc;\" ondragstart=\"return false;\" "
            "ondrop=\"return false;\">\n"
            "<div id=\"main_side_desktop\">\n";
    return head;
}

}  // namespace

// The typed text is encoded here because the pane's OpenAnswerSearch passes the address on as it
// gets it. If the parent is not the help pane, the cast gives null and the capture is dropped.
void CTaxHelpNavBrowser::CTB_OnQuestionCaptured(const std::string& text)
{
    if (auto* pane = qobject_cast<CHelpNavView*>(parentWidget())) pane->OpenAnswerSearch(HelpNav::EncodeSearchCopy(text));
}

std::string CTaxHelpNavBrowser::CTB_GetTitle()
{
    auto* pane = qobject_cast<CHelpNavView*>(parentWidget());
    return pane != nullptr ? pane->Actions().CurrentPageTitle() : std::string();
}

void CTaxHelpNavBrowser::ShowContextMenu(int contextId, const QPoint& screenPoint,
                                         const HtmlBrowser::PageElement& element)
{
    if (GetDlgCtrlID() == CHelpNavView::kBrowserId && contextId == 2 && element.IsTextField())
        ShowEditMenu(screenPoint);
}

// The pane only queues the command, so there is no result yet to hand back to the page.
std::string CTaxHelpNavBrowser::CTB_DoAttachmentFunction(const std::string& name, const std::string& argument)
{
    if (auto* pane = qobject_cast<CHelpNavView*>(parentWidget())) pane->OnAttachmentFunction(name, argument);
    return {};
}

// The actions are kept by reference and must outlive the pane. No page is loaded here: the browser
// has no content until the first BuildPane.
CHelpNavView::CHelpNavView(CTaxModuleManager* host, InterviewManager* interview, HelpNav::IHelpPaneActions& actions,
                           QWidget* parent)
    : QWidget(parent), platform::ui::Window(this), host_(host), interview_(interview), actions_(actions)
{
    setObjectName("helpNavPane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new CTaxHelpNavBrowser();
    browser_->setObjectName("Help Navigation Pane");
    browser_->Create(this, kBrowserId);
    layout->addWidget(browser_);
    connect(browser_, &CTaxBrowser::documentCompleted, this, [this] { pageLoaded_ = true; });
}

CHelpNavView::~CHelpNavView() = default;

void CHelpNavView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!actions_.StartupDone()) return;
    platform::ui::Window* view = platform::ui::Window::FromWidget(parentWidget());
    if (view == nullptr) return;
    // The view answers with the address of its form record, sent as a plain number. An answer of
    // zero becomes a null pointer, and that or a moduleIndex of 0 leaves the page as it is.
    const auto* shown = reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec));
    if (shown != nullptr && shown->moduleIndex != 0) BuildPane();
}

void CHelpNavView::BuildPane()
{
    const HelpPanel help(host_, interview_);
    const std::string helpContent = help.BuildHelpContent(true);
    const std::string tools = ToolsPanel(host_, actions_.IsPrepOnline()).BuildHtml();
    const std::string instructions = HelpPanel(host_, interview_).BuildFormInstructionsItem();
    // The closing tags pair with the div, body and html elements that PageHead opened. The text
    // stays in page_ so that PageText can return it later.
    page_ = PageHead() + SideNavigation(host_).BuildHtml(helpContent, tools, instructions) + "</div>\n</body>\n</html>\n";
    // Cleared before the load begins, so a completion signalled from inside LoadHTML still leaves
    // the flag true.
    pageLoaded_ = false;
    browser_->LoadHTML(page_);
}

bool CHelpNavView::HasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf covers the browser and other child widgets but is false for the pane itself,
    // hence the separate comparison.
    return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void CHelpNavView::OnNavigate(const std::string& url)
{
    const HelpNav::Link link = HelpNav::RouteLink(url);
    if (link.action == HelpNav::LinkAction::None) {
        // An empty address is dropped without a log entry.
        if (!url.empty()) Tax::Log(3, ("CHelpNavView: dropped the link " + url).c_str());
        return;
    }
    // Dialogs and other windows open after the browser's event has returned.
    QPointer<CHelpNavView> self(this);
    // The link is captured by value because the url belongs to the sender of the message and may
    // be gone when the timer fires. The QPointer turns null if the pane is destroyed first.
    QTimer::singleShot(0, this, [self, link] {
        if (self) self->Follow(link);
    });
}

// Expects the text after "&searchCopy=" to be encoded already. Encoding it again would turn "%20"
// into "%2520", because the percent sign is itself encoded.
void CHelpNavView::OpenAnswerSearch(const std::string& address)
{
    QPointer<CHelpNavView> self(this);
    QTimer::singleShot(0, this, [self, address] {
        if (self) self->actions_.OpenAnswerSearch(address);
    });
}

void CHelpNavView::OnAttachmentFunction(const std::string& name, const std::string& argument)
{
    // The lambdas hold a bare this pointer, so they may only run behind the QPointer test in the
    // timer below. The argument is copied into them because the page's string need not last that
    // long.
    std::function<void()> action;
    if (StrEqualNoCase(name, "ShowWhatAreImages")) {
        action = [this] { ShowWhatAreImages(); };
    } else if (StrEqualNoCase(name, "DoImport")) {
        action = [this] { DoImport(); };
    } else if (StrEqualNoCase(name, "WriteAttachmentToTmp")) {
        action = [this, argument] { WriteAttachmentToTmp(argument); };
    } else if (StrEqualNoCase(name, "ShowImage")) {
        action = [this, argument] { ShowImage(argument); };
    } else {
        Tax::Log(3, ("CHelpNavView: the page named no command of the pane: " + name).c_str());
        return;
    }
    // Dialogs open after the page's call has returned.
    QPointer<CHelpNavView> self(this);
    QTimer::singleShot(0, this, [self, action] {
        if (self) action();
    });
}

void CHelpNavView::DoImport()
{
    // A false result leaves the present page standing, with no reload.
    if (Attachments::ImportIntoOpenReturn()) BuildPane();
}

void CHelpNavView::WriteAttachmentToTmp(const std::string& key)
{
    Attachments::OpenReturnManager().extractAttachment(key);
}

void CHelpNavView::ShowImage(const std::string& key)
{
    // Written before the document pane is shown, so the new value is already stored when that pane
    // opens.
    Tax::AppServices().WriteProfileInt("SETTINGS", "MINIMIZEFORMWND", 0);
    Attachments::AttachmentHost().ShowDocumentPane(key);
}

void CHelpNavView::ShowWhatAreImages()
{
    actions_.OpenHelpTopic("topic:program help/Image Attachments");
}

// Runs from the timer set in OnNavigate. What link.argument holds depends on the action, so a new
// action needs a case here as well as a route in RouteLink.
void CHelpNavView::Follow(const HelpNav::Link& link)
{
    using HelpNav::LinkAction;
    switch (link.action) {
    case LinkAction::AnswerCenter:
        actions_.OpenAnswerCenter(link.argument);
        break;
    case LinkAction::AnswerSearch:
        // RouteLink passes the address on as it was received, so the search text is encoded at
        // this point, just as CTB_OnQuestionCaptured does on the other path.
        actions_.OpenAnswerSearch(HelpNav::EncodeSearchCopy(link.argument));
        break;
    case LinkAction::Guidance:
        actions_.ShowGuidance(link.argument);
        break;
    case LinkAction::Instructions:
        actions_.ShowInstructions();
        break;
    case LinkAction::WebPage:
        actions_.OpenWebPage(link.argument);
        break;
    case LinkAction::ToolCommand:
        actions_.RunTool(link.command, link.argument);
        break;
    case LinkAction::TopicList:
        actions_.OpenTopicList();
        break;
    case LinkAction::Question:
        actions_.GotoQuestion(link.argument);
        break;
    case LinkAction::None:
        break;
    }
}

bool CHelpNavView::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    // The page's own edit commands, without asking the user.
    constexpr int kDontPrompt = 2;
    static constexpr std::pair<platform::ui::CommandId, int> kPageCommands[] = {
        {platform::ui::ID_EDIT_CUT, 11}, {platform::ui::ID_EDIT_COPY, 12}, {platform::ui::ID_EDIT_PASTE, 13}};
    for (const auto& [command, pageCommand] : kPageCommands) {
        // Only the low 16 bits hold the command id; the upper bits can carry a notification code.
        // A wParam of 0x0001E123 is therefore compared as 0xE123.
        if ((wParam & 0xFFFF) != command) continue;
        browser_->ExecWB(pageCommand, kDontPrompt);
        // Cut and Paste can alter the page's fields, while Copy leaves them alone, so only the
        // first two mark the page as modified.
        if (command != platform::ui::ID_EDIT_COPY) browser_->CTB_SetModified();
        return true;
    }
    return Window::OnCommand(wParam, lParam);
}

// For both messages handled here, wParam is the address of a std::string owned by the sender and
// valid only during the call. Other messages go to the base class.
platform::ui::LRESULT CHelpNavView::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                               platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::BeforeNavigate) {
        // The pane never leaves its page.
        if (const auto* url = reinterpret_cast<const std::string*>(wParam)) OnNavigate(*url);
        // Answered with 1 even for a null address, which is simply not routed.
        return 1;
    }
    if (message == WindowMessage::PageButton) {
        const auto* name = reinterpret_cast<const std::string*>(wParam);
        if (name != nullptr && StrEqualNoCase(*name, kHelpButton)) {
            BuildPane();
        } else if (Window* parent = FromWidget(parentWidget())) {
            // Buttons other than the pane's own go up to the parent with their parameters
            // unchanged, and so does a null name. Without a parent window the press is dropped,
            // yet still answered with 1.
            parent->SendMessage(message, wParam, lParam);
        }
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}
