// The data imports in the running program: the starter of the rows of the
// imports' list (ImportList.h) from their page buttons and commands, with
// the context their runs get (ProgramImportContext), and the donation
// import's sign-in dialog and the hosted 1099 import page's hand-back of
// documents.
#pragma once

#include <string>
#include <utility>

#include "app/program/ImportList.h"
#include "app/pagerequests/PageButtonOwner.h"
#include "imports/run/ImportRun.h"

class CTaxApp;
class CTaxView;

// What an import's run reaches of the running program: the open return,
// the main window and, when a page started the run, that page.
class ProgramImportContext final : public Imports::IImportContext {
public:
    // view: the page that asked; null for a menu command or a batch.
    ProgramImportContext(CTaxApp& app, CTaxView* view, std::string button)
        : app_(app), view_(view), button_(std::move(button))
    {
    }

    CTaxModuleManager& Modules() override;
    Tax::DynamicDataManager* ReturnStore() override;
    QWidget* Parent() override;
    int Say(const std::string& text, unsigned int style) override;
    const std::string& Button() const override { return button_; }
    void Modified() override;
    void ShowValues() override;
    void Continue() override;
    void AskAgain() override;
    void UpdateStates() override;
    void GoToQuestion(const char* script, const char* question) override;
    void GoToStart() override;
    const FormRec* QuestionForm() override;
    void ShowForm(const char* form, int copy) override;
    void RunCommand(int command) override;
    bool SignedInPreparer(int& firmId, int& preparerId) override;
    bool Quiet() const override;
    void SetQuiet(bool quiet) override;

    // The page that asked; null for a menu command or a batch.
    CTaxView* View() const { return view_; }

private:
    CTaxApp& app_;
    CTaxView* view_;
    std::string button_;
};

class ProgramImports final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    // The imports' list is complete (its buttons in the page buttons' table)
    // once the program has its imports.
    explicit ProgramImports(CTaxApp& app) : app_(app) { ImportList::Rows(); }

    // The row of the button started on that page; a button of no row says
    // it is not available yet.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;
    // The row of a menu command started on the interview view, if it is the
    // active view; false when no row has the command.
    bool RunCommand(int command);
    // Whether the menu item of a row's command stands on the open return.
    bool CommandEnabled(int command);
    // A row's import: without an open return it says one is needed; nothing
    // when its feature is switched off or the preparer lacks its right (each
    // says so); otherwise its run.
    void Start(const ImportList::ImportRow& row, CTaxView* view, const std::string& button);

    // Signs in to the donation service and imports; IDOK once something was
    // imported (the return is then marked modified), IDCANCEL when the user
    // closed the dialog.
    static int ShowDonationImport(CTaxApp& app);

    // The hosted page's documents into the open return. Only the brokerage
    // dialog's page can hand them over (its browser alone trusts the page).
    // Documents refused whole (unreadable, too large) are named to the user
    // and false comes back.
    static bool ImportOfxResponse(const std::string& response);
    static constexpr const char* kDocumentsRefused = "The 1099 documents from the import page were refused: ";

    // What an import without an open return says: the return it needs.
    static std::string NoReturnText(const char* title);

private:
    CTaxApp& app_;
};
