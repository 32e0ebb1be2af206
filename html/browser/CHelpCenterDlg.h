// The answer center: a modeless browser dialog, at most one at a time, whose
// page asks questions ("question:"), opens help topics, goes to interview
// questions and opens the guides.
#pragma once

#include "html/browser/CTaxBrowserDlg.h"

class CHelpCenterDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit CHelpCenterDlg(QWidget* parent = nullptr);
    ~CHelpCenterDlg() override;

    // The creator's variable that holds the open answer center; cleared when
    // the window goes.
    void SetOpenPointer(CHelpCenterDlg** holder) { m_ppOpenDialog = holder; }

    // Opens the answer center modeless over `parent` at `address` (empty:
    // the program's page), or brings the open one to the front and goes to
    // `address` there. The dialog deletes itself when it is closed. Null when
    // it cannot be made.
    static CHelpCenterDlg* Open(QWidget* parent, const std::string& address = {});
    // As Open, for the answer search: a new window is first, and at least,
    // 1225 by 700, or the screen where that is smaller.
    static CHelpCenterDlg* OpenSearch(QWidget* parent, const std::string& address);
    static constexpr int kSearchWidth = 1225;
    static constexpr int kSearchHeight = 700;
    // The open answer center; null when none.
    static CHelpCenterDlg* Current() { return s_open; }

    int OnBeforeNavigate(const std::string& address, int frame) override;
    bool PreTranslateMessage(QEvent* event) override;
    virtual void OnCloseRequest();
    void OnClose() override;
    // Close and Escape end the answer center for good.
    void OnCancel() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // The guide dialog last opened from the page (for tests); its result
    // reaches the page as onGuideClosed(result).
    int LastGuideResult() const { return m_nLastGuideResult; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    static CHelpCenterDlg* OpenAt(QWidget* parent, const std::string& address, bool searchSize);
    void OpenGuide(const std::string& page);

    CHelpCenterDlg** m_ppOpenDialog = nullptr;
    int m_nLastGuideResult = -1;
    Html::HtmlPageFile m_page;
    static CHelpCenterDlg* s_open;
};
