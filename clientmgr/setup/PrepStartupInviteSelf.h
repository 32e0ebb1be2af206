// The setup wizard's assignment of a preparer to the signed-in account of an
// online practice: the preparers not linked to any account yet are offered;
// "Add New Preparer" opens the preparer editor first.
#pragma once

#include <string>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

namespace Setup {

// What the assignment asks of the program.
class IInviteSelfHost {
public:
    virtual ~IInviteSelfHost() = default;
    virtual bool IsPrepOnline() = 0;
    // The session's preparer id; -1 when none (or no session).
    virtual int SessionPreparerId() = 0;
    // The preparer editor for a new preparer; the new id, -1 when none was saved.
    virtual int AddPreparer() = 0;
    // Links the session's account to the preparer; a refusal is shown.
    virtual bool InviteSelf(int preparerId) = 0;
};

class PrepStartupInviteSelf {
public:
    explicit PrepStartupInviteSelf(IInviteSelfHost& host) : host_(host) {}

    // The account still needs a preparer (online only).
    bool NeedsInvite();
    // "action", "needsInvite" and, while needed, the names and ids offered.
    void InitDataFrame(Html::DataFrameFields& out);
    // A "Preparer_ID" posted (0 or less: a new preparer first).
    void OnInvitePrep(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);

private:
    IInviteSelfHost& host_;
};

}  // namespace Setup
