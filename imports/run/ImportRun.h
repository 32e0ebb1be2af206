// One data import as the program's imports' list holds it
// (app/program/ImportList.cpp: a row is this contract, its menu command, its
// page buttons and what it needs), and what its run reaches of the running
// program. A new import is its own folder under imports/ with a class of
// this contract, plus one row in the list.
//
// An import writes every value into the return through the one import
// write routine, CalcModule::WriteImportedValue (modules/interface/
// ImportedValue.h), or through FormLocator's setters, which use it: never
// by marking fields itself (scripts/check-import-marks).
#pragma once

#include <string>

class CTaxModuleManager;
struct FormRec;
class QWidget;
namespace Tax {
class DynamicDataManager;
}

namespace Imports {

// What a run reaches of the running program; the program's imports give one
// to each run.
class IImportContext {
public:
    virtual ~IImportContext() = default;

    // The open return's module host.
    virtual CTaxModuleManager& Modules() = 0;
    // The open return's store (where an import keeps its usage record).
    virtual Tax::DynamicDataManager* ReturnStore() = 0;
    // The parent of the import's dialogs: the main window.
    virtual QWidget* Parent() = 0;
    // A message to the user (platform::MB_* style); the button pressed.
    virtual int Say(const std::string& text, unsigned int style) = 0;
    // The page button that started the run, as the row spells it; empty
    // when its menu command did.
    virtual const std::string& Button() const = 0;

    // The open return is modified.
    virtual void Modified() = 0;
    // The page that asked shows the imported values.
    virtual void ShowValues() = 0;
    // The page that asked goes on to its next question.
    virtual void Continue() = 0;
    // The page that asked shows its question again.
    virtual void AskAgain() = 0;
    // The windows follow the return's states (an import may add a state).
    virtual void UpdateStates() = 0;
    // The interview question a menu command leads to; a notice when the
    // scripts lack it.
    virtual void GoToQuestion(const char* script, const char* question) = 0;
    // The interview at the start of the return (after an import that
    // replaces what the return held).
    virtual void GoToStart() = 0;
    // The form copy the interview's question on screen is about; null when
    // no question shows.
    virtual const FormRec* QuestionForm() = 0;
    // The forms view at a federal form's copy: selected now when the forms
    // view shows, else opened there next.
    virtual void ShowForm(const char* form, int copy) = 0;
    // A program command run after the import (an assistant that goes on
    // with the imported data).
    virtual void RunCommand(int command) = 0;
    // The preparer signed in (online, or offline with kept ids): false in
    // the single edition and when nobody is.
    virtual bool SignedInPreparer(int& firmId, int& preparerId) = 0;
    // Prompts held back (a batch run): the state now, and set.
    virtual bool Quiet() const = 0;
    virtual void SetQuiet(bool quiet) = 0;
};

class IImport {
public:
    virtual ~IImport() = default;
    // The import as the user knows it ("The spreadsheet import"): what he
    // is told while it is missing, and the name of its page buttons' row.
    virtual const char* Title() const = 0;
    // Whether its menu item stands on the open return.
    virtual bool Enabled(IImportContext& /*context*/) const { return true; }
    // The import, from its page button or its menu command (Button()
    // empty). A cancelled file choice changes nothing.
    virtual void Run(IImportContext& context) = 0;
};

// The filter of the pickers of spreadsheet exports (stock sales, accounting
// records): text, CSV and spreadsheet files, or all files.
inline constexpr const char* kCommaDelimitedFilter =
    "Comma Delimited (*.txt,*.csv,*.xls)|*.txt;*.csv;*.xls;|All Files (*.*)|*.*;||";

// The picker of an import's file from `folder` (the user's home folder when
// empty); empty when cancelled.
std::string ChooseFile(const char* title, const char* filter, const char* extension, const std::string& folder = {});

}  // namespace Imports
