// The stock assistant's program side: one request of the assistant's page
// (the posted fields as a query text) runs one numbered step against the
// federal module's capital gain copies and answers the text of the page's
// hidden frame page. Nothing is kept between requests; every value lives in
// the return's form copies.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/refund/RefundChangeEvent.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;
class IFormManager;

namespace Tax {

// What a review asks of the program: open the capital gain question of the
// copy (0: the question of no copy). The program's answer moves the
// interview there; tests record the call.
class IStockReview {
public:
    virtual ~IStockReview() = default;
    virtual void ReviewCapitalGain(std::uint16_t copyNumber) = 0;
};

class StockAssistant {
public:
    // The page's action codes.
    enum Step : int {
        NoAction = 0,
        LoadStocks = 1,
        CreateStock = 2,
        ModifyStock = 3,
        ReviewStock = 4,
        CloseStocks = 5,
        DeleteStock = 6,
        UpdateAllOwners = 7,
        UpdateAllCategories = 8,
        UpdateSelectedOwners = 9,
        UpdateSelectedCategories = 10,
        UpdateAdjustmentCodes = 11,
    };

    // Reads the step, writes the head (not for step 11), runs the step and
    // records one refund change of kind Stock Assistant.
    StockAssistant(CTaxModuleManager& host, std::string request, IStockReview* review = nullptr);
    StockAssistant(const StockAssistant&) = delete;
    StockAssistant& operator=(const StockAssistant&) = delete;

    // The frame page's text so far (without the closing "</form>").
    const std::string& GetText() const { return text_; }
    int GetStep() const { return step_; }

    // The value of the first occurrence of `key` (ending in "=") in the
    // request, up to the next '&', URL-decoded; empty when absent or when
    // its escapes are broken.
    static std::string GetParam(std::string_view request, std::string_view key);
    // A number value: leading digits (after blanks and a sign), 0 when none;
    // held to the range of int.
    static long long GetNumber(std::string_view request, std::string_view key);
    // A posted amount rounded to whole dollars, halves away from zero, in cents.
    static std::int64_t RoundedCents(const std::string& text);

    // The posted owner letter as the assistant's owner text.
    static std::string ParseNewStock(std::string_view request);

private:
    void RunStep();
    void DoLoadStocks();
    void DoCreateStock();
    void DoModifyStock(bool newRow);
    void DoReviewStock();
    void SavePendingRow();
    void DoDeleteStock();
    void DeleteAllStocks();
    void DeleteSelectedStocks(long long count);
    // Deletes the listed copies (0: none), naming the change after the
    // copy deleted last when `nameLast`.
    void DeleteCopies(const std::vector<std::uint16_t>& numbers, bool nameLast);
    void UpdateOwners(bool all);
    void UpdateCategories(bool all);
    void DoUpdateAdjustmentCodes();
    std::string AdjustmentCodeList(std::uint16_t copyNumber, const std::string& category);
    void AddCapitalGainCopy(const std::string& owner);
    void WriteTotalsBlock();
    void SetChange(const RefundChangeEvent& event);
    std::string CopyTitle(ICalcForm* copy);

    CTaxModuleManager& host_;
    std::string request_;
    IStockReview* review_;
    int step_ = 0;
    std::string text_;
    CTaxModule* federal_ = nullptr;
    IFormManager* forms_ = nullptr;
    std::uint16_t formId_ = 0;
    // The one refund change this request records: the most telling one.
    std::optional<RefundChangeEvent> change_;
};

}  // namespace Tax
