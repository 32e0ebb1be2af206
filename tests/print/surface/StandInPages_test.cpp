// The stand-in modules' element pages drawn by the print surface: the
// federal filing cover with its placed seal, New York's scan page whose
// PDF417 holds the return's figures.
#include <gtest/gtest.h>

#include <QPainter>

#include "modules/formats/WindowsMetafile.h"
#include "print/surface/CTaxPrinter.h"
#include "taxmodules/engine/ElementPages.h"
#include "tests/print/surface/PrintFakes.h"
#include "tests/print/surface/SymbolReader.h"
#include "tests/support/QtApp.h"
#include "view/draw/DrawContext.h"

namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// A module whose named values and form copies the pages read.
class StandInModule : public PrintTest::FakeModule {
public:
    // The base class sets up the name and pictures; this adds the answers for fields, form ids and
    // copy counts. They read the maps at call time, so a test may fill them after construction.
    explicit StandInModule(const char* name) : FakeModule(name)
    {
        ON_CALL(forms, GetNameValuePair(_)).WillByDefault([this](const char* n) -> ICalcField* {
            const auto it = fields.find(n);
            // A name the test did not set gives null, not an empty field.
            return it == fields.end() ? nullptr : it->second.get();
        });
        ON_CALL(forms, GetFormId(_)).WillByDefault([this](const char* n) -> std::uint16_t {
            // Id 0 stands for a form the module does not have.
            return forms_.count(n) != 0 ? forms_.at(n) : 0;
        });
        ON_CALL(forms, GetCopyCount(_)).WillByDefault(Return(1));
    }
    void AddForm(const char* name, std::uint16_t id) { forms_[name] = id; }
    // Setting the same name again replaces the text, since the newest default action of a mock
    // wins.
    void SetText(const char* name, std::string text)
    {
        auto& f = Field(name);
        ON_CALL(*f, GetText(_, _)).WillByDefault([text](char* buffer, std::uint32_t size) {
            // A long text is cut to fit and still terminated, while the returned length is that of
            // the whole text.
            std::snprintf(buffer, size, "%s", text.c_str());
            return static_cast<std::int32_t>(text.size());
        });
    }
    void SetCents(const char* name, std::int64_t cents) { ON_CALL(*Field(name), GetAmount()).WillByDefault(Return(cents)); }
    // Owns the mock fields; the pointers handed out by GetNameValuePair hold only while the module
    // lives.
    std::map<std::string, std::unique_ptr<NiceMock<ModuleMocks::MockCalcField>>> fields;

private:
    // Makes the field on first use, so SetText() and SetCents() on one name act on the same mock.
    std::unique_ptr<NiceMock<ModuleMocks::MockCalcField>>& Field(const char* name)
    {
        auto& f = fields[name];
        if (!f)
            f = std::make_unique<NiceMock<ModuleMocks::MockCalcField>>();
        return f;
    }
    std::map<std::string, std::uint16_t> forms_;
};

// Draws an item onto a page image with the real print surface, which stays a member so that a test
// can ask it for problems afterwards.
class StandInPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    QImage Render(IPrintItem& item)
    {
        // Letter paper at 300 dots per inch: 8.5 * 300 = 2550 and 11 * 300 = 3300.
        QImage page(2550, 3300, QImage::Format_Grayscale8);
        page.fill(Qt::white);
        QPainter painter(&page);
        Draw::DrawContext dc(painter);
        printer_.BeginPrint();
        // A failed page is recorded but the image is still returned, so the caller's checks run as
        // well.
        EXPECT_EQ(printer_.RenderPage(dc, &item, 1, 0, 0), 1);
        return page;
    }
    Print::CTaxPrinter printer_;
};

TEST_F(StandInPagesTest, NewYorkScanPageHoldsTheReturnsFiguresInItsPdf417)
{
    StandInModule ny("NY");
    ny.AddForm("NYIT201", 1);
    ny.SetText("TaxpayerSSN", "123-45-6789");
    // Amounts go in as cents and come out of the symbol as whole dollars: 5200000 becomes 52000,
    // 255012 becomes 2550 and -12345 becomes -123.
    ny.SetCents("StateAGI", 5200000);
    ny.SetCents("StateTax", 255012);
    ny.SetCents("RefundOwe", -12345);
    std::vector<Engine::ElementPage> pages = Engine::ElementPages::ForReturn(ny.forms);
    ASSERT_EQ(pages.size(), 1u);
    // The page's own fields are checked before it is moved into the item below.
    EXPECT_EQ(pages[0].name, "NY_2016_IT201_SCAN");
    EXPECT_FALSE(pages[0].beforeForms);
    Engine::ElementPrintItem item(ny.print, std::move(pages[0]), "");
    const QImage page = Render(item);
    EXPECT_TRUE(printer_.Problems().empty());
    // The expected text has a carriage return after each value, the last included, and the
    // taxpayer number has lost its dashes.
    EXPECT_EQ(PrintTest::ReadSymbolsIn(page, QRect(200, 500, 1500, 700), PrintTest::Format::Pdf417),
              (std::vector<std::string>{"NYIT201\r2016\r123456789\r52000\r2550\r-123\r"}));
}

TEST_F(StandInPagesTest, FederalCoverPlacesTheSealFromThePrintManager)
{
    StandInModule federal("FEDERAL");
    federal.AddForm("USF1040", 1);
    federal.SetText("TaxpayerFName", "ANN");
    federal.SetText("TaxpayerLName", "SAMPLE");
    // The seal has to be in the module's map before rendering, because the page gets it through
    // the print manager.
    federal.pictures["US_2016_SEAL"] = Engine::ElementPages::Picture("US_2016_SEAL");
    const PictureFormat::WindowsMetafile seal(federal.pictures["US_2016_SEAL"]);
    ASSERT_TRUE(seal.IsValid());
    // The walk must stop at the metafile's end record, not merely run out of data.
    EXPECT_EQ(seal.End(), PictureFormat::WindowsMetafile::WalkEnd::EndRecord);
    std::vector<Engine::ElementPage> pages = Engine::ElementPages::ForReturn(federal.forms);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].beforeForms);
    Engine::ElementPrintItem item(federal.print, std::move(pages[0]), "");
    const QImage page = Render(item);
    // The seal: one inch at ((5 - 1) * 30, (3 - 1) * 50).
    const QRect sealInk = PrintTest::InkBox(page.copy(0, 0, 560, 480));
    EXPECT_NEAR(sealInk.left(), 120, 6);
    EXPECT_NEAR(sealInk.top(), 100, 6);
    // One inch is 300 pixels on this page. The seal thus ends near 420 across and 400 down, inside
    // the 560 by 480 corner that was cut out.
    EXPECT_NEAR(sealInk.width(), 300, 8);
    EXPECT_NEAR(sealInk.height(), 300, 8);
    // An unknown picture name gives no bytes.
    EXPECT_TRUE(Engine::ElementPages::Picture("NO_SUCH").empty());
}

}  // namespace
