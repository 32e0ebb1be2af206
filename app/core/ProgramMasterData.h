// The practice's master forms kept in step with the loaded modules: forms
// stored by another module version are rewritten in the current layout.
#pragma once

class CTaxModuleManager;

namespace Tax {
class MasterFormsMan;
}
namespace TaxApp {
class IAppReturn;
}

namespace ProgramMasterData {

// Brings the master forms of the current return type that `practice` holds
// up to the loaded federal module's version, through `practice` itself: a
// caller that holds the practice's master file open for writing passes that
// store, so no second store opens the same file. Nothing happens outside the
// preparer edition or when the practice keeps no master forms of the type;
// the open return's modified flag is kept. On the window thread.
void Refresh(TaxApp::IAppReturn& openReturn, CTaxModuleManager& host, Tax::MasterFormsMan& practice);

}  // namespace ProgramMasterData
