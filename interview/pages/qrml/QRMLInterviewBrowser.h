// The browser the interview view shows its questions in. It loads the fixed
// shell page once; each question page is written by the page model under
// the data-frame name, which the shell's hidden frame "iviframe" loads
// first and the shell's script reads for each later question, copying the
// question into the visible page. The
// page's calls go to the page model the owner hands over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/QRMLInterview.h"

class QRMLInterviewBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    // The control id of the main view's interview window.
    static constexpr int kControlId = 373;

    QRMLInterviewBrowser();
    ~QRMLInterviewBrowser() override;

    // The page model the page's calls reach; null: only the bookmark calls
    // answer (through `bookmarks`), the others do nothing.
    void SetPageModel(QRMLInterview* model) { model_ = model; }
    QRMLInterview* PageModel() const { return model_; }

    bool IsShellLoaded() const { return shellLoaded_; }
    void SetShellLoaded(bool loaded) { shellLoaded_ = loaded; }
    // Writes the shell page with its style sheets and shows it.
    void LoadShellPage();
    // A fresh data-frame name: eight random letters and ".html", no live
    // page file's.
    void MakeDataFramePath(int seed);
    const std::string& GetDataFramePath() const { return dataFrame_; }
    // Reloads the shell's frame of that name (the page written anew).
    void ReloadFrame(const std::string& frame);
    // Shows a question page, as written for the frame, in the loaded shell
    // without loading it into the frame: the shell has the page's scripts
    // already, so neither they nor a document are made again, and the page
    // comes with the call instead of being asked for.
    void ShowQuestionPage(const std::string& writtenPage);
    // The date picked in the popup calendar: the focused date field's entry.
    void SetFocusedDate(const std::string& date);
    int ValidateFocusedField();
    // Tells the page the details popup of a field closed.
    void DetailsClosed(const std::string& elementId, bool hasDetails);
    // The field menu last asked for (what fieldMenuRequested shows).
    const FieldMenuState& LastFieldMenu() const { return lastMenu_; }
    // Focuses the page's first (1) or last (2) control or link; links count
    // as controls, copy-deletion boxes as links.
    void FocusPageEdge(int mode);
    // Puts the fields' values and the dynamic lists back into the page after
    // values changed outside it.
    void RefreshPageValues();
    // Puts in what the page could not show as it was built (the lists'
    // choices) once it has loaded. The script may run after keys the user
    // typed ahead into the loaded page: a control the user changed keeps it.
    void RefreshLoadedPageValues();
    // The number of question pages the shell has shown since it loaded.
    int PagesLoaded() const { return pagesLoaded_; }
    // The next page is shown after a jump (not Continue or Back): it opens
    // at its top, not where the previous page was scrolled. Cleared once
    // that page has loaded.
    void SetAfterJump(bool afterJump) { afterJump_ = afterJump; }
    bool IsAfterJump() const { return afterJump_; }

    // The interview debug switch (the shell's debug displays).
    static void SetDebugMode(bool on);

    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    void ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element) override;
    bool IsEditFocused() override;
    void OnPageScrolled() override;
    // Enter in a field goes to the page's next field, after the last one to
    // Continue; never to a link or to Back, where the next Enter would leave
    // the page.
    void EnterInField(QObject* target) override;
    // Every field of the page: a check box, an option and a list too.
    bool TakesEnter() override;

    void CTB_SetModified() override;
    std::string CTB_OnFocus(const std::string& field) override;
    void CTB_OnCheckboxClicked(const std::string& field, bool checked) override;
    bool CTB_OnDetailsClicked(const std::string& field) override;
    std::string CTB_ValidateFieldValue(const std::string& field, const std::string& value) override;
    std::string CTB_ValidateKeyPress(const std::string& field, const std::string& key, const std::string& text,
                                     int maxLength, const std::string& mask, int start, int end) override;
    void CTB_ValidateCombo(const std::string& field, int index) override;
    void CTB_OnCLClicked(const std::string& text) override;
    std::string CTB_GetAppName() override;
    void CTB_HideCalendar() override;
    void CTB_ShowCalendar(const std::string& field) override;
    void CTB_DeleteForms(std::uint16_t formId, const std::string& copies) override;
    bool CTB_IsInterview() override;
    bool CTB_IsStockAssistant() override;
    bool CTB_DITest(const std::string& text) override;
    bool CTB_IsValid() override;
    std::string CTB_ShowBookmark() override;
    std::string CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                      const std::string& action) override;
    bool CTB_IsIVDebugMode() override;
    void CTB_OnIframeLoaded() override;
    void CTB_OnContinueBtn() override;
    void CTB_OnBackBtn() override;
    void CTB_OnButtonClicked(const std::string& name, const std::string& id) override;

signals:
    // A field's context menu is asked for at a screen point.
    void fieldMenuRequested(const QPoint& screenPoint);
    // The shell copied a question page out of its frame.
    void questionPageLoaded();
    // The page scrolled: what stands beside its focused field moves with it.
    void pageScrolled();

private:
    void WriteStyleSheets();

    QRMLInterview* model_ = nullptr;
    bool shellLoaded_ = false;
    bool interview_ = false;
    bool pageModified_ = false;
    bool afterJump_ = false;
    int pagesLoaded_ = 0;
    std::string dataFrame_;
    Html::HtmlPageFile shellPage_;
    std::vector<std::unique_ptr<Html::HtmlPageFile>> styleSheets_;
    FieldMenuState lastMenu_;
};
