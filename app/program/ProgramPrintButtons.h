// The owner of the interview pages' print buttons (the rows of
// app/pagerequests/PageButtons.cpp with owner Printing): the audit
// agreements, the e-file forms, New York's amended and federal forms, the
// signature authorizations and the bank application, each a direct print
// command. The rows no command answers yet say so.
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"

class CTaxApp;
class CTaxView;

class ProgramPrintButtons final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramPrintButtons(CTaxApp& app) : app_(app) {}

    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

private:
    CTaxApp& app_;
};
