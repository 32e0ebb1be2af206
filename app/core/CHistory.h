// One entry of the navigation history: what the user was shown (a form copy,
// an interview question, the client manager, a report) and where it came from.
#pragma once

#include <cstdint>
#include <string>

class CHistory {
public:
    // Entry kinds.
    static constexpr int kFormCopy = 1;
    static constexpr int kQuestion = 2;
    static constexpr int kClientManager = 16;
    static constexpr int kReport = 32;
    static constexpr int kFormCopyWithFlags = 64;

    CHistory() = default;
    CHistory(int kind, std::string title, std::string moduleName = {}, std::uint8_t reportId = 0)
        : kind_(kind), title_(std::move(title)), moduleName_(std::move(moduleName)), reportId_(reportId)
    {
    }

    int GetFlag() const { return kind_; }
    const std::string& GetTitle() const { return title_; }
    // The report a kind-32 entry records.
    std::uint8_t GetReportId() const { return reportId_; }
    // The module the entry was recorded in; also left in `out`.
    std::string& GetModuleName(std::string& out) const
    {
        out = moduleName_;
        return out;
    }

private:
    int kind_ = 0;
    std::string title_;
    std::string moduleName_;
    std::uint8_t reportId_ = 0;
};
