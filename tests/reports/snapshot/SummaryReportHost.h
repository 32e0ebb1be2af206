// The tax summary's host in the tests: the return's modules, a fixed today,
// printing allowed and nothing printed, links and going back ignored.
#pragma once

#include <string>

#include "modules/host/CTaxModuleManager.h"
#include "reports/ui/ReportHost.h"

namespace SummaryTest {

class SummaryHost final : public Reports::IReportHost {
public:
    explicit SummaryHost(CTaxModuleManager& modules) : modules_(modules) {}
    CTaxModuleManager& Modules() override { return modules_; }
    void HandleLink(const std::string&) override {}
    bool MayPrint() override { return true; }
    void PrintPage(const std::string&, const std::string&, bool) override {}
    bool PrintFormCopy(const std::string&) override { return false; }
    std::string TodayText() override { return "03/07/2017"; }
    void GoBack() override {}
    void ReportShown(int, const std::string&) override {}

private:
    CTaxModuleManager& modules_;
};

}  // namespace SummaryTest
