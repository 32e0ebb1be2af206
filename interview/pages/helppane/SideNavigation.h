// The help pane's side navigation: the collapsible Help and Tools panels and
// the form-instructions link around the fragments the panels build.
#pragma once

#include <string>

class CTaxModuleManager;

class SideNavigation {
public:
    explicit SideNavigation(CTaxModuleManager* host) : host_(host) {}

    std::string BuildHtml(const std::string& help, const std::string& tools, const std::string& formInstructions,
                          int unused = 0) const;

private:
    [[maybe_unused]] CTaxModuleManager* host_;
};
