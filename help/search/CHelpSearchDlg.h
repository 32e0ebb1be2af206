// The help search: a phrase looked for in the topic names, and optionally
// the page text, of the help books of one help type or all of them.
#pragma once

#include <string>

#include "help/search/HelpSearch.h"
#include "platform/ui/Dialog.h"
#include "view/controls/CDIBitmap.h"

class CDIBButton;
class CSearchEdit;
class QComboBox;
class QListWidget;
class QRadioButton;

class CHelpSearchDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 535;
    static constexpr int kPhraseId = 1042;
    static constexpr int kResultsId = 1043;
    static constexpr int kHelpTypeId = 1294;
    static constexpr int kTopicsOnlyId = 1295;
    static constexpr int kAllContentId = 1113;
    static constexpr const char* kResourceUnavailable = "A required resource was unavailable.";

    CHelpSearchDlg(HelpSearch::IBookReader& reader, HelpSearch::SearchScope scope, QWidget* parent = nullptr);
    ~CHelpSearchDlg() override;

    // The remembered search, set before the dialog runs and read after it
    // whatever its result.
    void SetState(const HelpSearch::SearchState& state) { state_ = state; }
    const HelpSearch::SearchState& GetState() const { return state_; }
    // After IDOK: the chosen help address (BOOK/page).
    const std::string& GetResult() const { return result_; }

    // The Search button, Enter in the phrase and command 32882.
    void OnSearch();
    void OnOK() override;
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool MakeControls();
    void ShowResults();

    HelpSearch::IBookReader& reader_;
    HelpSearch::SearchScope scope_;
    HelpSearch::SearchState state_;
    std::string result_;
    CSearchEdit* phrase_ = nullptr;
    QListWidget* results_ = nullptr;
    QComboBox* helpType_ = nullptr;
    QRadioButton* topicsOnly_ = nullptr;
    QRadioButton* allContent_ = nullptr;
    CDIBButton* search_ = nullptr;
    CDIBButton* display_ = nullptr;
    CDIBButton* close_ = nullptr;
    CDIBitmap background_;
};
