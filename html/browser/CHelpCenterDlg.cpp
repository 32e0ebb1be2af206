/*
 * Runs the single answer center window and acts on the links its page follows. OpenAt either
 * reuses the window in s_open or makes a new one, which clears s_open again through m_ppOpenDialog
 * when it goes. OnBeforeNavigate turns an address into a decision and carries it out. Work that
 * switches views or opens another dialog is queued until the page's call has returned, so it
 * checks that the window still exists before using it.
 */
#include "html/browser/CHelpCenterDlg.h"

#include <QKeyEvent>
#include <QPointer>

#include "html/browser/BrowserDlgServices.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/SharedPageIds.h"
#include "platform/ui/MessageMapBuilder.h"

CHelpCenterDlg* CHelpCenterDlg::s_open = nullptr;

CHelpCenterDlg::CHelpCenterDlg(QWidget* parent) : CTaxBrowserDlg(parent)
{
    m_bNoPrintOnEnter = 1;
    setObjectName(QStringLiteral("CHelpCenterDlg"));
}

CHelpCenterDlg::~CHelpCenterDlg()
{
    // The holder is cleared just when it still points here, so one that already names another
    // dialog is left alone.
    if (m_ppOpenDialog != nullptr && *m_ppOpenDialog == this)
        *m_ppOpenDialog = nullptr;
}

const platform::ui::MessageMap& CHelpCenterDlg::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CHelpCenterDlg>(CTaxBrowserDlg::GetMessageMap()).Build();
    return map;
}

CHelpCenterDlg* CHelpCenterDlg::Open(QWidget* parent, const std::string& address)
{
    return OpenAt(parent, address, false);
}

CHelpCenterDlg* CHelpCenterDlg::OpenSearch(QWidget* parent, const std::string& address)
{
    return OpenAt(parent, address, true);
}

CHelpCenterDlg* CHelpCenterDlg::OpenAt(QWidget* parent, const std::string& address, bool searchSize)
{
    if (s_open != nullptr) {
        s_open->show();
        s_open->raise();
        s_open->activateWindow();
        // An empty address leaves the open window on the page it shows.
        if (!address.empty()) s_open->GetBrowser()->Navigate(address);
        return s_open;
    }
    auto* dialog = new CHelpCenterDlg(parent);
    // The browser dialog goes to its address itself.
    dialog->m_strUrl = address;
    // The browser dialog holds it to the screen.
    if (searchSize) dialog->SetMinTrackSize(kSearchHeight, kSearchWidth);
    dialog->m_bInterviewSize = 1;
    dialog->m_bKeepDefaultSize = 1;
    dialog->m_bFocusBrowser = 1;
    dialog->m_strTitle = "Answer Center";
    // Both are set before Create, so an Open reached while the window is being made finds this
    // dialog, and its destruction clears s_open.
    dialog->SetOpenPointer(&s_open);
    s_open = dialog;
    if (!dialog->Create()) {
        s_open = nullptr;
        dialog->DestroyWindow();
        return nullptr;
    }
    return dialog;
}

bool CHelpCenterDlg::OnInitDialog()
{
    const bool focusSet = CTaxBrowserDlg::OnInitDialog();
    // With an address given the browser dialog goes there itself; the built-in page is loaded only
    // when there is none.
    if (Result() == 0 || !m_strUrl.empty())
        return focusSet;
    m_page.Clear();
    m_page.LoadFromResource(Html::SharedPageIds::kAnswerCenterPage);
    m_page.PrepareTemplate();
    GetBrowser()->LoadHTML(m_page.GetText());
    return focusSet;
}

int CHelpCenterDlg::OnBeforeNavigate(const std::string& address, int /*frame*/)
{
    using Html::DialogLinks::Action;
    Html::IBrowserDlgServices& services = Html::BrowserDlgServices();
    const Html::DialogLinks::Decision decision = Html::DialogLinks::ForHelpCenterDlg(address);
    switch (decision.action) {
    case Action::FaqQuestion: {
        const Html::FaqRequest request = Html::ReadQuestionLink(decision.argument);
        GetBrowser()->Navigate(services.BuildFaqUrl(request.id, request.extraQuery));
        break;
    }
    case Action::HelpTopic:
        services.OpenHelpLink(Html::DialogLinks::ParseHelpLink(address));
        break;
    case Action::NavClick: {
        const Html::DialogLinks::NavTarget target =
            Html::DialogLinks::ParseNavClick(address, services.StateInterviewLocation());
        if (target.found) {
            // The interview switches views: after the page's call has returned.
            QPointer<CHelpCenterDlg> self(this);
            GetBrowser()->RunAfterCall([target, self] {
                Html::BrowserDlgServices().GotoInterviewQuestion(target.script, target.question);
                if (self)
                    self->OnCloseRequest();
            });
        }
        // This also runs when no target was found. When one was, the work queued above has not run
        // yet.
        EndDialog(0);
        break;
    }
    case Action::ShowGuide:
        OpenGuide(decision.argument);
        break;
    default:
        break;
    }
    return decision.cancel;
}

void CHelpCenterDlg::OpenGuide(const std::string& page)
{
    const std::string url = Html::BrowserDlgServices().BuildWebUrl(1, page, false, false);
    QPointer<CHelpCenterDlg> self(this);
    // The guide is modal, so it opens after the page's call. The first function answers -1 when
    // the answer center went in the meantime.
    RunAfterPageCall(
        *GetBrowser(),
        [self, url]() -> int {
            if (!self)
                return -1;
            CTaxBrowserDlg guide(self);
            // Height first, then width, the order in which OpenAt passes its search size.
            guide.SetMinTrackSize(700, 1000);
            guide.m_bWebPage = 1;
            guide.m_strUrl = url;
            guide.setObjectName(QStringLiteral("GuideDialog"));
            return guide.DoModal();
        },
        [self](int result) {
            if (!self)
                return;
            self->m_nLastGuideResult = result;
            // The typeof test lets a page without onGuideClosed ignore the result; a result of 2
            // runs onGuideClosed(2).
            self->GetBrowser()->ExecScript("if (typeof onGuideClosed === 'function') { onGuideClosed(" +
                                           std::to_string(result) + "); }");
        });
}

bool CHelpCenterDlg::PreTranslateMessage(QEvent* event)
{
    // Enter clicks the page's ask button if there is one. The key is still passed on to the base
    // class afterwards.
    if (event->type() == QEvent::KeyPress && m_bNoPrintOnEnter) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            GetBrowser()->ExecScript(
                "if (document.getElementById('askBtnAnswerCenter')){   "
                "document.getElementById('askBtnAnswerCenter').click();}");
    }
    return CTaxBrowserDlg::PreTranslateMessage(event);
}

void CHelpCenterDlg::OnClose()
{
    OnCloseRequest();
}

void CHelpCenterDlg::OnCancel()
{
    // The base handling comes first, since OnCloseRequest destroys the window.
    CTaxBrowserDlg::OnCancel();
    OnCloseRequest();
}

void CHelpCenterDlg::OnCloseRequest()
{
    DestroyWindow();
}

void CHelpCenterDlg::OnDestroy()
{
    // Cleared here already, not just in the destructor, so that Open makes a new window once this
    // one is destroyed.
    if (m_ppOpenDialog != nullptr && *m_ppOpenDialog == this)
        *m_ppOpenDialog = nullptr;
    CTaxBrowserDlg::OnDestroy();
}
