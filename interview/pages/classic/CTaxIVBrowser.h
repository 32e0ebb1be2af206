// The browser of classic interview pages (the HTML dialogs' pages, the tax
// summary, the correction assistant): pages whose inputs are bound to
// fields of a form copy by field references. It builds the page
// (BuildPageHtml), puts the display values in once it has loaded, answers
// the page's window.external calls through its ClassicPage, and tells its
// parent what changed: 0x811 (field changed, a FieldChangeNotice sent),
// 0x812 (field focused), 0x818 (a question to open, sent), 0x843 (continue,
// posted), 0x84D (copies deleted, posted).
#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/validation/FieldValidation.h"
#include "html/browser/CTaxBrowser.h"
#include "interview/pages/classic/ClassicPage.h"
#include "interview/pages/classic/PageResourceIds.h"
#include "interview/pages/qrml/InterviewPageHost.h"

class CTaxModule;
struct stQuestion;
class CTaxModuleManager;
class InterviewManager;

class CTaxIVBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    // The resource of the classic pages' own script.
    static constexpr int kPageScriptResource = Classic::PageIds::kPageScript;

    // `entry`: what storing an entry asks of the program; null: nothing.
    CTaxIVBrowser(CTaxModuleManager& host, InterviewManager* interview, Forms::IEntryServices* entry = nullptr);
    // A browser over the program's interview and entry services (none
    // installed: a page that stores entries without telling anyone).
    explicit CTaxIVBrowser(CTaxModuleManager& host);
    // What the program's classic pages use; installed once at start-up.
    static void SetProgramServices(InterviewManager* interview, Forms::IEntryServices* entry);
    ~CTaxIVBrowser() override;

    Classic::ClassicPage& ClassicPageModel() { return page_; }

    // The page for the form copy around the expanded page body; the page's
    // field reference becomes `formRec` and the display values wait for the
    // page to load. The classic page script goes in before the head.
    std::string BuildPageHtml(std::string_view body, const FormRec& formRec, const Classic::PageQuestion* question,
                              const Classic::PageSettings& settings);
    // The page of a module's question over one copy: the question's text
    // expanded for that copy (wrapped by `frame` when given), then built as
    // above; the dialog-page flag decides the page's own buttons.
    std::string BuildQuestionPage(CTaxModule& module, const stQuestion& question, const FormRec& formRec,
                                  bool dialogPage, const std::function<std::string(std::string)>& frame = {});
    // Builds the page and shows it.
    void LoadClassicPage(std::string_view body, const FormRec& formRec, const Classic::PageQuestion* question,
                         const Classic::PageSettings& settings);

    // The dynamic lists brought in step with their fields.
    void RefreshDynamicLists();
    // The first (1) or last (2) element focused; false without a page.
    bool FocusPageEdge(int which);
    // The active element's rectangle in the browser (empty without one).
    QRect GetActiveElementRect() const;
    // The rectangle of the page's element of that id in the browser's client
    // area, scrolling taken off; handed to `done` once the page answered
    // (empty for no such element or no page).
    void GetElementRect(const std::string& elementId, std::function<void(const QRect&)> done);
    // The page scrolled back to its top.
    void ScrollToTop();
    // The field menu last shown (or refused).
    const Classic::ClassicMenuState& LastFieldMenu() const { return lastMenu_; }

    void OnPageLoaded() override;
    void OnPostForm(HtmlBrowser::PostedFields fields) override;
    void ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element) override;
    bool IsEditFocused() override;
    void OnFieldValue(const std::string& value) override;

    void CTB_SetModified() override;
    std::string CTB_OnFocus(const std::string& field) override;
    void CTB_OnCheckboxClicked(const std::string& field, bool checked) override;
    bool CTB_FieldHasDetails(const std::string& field) override;
    bool CTB_FieldFromVellumgate(const std::string& field) override;
    std::string CTB_ValidateFieldValue(const std::string& field, const std::string& value) override;
    std::string CTB_ValidateKeyPress(const std::string& field, const std::string& key, const std::string& text,
                                     int maxLength, const std::string& mask, int start, int end) override;
    void CTB_ValidateCombo(const std::string& field, int index) override;
    void CTB_OnCLClicked(const std::string& text) override;
    std::string CTB_GetAppName() override;
    void CTB_HideCalendar() override;
    void CTB_ShowCalendar(const std::string& field) override;
    std::string CTB_GetDropdownLong(const std::string& field) override;
    bool CTB_IsInterview() override;
    bool CTB_IsStockAssistant() override;
    bool CTB_DITest(const std::string& reference) override;
    void CTB_DeleteForms(std::uint16_t formId, const std::string& copies) override;
    bool CTB_IsValid() override;
    std::string CTB_ShowBookmark() override;
    std::string CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                      const std::string& action) override;
    void CTB_OnButtonClicked(const std::string& name, const std::string& id) override;

signals:
    // A page entry changed a field or the text of its input.
    void fieldChanged(int formId, int fieldId);
    // A collapsible-list link asks the interview to continue.
    void continueRequested();
    // A page button asks for a question of a script on the page's copy.
    void questionRequested(const QString& script, const QString& question);
    // Copies listed on the page went.
    void copiesDeleted();
    // The page's values were put in after it loaded.
    void valuesApplied();

private:
    // What the page asks of its parent, answered by the browser.
    class PageHost;
    friend class PageHost;
    void TellFieldChanged(const FieldChangeNotice& notice, int wParam);
    void DeleteCopies(const std::vector<FormRec>& copies);

    CTaxModuleManager& host_;
    Forms::IEntryServices* entry_;
    Classic::ClassicPage page_;
    std::unique_ptr<PageHost> pageHost_;
    Classic::ClassicMenuState lastMenu_;
};
