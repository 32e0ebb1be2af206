// Mailing labels: the cells a run of labels takes on each stock, the label
// texts of clients, and the labels drawn on the port's fake printer, whose
// pages are a PDF in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/constants/GlobalConstants.h"
#include "print/center/PrintSettings.h"
#include "print/jobs/PrintLabels.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PdfTools.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Tax::LabelStocks;
using PrintCenter::PracticeClientRecord;
using PrintJobs::LabelCell;
using Texts = std::vector<std::string>;

// Texts "Label 1" to "Label n". The number shows which text landed in which cell; a count of 0
// gives an empty list.
Texts Numbered(int count)
{
    Texts texts;
    for (int i = 1; i <= count; ++i)
        texts.push_back("Label " + std::to_string(i));
    return texts;
}

// The arguments after the stock are first row, first column and copies. This stock is three
// across, so from row 3, column 2 two labels finish the row and the third wraps to row 4, column
// 1.
TEST(LabelCells, FromRowThreeColumnTwoFiveLabelsFillTheRestOfTheSheetInOrder)
{
    const std::vector<LabelCell> cells = PrintJobs::LayOutLabels(Numbered(5), LabelStocks[0], 3, 2, 1);
    EXPECT_EQ(cells, (std::vector<LabelCell>{{0, 3, 2, "Label 1"},
                                             {0, 3, 3, "Label 2"},
                                             {0, 4, 1, "Label 3"},
                                             {0, 4, 2, "Label 4"},
                                             {0, 4, 3, "Label 5"}}));
}

// Fills several sheets with two copies of each text, then a continuous stock. Pages count from 0,
// rows and columns from 1.
TEST(LabelCells, CopiesFollowEachOtherAndLaterSheetsStartAtTheirFirstCell)
{
    const std::vector<LabelCell> cells = PrintJobs::LayOutLabels(Numbered(31), LabelStocks[0], 1, 1, 2);
    ASSERT_EQ(cells.size(), 62u);
    EXPECT_EQ(cells[1], (LabelCell{0, 1, 2, "Label 1"}));
    EXPECT_EQ(cells[29].page, 0);
    // A sheet of this stock holds 30 cells, so index 30 opens the second one. With two copies per
    // text, 30 / 2 = 15 texts are done and "Label 16" comes next.
    EXPECT_EQ(cells[30], (LabelCell{1, 1, 1, "Label 16"}));
    EXPECT_EQ(cells[60], (LabelCell{2, 1, 1, "Label 31"}));
    EXPECT_EQ(cells[61], (LabelCell{2, 1, 2, "Label 31"}));
    EXPECT_TRUE(PrintJobs::LayOutLabels({}, LabelStocks[0], 1, 1, 1).empty());
    // A continuous stock three across: one row a page.
    const std::vector<LabelCell> rows = PrintJobs::LayOutLabels(Numbered(4), LabelStocks[3], 1, 2, 1);
    EXPECT_EQ(rows, (std::vector<LabelCell>{
                        {0, 1, 2, "Label 1"}, {0, 1, 3, "Label 2"}, {1, 1, 1, "Label 3"}, {1, 1, 2, "Label 4"}}));
    EXPECT_EQ(PrintJobs::ContinuousPageSize(LabelStocks[3]), std::make_pair(264, 32));
}

// A sample client whose city, state and zip fields are left empty. The last label line therefore
// has to come from address2, "Austin TX 78701".
PracticeClientRecord Individual(int status)
{
    PracticeClientRecord client;
    client.clientId = 7;
    client.returnType = 1;
    client.filingStatus = status;
    client.firstName = "John";
    client.lastName = "Smith";
    client.spouseFirstName = "Mary";
    client.spouseLastName = "Smith";
    client.address1 = "1 Main St";
    client.address2 = "Austin TX 78701";
    return client;
}

TEST(ClientLabels, NamesFollowTheJointFormatAndTheLastLineTheAddress)
{
    // Status 1 ignores the format. For status 2, format 0 writes "Mr. and Mrs.", 1 the taxpayer
    // alone and 2 both first names with the shared last name.
    const struct {
        const char* name;
        PracticeClientRecord client;
        int format;
        const char* text;
    } cases[] = {
        {"single", Individual(1), 0, "John Smith\r\n1 Main St\r\nAustin, TX 78701"},
        {"joint as Mr. and Mrs.", Individual(2), 0, "Mr. and Mrs. John Smith\r\n1 Main St\r\nAustin, TX 78701"},
        {"joint as taxpayer", Individual(2), 1, "John Smith\r\n1 Main St\r\nAustin, TX 78701"},
        {"joint both names", Individual(2), 2, "John & Mary Smith\r\n1 Main St\r\nAustin, TX 78701"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintJobs::ClientLabelText(c.client, c.format), c.text) << c.name;

    // With no separate city, a comma is put in at the first blank of address2: "Springfield IL
    // 62704" becomes "Springfield, IL 62704".
    PracticeClientRecord city = Individual(1);
    city.address2 = "Springfield IL 62704";
    EXPECT_EQ(PrintJobs::ClientLabelText(city, 0), "John Smith\r\n1 Main St\r\nSpringfield, IL 62704");
    city.address2 = "Austin";
    EXPECT_EQ(PrintJobs::ClientLabelText(city, 0), "John Smith\r\n1 Main St\r\nAustin") << "no blank: no comma";
    city.address2 = "New York NY";
    EXPECT_EQ(PrintJobs::ClientLabelText(city, 0), "John Smith\r\n1 Main St\r\nNew, York NY");
    // A filled city takes precedence: address2 still holds the Austin line, but it does not
    // appear. The foreign parts are joined with commas.
    PracticeClientRecord abroad = Individual(1);
    abroad.city = "Toronto";
    abroad.foreignProvince = "ON";
    abroad.foreignZip = "M5V 2T6";
    abroad.foreignCountry = "Canada";
    EXPECT_EQ(PrintJobs::ClientLabelText(abroad, 0), "John Smith\r\n1 Main St\r\nToronto, ON, M5V 2T6, Canada");

    // For this return type the display name heads the label and the person moves to an "Att:"
    // line. City, state and zip come from their own fields.
    PracticeClientRecord company;
    company.returnType = 2;
    company.displayName = "Acme Corp";
    company.firstName = "Jane";
    company.middleInitial = "Q";
    company.lastName = "Doe";
    company.address1 = "9 Mill Rd";
    company.city = "Reno";
    company.state = "NV";
    company.zip = "89501";
    EXPECT_EQ(PrintJobs::ClientLabelText(company, 0), "Acme Corp\r\nAtt: Jane Q Doe\r\n9 Mill Rd\r\nReno, NV 89501");
}

// Looks clients up by id for one label type and takes a typed address for the two others.
TEST(ClientLabels, EachListedIdGivesItsClientsTextAndOtherKindsTheirAddress)
{
    PrintCenter::PrintPrepLabelsSettings settings(nullptr);
    settings.nameFormat = 1;
    settings.clients = {"7", "99", "7"};
    const Texts texts = PrintJobs::LabelTexts(settings, {Individual(2)});
    EXPECT_EQ(texts.size(), 2u) << "listed twice: two labels; an unknown id: none";
    // The three client ids are still in the settings but no longer count: types 1 and 2 give
    // exactly one text, the address as typed, with its line breaks unchanged.
    settings.labelType = 1;
    settings.prepAddress = "Ann Lee\n1 Main St";
    EXPECT_EQ(PrintJobs::LabelTexts(settings, {}), Texts{"Ann Lee\n1 Main St"});
    settings.labelType = 2;
    settings.otherAddress = "Somewhere";
    EXPECT_EQ(PrintJobs::LabelTexts(settings, {}), Texts{"Somewhere"});
}

class LabelSheet : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // The fake printer's pages written to a file of the test's own.
    fs::path Printed()
    {
        const fs::path file = TestSupport::MakeTempDir("labels") / "labels.pdf";
        // Binary mode keeps the PDF bytes from being changed by newline translation. The stream is
        // a temporary, destroyed at the end of this statement, so the file is complete before its
        // path is returned.
        std::ofstream(file, std::ios::binary).write(printer.output.constData(), printer.output.size());
        return file;
    }
    TestSupport::FakeAppServices services;
    PrintFakes::FakePrinterPort printer;
};

// Prints through the whole path, from texts to PDF, and reads the pages back. One run of the
// printer and one page are expected, since five labels from row 3 stay on the first sheet.
TEST_F(LabelSheet, FiveLabelsFromRowThreeColumnTwoPrintOnOnePage)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    PrintCenter::PrintPrepLabelsSettings settings(nullptr);
    settings.labelStock = 0;
    settings.row = 3;
    settings.column = 2;
    settings.face = "DejaVu Sans";
    ASSERT_TRUE(PrintJobs::PrintLabelSheet(Numbered(5), settings, "Labels"));
    EXPECT_EQ(printer.runs, 1);
    const fs::path file = Printed();
    EXPECT_EQ(TestSupport::PdfPageSizes(file.string()).size(), 1u);
    const std::string text = TestSupport::PdfText(file.string());
    for (const std::string& label : Numbered(5))
        EXPECT_NE(text.find(label), std::string::npos) << text;
}

TEST_F(LabelSheet, AContinuousStockPrintsARowAPageOfItsOwnSize)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    PrintCenter::PrintPrepLabelsSettings settings(nullptr);
    // This stock is three across with one row a page, so four labels need two pages, the second
    // holding just one label.
    settings.labelStock = 3;
    ASSERT_TRUE(PrintJobs::PrintLabelSheet(Numbered(4), settings, "Labels"));
    const Texts sizes = TestSupport::PdfPageSizes(Printed().string());
    // 264 x 32 thirty-seconds of an inch: 594 x 72 points.
    EXPECT_EQ(sizes, (Texts{"594x72", "594x72"}));
}

// Separates two outcomes that both print nothing. An empty list counts as success without starting
// the printer; a missing printer, shown by its empty name, is a failure.
TEST_F(LabelSheet, NoTextsPrintNothingAndNoPrinterPrintsNothing)
{
    PrintCenter::PrintPrepLabelsSettings settings(nullptr);
    EXPECT_TRUE(PrintJobs::PrintLabelSheet({}, settings, "Labels"));
    EXPECT_EQ(printer.runs, 0);
    printer.name.clear();
    EXPECT_FALSE(PrintJobs::PrintLabelSheet(Numbered(1), settings, "Labels"));
}

}  // namespace
