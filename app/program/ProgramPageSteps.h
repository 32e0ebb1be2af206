// The owner of the page buttons that run the page's own steps (the rows of
// app/pagerequests/PageButtons.cpp with owner PageSteps): each press carries
// the row's steps out over the main view that asked and the application.
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"

class CTaxApp;
class CTaxView;

class ProgramPageSteps final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramPageSteps(CTaxApp& app) : app_(app) {}

    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

    // The question on screen printed with today's date in its footer (a
    // page button's and a page link's step alike).
    static void PrintQuestion(CTaxView& view);

private:
    CTaxApp& app_;
};
