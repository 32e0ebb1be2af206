// The frame page's pieces that the built 1040 modules cannot show: the head
// of the business returns and of a joint return, a business row's hidden
// owner, a row without its description, and the totals' word.
#include "assistants/stock/StockPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StockPages, TheHeadTellsThePageTheReturnsKind)
{
    EXPECT_EQ(StockPages::Head({true, false, false, false}),
              "<script type=\"text/javascript\">\n  parent.bPart = true;\n  parent.bScorp = false;\n"
              "  parent.bCcorp = false;\n</script>\n<form id=\"StockForm\" METHOD=\"POST\">\n");
    // The joint line begins with one blank, the others with two.
    EXPECT_EQ(StockPages::Head({false, false, false, true}),
              "<script type=\"text/javascript\">\n  parent.bPart = false;\n  parent.bScorp = false;\n"
              "  parent.bCcorp = false;\n parent.isJoint = true;\n</script>\n<form id=\"StockForm\" METHOD=\"POST\">\n");
}

TEST(StockPages, ABusinessRowsOwnerIsHiddenAndTakesNoTabStop)
{
    StockPages::Row first;
    first.copy = 4;
    first.description = "Acme";
    first.hasOwner = true;
    first.owner = "Spouse";
    StockPages::Row second;
    second.copy = 9;
    int lastTab = 0;
    const std::string rows = StockPages::Rows({first, second}, true, "QUORIN", lastTab);
    // The hidden cell repeats the tab index of the cell before it: the
    // description's in the first row, the previous row's selection box in
    // a row without a description.
    EXPECT_NE(rows.find("<li class=\"table-cell ownerCell\" style=\"display:none;\"><div class=\"visible-xs "
                        "pseudo-label\">Owner</div><a href=\"#\" id=\"o1\" onclick=\"javascript:parent.stocks."
                        "showOwner(this);return false;\" name=\"owner\" class=\"pseudo-input\" tabindex=\"102\">"
                        "Joint</a></li>"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("id=\"o2\" onclick=\"javascript:parent.stocks.showOwner(this);return false;\" name=\"owner\" "
                        "class=\"pseudo-input\" tabindex=\"108\">Joint</a>"),
              std::string::npos)
        << rows;
    EXPECT_EQ(rows.find("Spouse"), std::string::npos) << "a business row never shows an owner of its own";
    // First row: description 102, additional information 104, review 106,
    // selection 108; the second row, without a description, repeats 108 in
    // its hidden owner and goes on with 110 to 114.
    EXPECT_NE(rows.find("id=\"x2\" title=\"Select row\" onclick=\"javascript:parent.stocks.selectStock('2');\" "
                        "tabindex=\"114\""),
              std::string::npos)
        << rows;
    EXPECT_EQ(lastTab, 114);
}

TEST(StockPages, TheTotalsWordIsSingularForOneTransactionOnly)
{
    EXPECT_EQ(StockPages::TotalsLine({1250000, 1400000, 0, 150000, 3}),
              "parent.stocks.updateTotals('12,500', '14,000', '0', '1,500', '3 Transactions');");
    EXPECT_EQ(StockPages::TotalsLine({0, 0, 0, 0, 1}), "parent.stocks.updateTotals('0', '0', '0', '0', '1 Transaction');");
    EXPECT_EQ(StockPages::TotalsLine({0, 0, 0, -99, 0}),
              "parent.stocks.updateTotals('0', '0', '0', '0', '0 Transactions');")
        << "cents are cut, never shown";
}

TEST(StockPages, AnEmptyProceedsCellAndAChangedCategoryAsTheScriptSeesThem)
{
    StockPages::Row row;
    row.copy = 1;
    row.proceeds = 0;
    int lastTab = 0;
    const std::string rows = StockPages::Rows({row}, false, "QUORIN", lastTab);
    EXPECT_NE(rows.find("<input autocomplete = \"off\" class=\"stockProceeds form-control\""), std::string::npos) << rows;
    EXPECT_NE(rows.find("stocks.onNumericChanged(this);parent.stocks.saveStock(true);"), std::string::npos);

    StockPages::RowUpdate update;
    update.row = 3;
    update.copy = 7;
    update.holdingPeriod = "LT";
    update.changedCategory = "D');alert(1);//";
    const std::string block = StockPages::RowUpdateBlock(update);
    // The module's text is a script string: its quote cannot end it.
    EXPECT_NE(block.find(" parent.stocks.updateReportCat(7, \"D\\u0027);alert(1);//\");"), std::string::npos) << block;
    EXPECT_EQ(block.find("updateGain"), std::string::npos) << "no gain field, no gain line";
}

}  // namespace
