// The help pane beside the interview: one browser showing the side
// navigation of the question on screen (the answer search, the question's
// FAQ and guidance links, the form instructions and the tools), rebuilt
// whenever the interview moves. Every link the user follows is the pane's:
// it never navigates away from its page and hands each link to its actions.
#pragma once

#include <QWidget>
#include <string>

#include "help/navpane/HelpNavLinks.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/ui/Window.h"

class CTaxModuleManager;
class InterviewManager;

namespace HelpNav {

// What the pane's links ask of the program.
class IHelpPaneActions {
public:
    virtual ~IHelpPaneActions() = default;
    // The answer center at a FAQ (its start for an empty id).
    virtual void OpenAnswerCenter(const std::string& faqId) = 0;
    // The answer center searching: the captured address of the answer
    // search ("question:?t=...&searchCopy=..." with the typed text encoded).
    virtual void OpenAnswerSearch(const std::string& address) = 0;
    virtual void ShowGuidance(const std::string& link) = 0;
    // The instructions of the form on screen.
    virtual void ShowInstructions() = 0;
    // An http or https address in the user's web browser.
    virtual void OpenWebPage(const std::string& url) = 0;
    // A tool of the Tools panel by its main-window command.
    virtual void RunTool(int command, const std::string& name) = 0;
    virtual void OpenTopicList() = 0;
    // "SCRIPT_QUESTION".
    virtual void GotoQuestion(const std::string& location) = 0;
    // A help topic outside the pane ("topic:program help/Image Attachments").
    virtual void OpenHelpTopic(const std::string& link) = 0;
    // The practice keeps its client data online (the Tools panel's K-1 Export).
    virtual bool IsPrepOnline() { return false; }
    // The title of the interview page on screen, unique among the return's
    // bookmarks; empty when the interview is not the view on screen.
    virtual std::string CurrentPageTitle() { return {}; }
    // The program has finished starting: before that a resize of the pane
    // does not rebuild its page.
    virtual bool StartupDone() { return true; }
};

}  // namespace HelpNav

// The pane's browser: the answer search's captured question reaches the pane.
class CTaxHelpNavBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    void CTB_OnQuestionCaptured(const std::string& text) override;
    std::string CTB_GetTitle() override;
    // Cut, Copy and Paste on a text field of the pane's page; no menu elsewhere.
    void ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element) override;
    // The page's named commands for attachments and pictures; always the
    // empty text.
    std::string CTB_DoAttachmentFunction(const std::string& name, const std::string& argument) override;
};

class CHelpNavView : public QWidget, public platform::ui::Window {
    Q_OBJECT

public:
    static constexpr int kBrowserId = 33221;
    // The page button of the pane that rebuilds it.
    static constexpr const char* kHelpButton = "ID_RN_HELP_BTN";

    CHelpNavView(CTaxModuleManager* host, InterviewManager* interview, HelpNav::IHelpPaneActions& actions,
                 QWidget* parent = nullptr);
    ~CHelpNavView() override;

    // Builds the page for the interview's current question and shows it.
    void BuildPane();
    // The page last built has loaded. Until then the outgoing page may still
    // show, and a link followed on it can be lost with it.
    bool PageLoaded() const { return pageLoaded_; }
    // The page text last built.
    const std::string& PageText() const { return page_; }
    // The keyboard focus is in the pane.
    bool HasFocus() const;
    CTaxHelpNavBrowser* Browser() const { return browser_; }

    // A link followed in the pane; carried out after the browser's
    // navigation event has returned.
    void OnNavigate(const std::string& url);
    // The answer search captured (its "&searchCopy=" encoded).
    void OpenAnswerSearch(const std::string& address);
    // A named command of the pane's page (any case); unknown names do nothing.
    void OnAttachmentFunction(const std::string& name, const std::string& argument);

    // The pane's calls over the open return's attachments. Files picked and
    // imported (the return saved first when it has no file yet), then the
    // page built again.
    void DoImport();
    // The attachment's copy for the page's thumbnail, written afresh.
    void WriteAttachmentToTmp(const std::string& key);
    // The main view's document pane shows the attachment, the form pane
    // no longer kept minimised.
    void ShowImage(const std::string& key);
    // The help topic that explains the images.
    void ShowWhatAreImages();

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;
    // Cut, Copy and Paste go to the page.
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;

    HelpNav::IHelpPaneActions& Actions() const { return actions_; }

protected:
    // The page is rebuilt for the new size once the program has started,
    // while the view beside it shows a form copy.
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow(const HelpNav::Link& link);

    CTaxModuleManager* host_;
    InterviewManager* interview_;
    HelpNav::IHelpPaneActions& actions_;
    CTaxHelpNavBrowser* browser_ = nullptr;
    std::string page_;
    bool pageLoaded_ = false;
};
