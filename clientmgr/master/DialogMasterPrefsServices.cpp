#include "clientmgr/master/DialogMasterPrefsServices.h"

#include "clientmgr/master/PrepInfoBrowserDlg.h"

namespace MasterPrefs {

void DialogMasterPrefsServices::EditPreparer(int prepKey, const std::string& initialFrame)
{
    PrepInfoBrowserDlg dialog(*this, parent_);
    dialog.Editor().SetPrepKey(prepKey);
    dialog.Editor().SetInitialFrame(initialFrame);
    dialog.DoModal();
}

}  // namespace MasterPrefs
