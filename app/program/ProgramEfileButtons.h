// The owner of the filing pages' buttons (the rows of
// app/pagerequests/PageButtons.cpp with owner Efile): submit now or later,
// the EFIN and PTIN checks, the signature PINs, attachments, the alternate
// upload and the correction center, carried out by ProgramEfile.
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"

class CTaxApp;
class CTaxView;

class ProgramEfileButtons final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramEfileButtons(CTaxApp& app) : app_(app) {}

    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

private:
    CTaxApp& app_;
};
