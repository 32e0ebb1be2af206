// The print center's flow: from a print command to the finished print job
// or PDF. The print center page, the print dialog set up for the chosen
// page, the choices kept, then the job of the page's kind; the open
// return's print through the print dialog alone. What it needs of the
// program comes through `ICenterFlowHost`.
#pragma once

#include <string>

#include "print/center/PrintCenterPages.h"
#include "print/center/PrintSettings.h"
#include "print/jobs/ClientPrintJobs.h"
#include "print/jobs/PrintJobs.h"

class CTaxModule;
class CTaxModuleManager;
class ITaxAppObject;
class QWidget;

namespace PrintCenter {

// What the flow asks of the program.
class ICenterFlowHost {
public:
    virtual ~ICenterFlowHost() = default;
    // Parent of the print center and the print dialog.
    virtual QWidget* DialogParent() = 0;
    // Where the user stands when the print center opens.
    virtual bool InClientManager() = 0;
    virtual bool InFormsView() = 0;
    // The open return's changes saved or given up; false when the user
    // cancels.
    virtual bool AskToSaveModifiedReturn() = 0;
    // SETTINGS AUTOSAVE, and whether the open return has a file of its own
    // (a name other than an untitled one): then File Save writes it without
    // asking.
    virtual bool AutoSaveOn() = 0;
    virtual bool ReturnHasFileName() = 0;
    virtual void SaveReturn() = 0;
    // A menu command, run once the print center has closed.
    virtual void PostCommand(int command) = 0;
    // A fresh return in place of the one the client manager's jobs opened,
    // with the client manager on screen again.
    virtual void NewReturn() = 0;
    // The copies of the return last printed.
    virtual int StoredCopies() = 0;
    // Where a job runs: its parent, the activity log, the return type
    // switch, what follows a print view.
    virtual PrintJobs::Environment JobEnvironment() = 0;
    // The practice's client returns of the jobs for several clients.
    virtual PrintJobs::IClientReturns& ClientReturns() = 0;
};

// The open return's roads: the print dialog, the print dialog set to PDF,
// the preview without a dialog.
enum class ReturnRoad { Print, Pdf, Preview };

// A print center page asked for: its page (0 the home page), the return
// type (`PrintReturnType`), the state of a state page, the kind of labels,
// the clients with estimated tax alone.
struct CenterRequest {
    int page = 0;
    int returnType = PrintReturnType::Ordinary;
    CTaxModule* stateModule = nullptr;
    int labelType = 0;
    bool estimateOnly = false;
};

class PrintCenterFlow {
public:
    PrintCenterFlow(ICenterFlowHost& host, CTaxModuleManager& modules, ITaxAppObject* appObject);

    // The print center on the request's page, then the print dialog and
    // the job it asks for, or its home page's command; 0 when refused (no
    // PrintClient right, the save question cancelled), else 1. An ordinary
    // print outside the client manager saves the return first: with
    // AutoSave on and a named return, as File Save does; else it asks.
    int Show(const CenterRequest& request);
    // That save; false when the user cancelled the question.
    bool SaveBeforeCenter();
    // The open return's federal and state returns by one road; false when
    // there is no federal return or the dialog was cancelled.
    bool PrintOpenReturn(ReturnRoad road);
    // The print dialog set up for the settings' kind; false when cancelled.
    bool ShowPrintDialog(PrintSettingsObject& settings, PrintJobOptions& options);
    // The print job of the settings' kind; false for a kind without one.
    bool RunJob(PrintSettingsObject& settings, PrintJobOptions& options);
    // The menu command of a home page selection; 0 when it has none.
    static int HomeSelectionCommand(const std::string& selection);

private:
    ICenterFlowHost& host_;
    CTaxModuleManager& modules_;
    ITaxAppObject* appObject_;
};

// The folder PDF output goes to, ending in '/': the preparer's PDF folder
// (Preferences > Directories), else "PDF" in the client data folder.
std::string PdfOutputFolder();

}  // namespace PrintCenter
