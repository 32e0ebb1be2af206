// The application's views: which one the main window shows and the one
// switch between them, the menus that go with them, and the operations the
// commands and views share (a question in the interview view, a form copy in
// the forms view, the client manager on a tab).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/View.h"

class CCalendarWnd;

// Commands: Forms (the forms view, or its explorer shown or hidden there).
class AppViews final : public TaxApp::IViewsRole, public platform::ui::CmdTarget {
public:
    explicit AppViews(const TaxApp::RoleContext& context);
    ~AppViews() override;

    void SwitchView(TaxApp::ViewKind kind) override;
    void SwitchView(const platform::ui::SingleDocTemplate::ViewFactory& makeView) override;
    bool IsViewActive(TaxApp::ViewKind kind) const override;
    platform::ui::View* GetActiveView() const override;
    std::vector<Tax::PracticeClient> GetSelectedClients() const override;
    bool ShowClientManager(bool noHistory, TaxApp::ClientManagerTab tab) override;
    void SetReturnMenu() override;
    bool GotoInterviewQuestion(const std::string& script, const std::string& question, int flags) override;
    void GotoMenuQuestion(const std::string& script, const std::string& question) override;
    void NavigateInterview(const stQuestion& request, int flags) override;
    platform::ui::View* InterviewViewForRequest() override;
    void ReviewFormFromForm(const stQuestion& request) override;
    bool OpenForm(const TaxApp::FormRequest& request) override;
    bool OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree) override;
    void RefreshFormsTree() override;
    void ReselectFederalForms(const std::vector<std::string>& formNames) override;
    void ShowTaxSummary(const std::string& stateAbbreviation) override;
    int ShowDonationImport() override;
    bool RunDonationAssistantAgain() override;
    CCalendarWnd& GetCalendar() override;

    // The views the program makes of a kind, for the document template and
    // the switch.
    platform::ui::SingleDocTemplate::ViewFactory ViewFactoryOf(TaxApp::ViewKind kind);
    // The client manager is not kept for reuse any more; the calendar goes
    // while the QApplication is still there.
    void ReleaseWindows();

    // --- menus ---

    // The menu and accelerator tables of the program folder's "menus"
    // folder; false (logged) when a file there is faulty or none is there.
    static bool LoadMenuResources();
    // Starts reading those tables on a thread of its own, before the
    // application is made; LoadMenuResources then registers what it read.
    static void ReadMenuResourcesAhead();
    // The main menu resource of a return of that type: by edition code 10,
    // then online storage, then the firmwide tier (edition code 6), else the
    // default column. 1040 for an unknown type.
    static int ReturnMenuId(int returnType, bool edition10, bool onlineStorage, bool firmwide);
    static constexpr int kClientManagerMenu = 919;
    static constexpr int kClientManagerMenuOnline = 1961;
    static constexpr int kClientManagerMenuEdition10 = 1614;
    static constexpr int kAcceleratorTable = 128;
    static int ClientManagerMenuId(bool edition10, bool onlineStorage);
    // Removes the developer commands from the Help popup (position 7 of a
    // return menu, 4 of a client manager menu).
    void RemoveDeveloperMenuItems(bool returnMenu);
    static const platform::ui::CommandId kDeveloperCommands[10];

    // --- small text operations of the commands ---

    // The value of `name` in "name=value&name=value" text (the name is found
    // case-sensitively, first occurrence); empty when the name is missing.
    // Also left in `out`.
    static std::string& GetQueryValue(std::string& out, const std::string& text, const std::string& name);
    // A hexadecimal digit's value in its low four bits ('a'..'f' give 42..47).
    static int HexDigitValue(char digit);

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    void OnForms();
    // Preparer > Document Manager: the client manager on its documents tab,
    // which holds the Document Manager window.
    void OnDocumentManager();
    // The 1099 import's next questions, which no menu item names: the
    // cost-basis import (business returns need its feature; the preparer
    // the right to import) and the next investment question.
    void OnImportCostBasisCommand();
    void OnImportInvestmentNextCommand();
    void SwitchViewTo(const platform::ui::SingleDocTemplate::ViewFactory& makeView, bool toClientManager,
                      bool toReport);

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    AppSettings& settings_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IHistoryRole, TaxApp::IOnlineRole, TaxApp::IProgram> roles_;
    // The client manager while another view shows.
    QPointer<platform::ui::View> cachedClientManager_;
    std::unique_ptr<CCalendarWnd> calendar_;
};
