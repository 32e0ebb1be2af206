// The preparer's printed return of every return type, read back from the PDF
// the office copy writes: what the print center lists prints in its order
// (invoice, cover page, instruction letter, the return, the e-file signature
// form), the main form carries the paid preparer's area, the forms name the
// client and his number in their header, the signature form the ERO's EFIN
// and PIN, the invoice its number, date, fees and total, and no line prints
// twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "print/center/PrintSettings.h"
#include "print/jobs/PrintJobs.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PdfTools.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

struct ReturnType {
    int number;
    const char* name;
    // The main form's and the e-file signature form's titles as printed.
    const char* mainTitle;
    const char* signatureTitle;
    // The client as the invoice, cover and headers name him, as his main
    // form's first line names him, and his number.
    const char* client;
    const char* filer;
    const char* id;
};

const ReturnType kTypes[] = {
    {1, "1040", "U.S. Individual Income Tax Return", "Form 8879", "John and Mary Smith", "John Smith", "400-00-1234"},
    {2, "1120S", "U.S. Income Tax Return for an S Corporation", "Form 8879-S", "Acme Widgets", "Acme Widgets",
     "98-7654321"},
    {3, "1120", "U.S. Corporation Income Tax Return", "Form 8879-C", "Acme Widgets", "Acme Widgets", "98-7654321"},
    {4, "1065", "U.S. Return of Partnership Income", "Form 8879-PE", "Acme Widgets", "Acme Widgets", "98-7654321"},
    {5, "1041", "U.S. Income Tax Return for Estates and Trusts", "Form 8879-F", "Acme Widgets", "Acme Widgets",
     "98-7654321"},
    {6, "990", "Return of Organization Exempt From Income Tax", "Form 8879-EO", "Acme Widgets", "Acme Widgets",
     "98-7654321"},
};

void PrintTo(const ReturnType& type, std::ostream* out)
{
    *out << type.name;
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

// The pages of the PDF's text, each as its lines with leader dots and runs
// of blanks shortened, blank lines left out.
std::vector<Texts> Pages(const std::string& text)
{
    std::vector<Texts> pages(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        for (std::size_t feed; (feed = line.find('\f')) != std::string::npos;) {
            pages.emplace_back();
            line.erase(feed, 1);
        }
        // Leader dots (three or more with only blanks between) and runs of
        // blanks become one blank.
        std::string squeezed = std::regex_replace(line, std::regex("(\\s*\\.){3,}"), " ");
        squeezed = std::regex_replace(squeezed, std::regex("\\s+"), " ");
        while (!squeezed.empty() && squeezed.back() == ' ')
            squeezed.pop_back();
        while (!squeezed.empty() && squeezed.front() == ' ')
            squeezed.erase(0, 1);
        if (!squeezed.empty())
            pages.back().push_back(squeezed);
    }
    if (pages.back().empty())
        pages.pop_back();
    return pages;
}

// A return of the type with its client and the practice's preparer, as a
// new client return of the preparer edition holds them.
class PrintedClientReturn : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void Prepare(const ReturnType& type)
    {
        real = std::make_unique<EndToEnd::RealModuleHost>(
            type.number, type.number == 1 ? EndToEnd::Files1040(false) : EndToEnd::FederalFiles(type.name));
        ASSERT_TRUE(real->Loaded()) << type.name;
        CTaxModule* federal = real->host.GetFederalModule();
        federal->ResetForReturn();
        // The practice's preparer as the program hands him to a new return,
        // with the preferences to print his name and the date.
        for (const auto& [field, text] :
             {std::pair{"PrepSign", "Ann B. Preparer"}, {"FirmName", "Preparer & Co"}, {"PrepPTIN", "P01234567"},
              {"EFIN", "123456"}, {"PrepEIN", "12-3456789"}, {"PrepAddress", "1 Main St"}, {"PrepCity", "Springfield"},
              {"PrepState", "IL"}, {"PrepZip", "62704"}, {"PrepPhone", "(217)555-0100"}})
            ModuleAccess::SetFieldText(federal, field, text, 1);
        ModuleAccess::SetModuleFieldValue(federal, "PractitionerPIN", 54321, 1, true);
        ModuleAccess::SetFieldValue(federal, "PrintPrepName", 1, 1);
        ModuleAccess::SetFieldValue(federal, "PrintPrepDate", 1, 1);
        // The firm's charge-by-form fees, as the master form puts them into
        // a new return, and the invoice number the practice assigned.
        real->AddFederalCopy("USWPREPMASTERCBF");
        real->Enter("USWPREPMASTERCBF", 1, "FeeReturn", "150.00");
        real->Enter("USWPREPMASTERCBF", 1, "FeeState", "50.00");
        real->Enter("USWPREPBINV", 1, "InvNum", "1000");
        if (type.number == 1) {
            real->Enter("USWTPINFO", 1, "TaxpayerFName", "John");
            real->Enter("USWTPINFO", 1, "TaxpayerLName", "Smith");
            real->Enter("USWTPINFO", 1, "SpouseFName", "Mary");
            real->Enter("USWTPINFO", 1, "SpouseLName", "Smith");
            real->Enter("USWTPINFO", 1, "TaxpayerSSN", "400001234");
            FormLocator(&real->host, "USWTPINFO", 1, true).SetText("FilingStatus", 0, "Married filing jointly");
        } else {
            real->Enter("USWBASICINFO", 1, "EntityName", "Acme Widgets");
            real->Enter("USWBASICINFO", 1, "EIN", "987654321");
        }
    }

    // The office copy alone: every item the client-return page lists, once.
    std::vector<Texts> PrintOfficeCopy()
    {
        PrintCenter::PrintPrepReturnSettings settings(&real->host);
        PrintJobs::Environment environment;
        environment.now = [] { return std::time_t{1480000000}; };
        PrintCenter::PrintJobOptions options(&real->host, &real->app);
        options.pdfFolder = folder.string() + "/";
        options.pdfFileName = "Office.pdf";
        EXPECT_TRUE(PrintJobs::RunJob(settings, options, environment));
        EXPECT_EQ(options.producedFiles, Texts{"Office.pdf"});
        return Pages(TestSupport::PdfText((folder / "Office.pdf").string()));
    }

    TestSupport::FakeAppServices services;
    std::unique_ptr<EndToEnd::RealModuleHost> real;
    fs::path folder = TestSupport::MakeTempDir("pdf");
};

class PreparerReturn : public PrintedClientReturn, public testing::WithParamInterface<ReturnType> {
protected:
    void SetUp() override
    {
        if (!TestSupport::HavePopplerTools())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    }
};

class JointReturnCover : public PrintedClientReturn {
protected:
    void SetUp() override
    {
        if (!TestSupport::HavePopplerTools())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_NO_FATAL_FAILURE(Prepare(kTypes[0]));
    }
};

// The first page whose lines hold the text, from page `from` on; -1 when
// none does.
int PageWith(const std::vector<Texts>& pages, const std::string& text, int from = 0)
{
    for (int p = from; p < static_cast<int>(pages.size()); ++p)
        for (const std::string& line : pages[static_cast<std::size_t>(p)])
            if (line.find(text) != std::string::npos)
                return p;
    return -1;
}

std::string Joined(const std::vector<Texts>& pages, int from, int to)
{
    std::string text;
    for (int p = std::max(from, 0); p < to && p < static_cast<int>(pages.size()); ++p)
        for (const std::string& line : pages[static_cast<std::size_t>(p)])
            text += line + "\n";
    return text;
}

TEST_P(PreparerReturn, TheOfficeCopyPrintsWhatTheCenterListsInItsOrderAndComplete)
{
    const ReturnType& type = GetParam();
    const std::vector<Texts> pages = PrintOfficeCopy();
    ASSERT_FALSE(pages.empty());
    const std::string all = Joined(pages, 0, static_cast<int>(pages.size()));

    // In the order of the center's list.
    const int invoice = PageWith(pages, "Client Invoice");
    const int cover = PageWith(pages, "Cover Page");
    const int letter = PageWith(pages, "Federal Instruction Letter");
    const int main = PageWith(pages, type.mainTitle, std::max(letter, 0));
    const int signature = PageWith(pages, type.signatureTitle, std::max(main, 0));
    EXPECT_EQ(invoice, 0) << all;
    EXPECT_GT(cover, invoice) << all;
    EXPECT_GT(letter, cover) << all;
    EXPECT_GT(main, letter) << all;
    EXPECT_GT(signature, main) << all;

    // The invoice: the client, its number and date, the fees and the total.
    const std::string bill = Joined(pages, invoice, invoice + 1);
    for (const std::string& expected : {std::string(type.client), std::string("1000"), Today(), std::string("150.00")})
        EXPECT_NE(bill.find(expected), std::string::npos) << expected << "\n" << bill;

    // The cover page and the letter name the client.
    EXPECT_NE(Joined(pages, cover, letter).find(type.client), std::string::npos) << Joined(pages, cover, letter);
    EXPECT_NE(Joined(pages, letter, main).find(type.client), std::string::npos) << Joined(pages, letter, main);

    // The main form: the client and his number at the head, the paid
    // preparer's area with his name in the signature box and today's date.
    const std::string form = Joined(pages, main, signature);
    EXPECT_NE(form.find(type.filer), std::string::npos) << form;
    EXPECT_NE(form.find(type.id), std::string::npos) << form;
    for (const std::string& expected :
         {std::string("P01234567"), std::string("Preparer & Co"),
          std::string("12-3456789"), std::string("1 Main St, Springfield, IL 62704"), std::string("(217)555-0100"),
          Today()})
        EXPECT_NE(form.find(expected), std::string::npos) << expected << "\n" << form;
    std::size_t named = 0;
    for (std::size_t at = form.find("Ann B. Preparer"); at != std::string::npos; at = form.find("Ann B. Preparer", at + 1))
        ++named;
    EXPECT_EQ(named, 2u) << "the preparer's name and the same in the signature box\n" << form;

    // The e-file signature form: the client at its head, the ERO's EFIN and
    // PIN.
    const std::string authorization = Joined(pages, signature, static_cast<int>(pages.size()));
    EXPECT_NE(authorization.find(type.id), std::string::npos) << authorization;
    EXPECT_NE(authorization.find("12345654321"), std::string::npos) << authorization;

    // No line twice on a page, and none that a page break cut in two (a
    // line of the form's own on two pages in a row; the short ones, such as
    // a title band's year, stand on every form).
    for (std::size_t p = 0; p < pages.size(); ++p) {
        Texts lines = pages[p];
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end())
            << type.name << " page " << p + 1 << " prints a line twice:\n"
            << Joined(pages, static_cast<int>(p), static_cast<int>(p) + 1);
        if (p + 1 == pages.size())
            continue;
        for (const std::string& line : pages[p]) {
            const bool header = line.find("Name shown on return") != std::string::npos ||
                                line.find(type.client) != std::string::npos;
            if (line.size() > 20 && !header) {
                EXPECT_EQ(std::count(pages[p + 1].begin(), pages[p + 1].end(), line), 0)
                    << type.name << ": \"" << line << "\" on pages " << p + 1 << " and " << p + 2;
            }
        }
    }
}

// The 1040's filing cover names both spouses of a joint return and carries
// the time it printed only when the print dialog's "Include Date and Time"
// is ticked.
TEST_F(JointReturnCover, TheFilingCoverNamesBothSpousesAndStampsTheTimeOnlyWhenAsked)
{
    const std::regex stamp("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}[AP]M");
    for (const int dated : {0, 1}) {
        services.WriteProfileInt("Print", "DateTime", dated);
        const std::vector<Texts> pages = PrintOfficeCopy();
        const int cover = PageWith(pages, "Federal Income Tax Return");
        ASSERT_GE(cover, 0);
        const std::string text = Joined(pages, cover, cover + 1);
        EXPECT_NE(text.find("Prepared for John and Mary Smith"), std::string::npos) << text;
        EXPECT_EQ(std::regex_search(text, stamp), dated == 1) << "DateTime " << dated << "\n" << text;
        fs::remove(folder / "Office.pdf");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReturnType, PreparerReturn, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<ReturnType>& param) {
                             return std::string("Form") + param.param.name;
                         });

}  // namespace
