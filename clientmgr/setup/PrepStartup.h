// The setup wizard's program side: what the practice already holds (last
// year's practice and preparers imported), and for an online practice the
// link of the signed-in account to a preparer, made at once when exactly
// the practice owner's record is waiting for it.
#pragma once

#include "clientmgr/setup/PrepStartupInviteSelf.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

class PrepApiClient;

namespace Setup {

// The wizard's host adds the preparer security of an online practice.
class IPrepStartupHost : public IInviteSelfHost {
public:
    // The preparer's online security: active and a super administrator
    // (the practice's owner). False when it cannot be read.
    virtual bool IsActiveOwner(int preparerId) = 0;
    // The master preferences dialog on its client statuses, without the
    // practice and preparers tabs (the wizard's own steps).
    virtual void ShowMasterInfo() = 0;
};

class PrepStartup {
public:
    explicit PrepStartup(IPrepStartupHost& host) : host_(host), inviteSelf_(host) {}

    PrepStartupInviteSelf& InviteSelfPage() { return inviteSelf_; }
    // "importedOrg", "importedPrep", "needsInviteSelf". Online without a
    // preparer, the account is first linked to the owner's record.
    void InitDataFrame(Html::DataFrameFields& out);
    // "showMasterInfo": the preferences dialog, then "ShowMasterInfo";
    // another action answers nothing.
    void OnShowMasterInfo(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);

private:
    IPrepStartupHost& host_;
    PrepStartupInviteSelf inviteSelf_;
};

}  // namespace Setup
