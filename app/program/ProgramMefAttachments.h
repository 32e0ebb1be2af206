// The MeF attachment manager in the running program: the owner of the page
// button that opens it (the R::Attachments rows of
// app/pagerequests/PageButtons.cpp).
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"

class CTaxApp;
class CTaxView;

class ProgramMefAttachments final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramMefAttachments(CTaxApp& app) : app_(app) {}
    // The attachment manager over the open return; once it is closed the
    // interview goes on when a document is attached.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

private:
    CTaxApp& app_;
};
