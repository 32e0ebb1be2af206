#include "app/core/ProgramMasterData.h"

#include "app/core/RoleContext.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/ui/Document.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsMan.h"

namespace ProgramMasterData {

void Refresh(TaxApp::IAppReturn& openReturn, CTaxModuleManager& host, Tax::MasterFormsMan& practice)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    if (product == nullptr || !product->isPreparer()) return;
    Tax::MasterFormStoreAdapter store(practice);
    // A practice that keeps no master forms of the type has none to bring
    // up to date.
    MasterBytes data;
    MasterBytes map;
    if (!store.ReadModuleData(product->getReturnType(), data, map)) return;
    // The refresh puts each master form through copy 1 of its form and puts
    // the return's own copy back: the open return is not changed by it.
    platform::ui::Document* document = openReturn.GetActiveDocument();
    const bool modified = document != nullptr && document->IsModified();
    MasterForms(host).Update(store);
    if (document != nullptr && !modified) openReturn.SetModified(false);
}

}  // namespace ProgramMasterData
