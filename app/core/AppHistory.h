// The application's navigation history of the open return: what the return
// keeps of it, the places Go Back, Go Forward, Home and the bookmarks lead
// to, and the way back to the last place when a return is reopened.
#pragma once

#include <vector>

#include "app/core/CHistory.h"
#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

namespace platform::ui {
class CmdUI;
}

// Commands: Go Back, Back Out of the Interview, Go Forward, Home, Questions
// and Answers, History, Bookmarks.
class AppHistory final : public TaxApp::IHistoryRole, public platform::ui::CmdTarget {
public:
    explicit AppHistory(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), return_(context.openReturn), roles_(context.roles)
    {
    }

    // The home question: the interview's first step.
    static constexpr const char* kHomeScript = "IV_USInterview";
    static constexpr const char* kHomeQuestion = "Step1";

    bool LoadNavigationHistory() override;
    int LoadHistoryArray() override;
    void SaveNavigationHistory() override;
    void FreeNavigationHistory() override;
    const std::vector<stQuestion>& GetNavigationHistory() const override { return navigationHistory_; }
    void AddHistory(const CHistory& entry) override;
    const std::vector<CHistory>& GetHistory() const override { return history_; }
    int GetHistoryPosition() const override { return historyPosition_; }
    void RecordFormInHistory(const TaxApp::FormRequest& request) override;
    void SetHistoryForm(int index, const FormRec& formRec) override;
    bool MoveInHistory(bool forward) override;
    void ResumeLastPlace() override;
    void ReturnToInterview() override;
    void OpenFormsView() override;

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Go Back and Go Forward reopen the entry before or after the history
    // position; the bookmark dialog follows a bookmark in the interview.
    void OnGoBack();
    void OnBackOutOfInterview();
    void OnGoForward();
    // Home: the home question, unless it is on screen already. Questions
    // and Answers and History: back to the interview from another view
    // (History also has the views refreshed).
    void OnGoHome();
    void OnQuestionsAndAnswers();
    void OnViewHistory();
    // Enabling: Back while the position is not the first entry, Forward
    // while a later entry can be reached, History while there is any.
    void OnUpdateGoBack(platform::ui::CmdUI& ui);
    void OnUpdateGoForward(platform::ui::CmdUI& ui);
    void OnUpdateViewHistory(platform::ui::CmdUI& ui);
    void OnViewBookmarks();
    void RecordPlaceInHistory(const CHistory& entry);

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IProgram, TaxApp::IViewsRole> roles_;
    std::vector<stQuestion> navigationHistory_;
    // The places outside the interview (until the interview manager keeps
    // them all).
    std::vector<CHistory> history_;
    int historyPosition_ = -1;
};
