// The frame of an HTML dialog around its browser: the first page (an address,
// a document or image file, or an HTML text), the title, the Print and Close
// buttons under the page, the image viewer's zoom buttons, the "Don't Show
// Again" check box, the minimum size, the edit commands, and the hooks through
// which the browser reports finished pages and navigation requests.
#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "html/browser/CBaseBrowserDlg.h"
#include "html/browser/DialogLinks.h"
#include "html/browser/HtmlPageFile.h"

class CDIBButton;
class QCheckBox;

class CTaxBrowserDlg : public CBaseBrowserDlg {
    Q_OBJECT

public:
    // Control ids and commands of the frame.
    static constexpr int kBrowserControlId = 371;
    static constexpr int kDontShowAgainId = 1744;
    static constexpr unsigned kZoomInCommand = 314;
    static constexpr unsigned kZoomOutCommand = 315;
    static constexpr unsigned kEditCut = 57635;
    static constexpr unsigned kEditCopy = 57634;
    static constexpr unsigned kEditPaste = 57637;

    explicit CTaxBrowserDlg(QWidget* parent = nullptr);
    ~CTaxBrowserDlg() override;

    // A page's link to an interview question ("QNADIALOG:<script>_<question>"):
    // the program shows the question in a dialog of its own over this one
    // (a classic page); none installed, the link is left to the dialog.
    using QuestionLinkHandler = std::function<void(CTaxBrowserDlg& over, const std::string& link)>;
    static void SetQuestionLinkHandler(QuestionLinkHandler handler);
    static bool IsQuestionLink(const std::string& address);

    // Options, set between construction and DoModal or Create.
    std::string m_strUrl;
    std::string m_strDocumentPath;
    std::string m_strHtml;
    std::string m_strTitle;
    int m_bWebPage = 0;
    bool m_bMargins = true;
    bool m_bPrintButton = true;
    bool m_bCloseButton = true;
    bool m_bResizable = true;
    int m_bAttachmentManager = 0;
    int m_bImageManager = 0;
    int m_bFocusBrowser = 0;
    int m_bInterviewSize = 0;
    int m_bKeepDefaultSize = 0;
    int m_nDontShowAgain = 0;
    int m_bShowDontShowAgain = 0;
    int m_bNoPrintOnEnter = 0;
    // Grows the dialog, within the screen, to the size of each page it loads.
    int m_bFitToPage = 0;

    QWidget* GetBrowserWnd();
    // Minimum tracking size (height first); before the dialog is made.
    void SetMinTrackSize(int minHeight, int minWidth);

    // The image viewer: natural size, or fitted to the browser's width.
    void ShowImage(bool reset);
    void ShowImageFitted(bool reset);

    // State of the frame, for the program and its tests.
    bool ZoomInEnabled() const { return m_bZoomInEnabled != 0; }
    bool ImageFitted() const { return m_bImageFitted != 0; }
    CDIBButton* PrintButton() const { return m_btnPrint; }
    CDIBButton* CloseButton() const { return m_btnClose; }
    CDIBButton* ZoomInButton() const { return m_btnZoomIn; }
    CDIBButton* ZoomOutButton() const { return m_btnZoomOut; }
    QCheckBox* DontShowAgainBox() const { return m_chkDontShowAgain; }

    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // Hooks of the browser's messages and the frame's commands.
    virtual void OnHelp();
    virtual int OnDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Nonzero cancels the navigation.
    virtual int OnBeforeNavigate(const std::string& address, int frame);
    virtual void OnShowCalendar();

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The dialog grown by what its page lacks to show without scrolling.
    void FitToPage();
    // Reads the check box into m_nDontShowAgain.
    void DoDataExchange();
    // The sample page of an onShowSample link, in this dialog's browser.
    void ShowSamplePage(const std::string& address);
    // Hands a target to the desktop when it is a web address or one of the
    // program's own documents; anything else is refused with a log line.
    static bool OpenOnDesktop(const std::string& target);

    int m_bZoomInEnabled = 0;
    int m_bImagePending = 0;
    int m_bImageFitted = 0;
    bool m_bMinSizeGiven = false;
    int m_nMinHeight = -1;
    int m_nMinWidth = -1;
    QRect m_rcLearnMore;

private:
    void OnZoomIn();
    void OnZoomOut();
    platform::ui::LRESULT OnBrowserDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnBrowserBeforeNavigate(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnPostedNavigate(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    void LayoutChildren();
    bool DocumentIsImage() const;
    void LoadImagePage(bool fitted, bool reset);

    QCheckBox* m_chkDontShowAgain = nullptr;
    CDIBButton* m_btnClose = nullptr;
    CDIBButton* m_btnZoomIn = nullptr;
    CDIBButton* m_btnZoomOut = nullptr;
    CDIBButton* m_btnPrint = nullptr;
    QRect m_browserRect;
    // The image file shown by the viewer, served to its page by name.
    std::unique_ptr<Html::HtmlPageFile> m_imageFile;
};
