// The program's side of the practice's move between local and online
// storage and of the preparer's e-file wizard: the settings, folders,
// dialogs and stores the logic of prepdata/migration and prepdata/efilecheck
// asks for.
#pragma once

#include "app/core/RoleContext.h"
#include "foundation/constants/CommandIds.h"
#include "prepdata/efilecheck/PrepEFileCheck.h"
#include "prepdata/migration/PrepMigration.h"

class PrepSignInLoop;

namespace ProgramPracticeMigration {

// The client manager's practice migration (Ctrl+Alt+Shift+I).
inline constexpr unsigned short kPracticeMigrationCommand = ClientMgrCommand::PracticeMigration;

// A local practice has no session from its start: the move and the e-file
// wizard, which need the online service, say so when it cannot be reached
// instead of asking for an account that cannot sign in.
inline constexpr const char* kServiceUnreachable =
    "The Quorin online service cannot be reached. Please check your internet connection and try again.";
// True when the service answers; otherwise says kServiceUnreachable.
bool ServiceAnswersOrSay(const TaxApp::RoleContext& parts);

Tax::PrepMigrationHost MigrationHost(const TaxApp::RoleContext& parts);
Tax::PrepEFileCheckHost EFileCheckHost(const TaxApp::RoleContext& parts);

// At the preparer start-up: true when the owner moved the practice and this
// computer was switched (the program then restarts).
bool PracticeMoved(const TaxApp::RoleContext& parts);
// Installs PracticeMoved as the start's migration test; Uninstall undoes it.
void Install(const TaxApp::RoleContext& parts);
void Uninstall();

// Ctrl+Alt+Shift+I: the owner moves the practice between local and online
// storage (a local practice's owner signs in through `signIn` for the move);
// a finished move restarts the program.
void RunMigration(const TaxApp::RoleContext& parts, PrepSignInLoop& signIn);

// The interview's "IDC_PREPEFILEWIZARD" button.
void OnEFileWizardButton(const TaxApp::RoleContext& parts);

}  // namespace ProgramPracticeMigration
