/*
 * Runs the K-1 selection page as a modal dialog. The constructor turns the page text into the
 * final HTML, and the browser made by CreateBrowser catches the page's form post, keeps the ticked
 * rows and closes the dialog with kImportResult. The page's cancel and help links are caught
 * before navigation.
 */
#include "imports/k1ui/K1BrowserDlg.h"

#include "html/browser/BrowserServices.h"
#include "html/browser/HtmlPageFile.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr const char* kCancelLink = "javascript:onCancel();";
constexpr const char* kHelpLink = "javascript:onHelp();";
constexpr int kWidth = 900;
constexpr int kHeight = 475;

}  // namespace

void K1Browser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // The old value is replaced even when the field is missing, so Checks() never returns rows
    // from an earlier post.
    const auto found = fields.find("checks");
    checks_ = found != fields.end() ? std::string(found->second) : std::string();
    if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow()))
        dialog->EndDialog(K1BrowserDlg::kImportResult);
}

K1BrowserDlg::K1BrowserDlg(const std::string& page, QWidget* parent) : CTaxBrowserDlg(parent)
{
    setObjectName(QStringLiteral("K1BrowserDlg"));
    m_bPrintButton = false;
    m_bCloseButton = false;
    Html::HtmlPageFile text;
    text.Append(page);
    text.InsertScriptResource(kPageScript);
    text.PrepareTemplate();
    m_strHtml = text.GetText();
}

// Must stay a K1Browser, because GetBrowser() casts to that type without a check.
CTaxBrowser* K1BrowserDlg::CreateBrowser() { return new K1Browser; }

bool K1BrowserDlg::OnInitDialog()
{
    m_strTitle = kTitle;
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    return CTaxBrowserDlg::OnInitDialog();
}

int K1BrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    if (address == kCancelLink) {
        OnCancel();
        return 1;
    }
    if (address == kHelpLink) {
        HtmlBrowser::BrowserServices().HandleHelpLink(kHelpTopic);
        return 1;
    }
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}
