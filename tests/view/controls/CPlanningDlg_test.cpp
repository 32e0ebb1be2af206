#include "view/controls/CPlanningDlg.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/IControlsHost.h"

namespace {

using ControlsTest::DialogScript;
using platform::ui::Dialog;

class ProductHost : public IControlsHost {
public:
    std::set<int> editions;
    std::string productType = "1040";
    int updateRequests = 0;

    bool IsEdition(int code) override { return editions.count(code) != 0; }
    std::string ProductType() override { return productType; }
    std::string WebSiteHost() override { return "www.example.test"; }
    void RequestUpdateCheck() override { ++updateRequests; }
};

class CPlanningDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlsTest::EnsureApplication();
        previous = SetControlsHost(&host);
    }
    void TearDown() override { SetControlsHost(previous); }

    ProductHost host;
    IControlsHost* previous = nullptr;
};

bool HasColour(const QImage& image, QColor colour, int fromY)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = fromY; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (QColor(rgb.pixel(x, y)) == colour)
                return true;
    return false;
}

TEST_F(CPlanningDlgTest, DefaultTextsFollowTheEdition)
{
    CPlanningDlg feature;
    EXPECT_EQ(feature.GetTitle(), "Feature Not Available");
    EXPECT_EQ(feature.GetFlags(), 0x01u);
    EXPECT_EQ(feature.GetHeightUnits(), 1);

    for (int edition : {4, 7, 8}) {
        host.editions = {edition};
        CPlanningDlg update;
        EXPECT_EQ(update.GetTitle(), "Program Update Required") << edition;
        EXPECT_EQ(update.GetFlags(), 0x60u) << edition;
        EXPECT_NE(update.GetMessage().find("You could also go to www.example.test and visit our Support page"),
                  std::string::npos);
    }
}

TEST_F(CPlanningDlgTest, FeatureNoticeRendersAndEndsWithOk)
{
    DialogScript script;
    script.Expect(CPlanningDlg::IDD, [](Dialog& dialog) -> std::optional<int> {
        auto& planning = static_cast<CPlanningDlg&>(dialog);
        EXPECT_EQ(dialog.windowTitle(), QString("Feature Not Available"));
        EXPECT_EQ(dialog.size(), QSize(425, 335));
        EXPECT_EQ(planning.GetSubtitle(), "2016 Preparer 1040");
        CDIBButton* ok = planning.Button(platform::IDOK);
        EXPECT_NE(ok, nullptr);
        EXPECT_EQ(planning.Button(platform::IDCANCEL), nullptr);
        if (ok) {
            EXPECT_EQ(ok->GetCaption(), "OK");
            EXPECT_EQ(ok->GetTextColor(), Controls::PALETTERGB(228, 230, 233));
            EXPECT_EQ(ok->geometry().center().x() + 1, 425 / 2) << "one button, centred";
            EXPECT_EQ(ok->geometry().bottom() + 1, 335 - 8);
        }
        const QImage shot = dialog.grab().toImage();
        EXPECT_EQ(shot.size(), dialog.size());
        CDIBitmap logo;
        EXPECT_TRUE(logo.Load("IDB_QUORIN"));
        const int logoLeft = (425 - logo.Width()) / 2;
        EXPECT_EQ(QColor(shot.pixel(logoLeft + 28, 10 + 28 - 15)), QColor(logo.Image().pixel(28, 28 - 15)))
            << "the logo sits centred at y 10";
        EXPECT_TRUE(HasColour(shot, QColor(7, 90, 175), 10 + logo.Height()))
            << "subtitle and message are drawn in the heading blue";
        return platform::IDOK;
    });
    CPlanningDlg dialog;
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(host.updateRequests, 0);
}

TEST_F(CPlanningDlgTest, UpdateNoticeButtonsAndCheckUpdates)
{
    host.editions = {7, 6};
    host.productType = "1120S";
    DialogScript script;
    script.Expect(CPlanningDlg::IDD, [](Dialog& dialog) -> std::optional<int> {
        auto& planning = static_cast<CPlanningDlg&>(dialog);
        CDIBButton* update = planning.Button(6);
        CDIBButton* cancel = planning.Button(platform::IDCANCEL);
        EXPECT_EQ(planning.Button(platform::IDOK), nullptr);
        EXPECT_EQ(planning.GetSubtitle(), "2016 Preparer 1120S - Firmwide Edition");
        if (!update || !cancel)
            return platform::IDCANCEL;
        EXPECT_EQ(update->GetCaption(), "Check Updates");
        EXPECT_EQ(cancel->GetCaption(), "Cancel");
        const int third = 425 / 3;
        EXPECT_EQ(update->x() + update->width() / 2, third);
        EXPECT_EQ(cancel->x() + cancel->width() / 2, 2 * third + 10);
        dialog.show();
        QTest::mouseClick(update, Qt::LeftButton, {}, QPoint(update->width() / 2, update->height() / 2));
        return std::nullopt;
    });
    CPlanningDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 6);
    EXPECT_EQ(host.updateRequests, 1);
}

TEST_F(CPlanningDlgTest, EnterDoesNothingWithoutAnAcceptButton)
{
    DialogScript script;
    script
        .Expect(CPlanningDlg::IDD,
                [](Dialog& dialog) -> std::optional<int> {
                    QTest::keyClick(&dialog, Qt::Key_Return);
                    EXPECT_EQ(dialog.Result(), -1) << "Enter did not end it";
                    return platform::IDOK;  // refused as well
                })
        .Expect(CPlanningDlg::IDD, platform::IDCANCEL);
    CPlanningDlg dialog;
    dialog.SetFlags(PlanningDlgLayout::kTryLater);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

TEST_F(CPlanningDlgTest, CallerChoicesShapeTheDialog)
{
    DialogScript script;
    script.Expect(CPlanningDlg::IDD, [](Dialog& dialog) -> std::optional<int> {
        auto& planning = static_cast<CPlanningDlg&>(dialog);
        EXPECT_EQ(dialog.size(), QSize(425, 3 * 110 + 225));
        EXPECT_EQ(dialog.windowTitle(), QString("Upgrade"));
        EXPECT_EQ(planning.GetSubtitle(), "2016 Preparer 1065") << "the return type given names the product";
        EXPECT_EQ(planning.Button(platform::IDOK)->GetCaption(), "Yes");
        EXPECT_EQ(planning.Button(platform::IDCANCEL)->GetCaption(), "No");
        planning.Button(platform::IDCANCEL)->SetCheck(false);
        return platform::IDOK;
    });
    CPlanningDlg dialog;
    dialog.SetTitle("Upgrade");
    dialog.SetMessage("Would you like to upgrade?");
    dialog.SetFlags(PlanningDlgLayout::kYes | PlanningDlgLayout::kNo);
    dialog.SetHeightUnits(3);
    dialog.SetReturnType(4);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
}

}  // namespace
