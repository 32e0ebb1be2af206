#include "view/controls/DisplayControlComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "tests/support/FakeAppServices.h"
#include "tests/view/controls/ControlsTestSupport.h"

namespace {

class RecordingOwner : public IDisplayComboOwner {
public:
    void ApplyFilter(bool refresh) override { filters.push_back(refresh); }
    QWidget* OverlayWindow() override { return overlay; }
    void OnOverlayCancel() override { ++cancels; }
    std::vector<bool> filters;
    QWidget* overlay = nullptr;
    int cancels = 0;
};

struct ComboFixture {
    explicit ComboFixture(bool remember = true, const char* name = "ModuleFilter")
    {
        ControlsTest::EnsureApplication();
        window.resize(400, 300);
        combo = new DisplayControlComboBox(name, remember, &window);
        combo->setGeometry(10, 10, 150, 24);
        combo->SetOwner(&owner);
        window.show();
    }
    void Fill()
    {
        for (const char* text : {"All Documents", "Forms and Schedules", "Documents Received", "Worksheets"})
            combo->AddChoice(text);
    }
    TestSupport::FakeAppServices settings;
    RecordingOwner owner;
    QWidget window;
    DisplayControlComboBox* combo = nullptr;
};

TEST(DisplayControlComboBoxTest, TheChoiceIsRememberedUnderTheComboName)
{
    struct Case {
        const char* name;
        const char* stored;  // nullptr: nothing stored
        const char* restored;
    } cases[] = {
        {"nothing stored: the first row", nullptr, "All Documents"},
        {"DEFAULT: the first row", "DEFAULT", "All Documents"},
        {"a row of the list", "Worksheets", "Worksheets"},
        {"a row no longer in the list: the first", "Old Row", "All Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComboFixture f;
        if (c.stored != nullptr)
            f.settings.Set("Settings", "ModuleFilter_ComboLastChoice", c.stored);
        f.Fill();
        f.combo->RestoreLastChoice();
        EXPECT_EQ(f.combo->GetChoice(), c.restored);
        EXPECT_EQ(f.settings.Get("Settings", "ModuleFilter_ComboLastChoice").value_or(""), c.restored);
    }
}

TEST(DisplayControlComboBoxTest, WithoutRememberingNothingIsStored)
{
    ComboFixture f(false);
    f.settings.Set("Settings", "ModuleFilter_ComboLastChoice", "Worksheets");
    f.Fill();
    f.combo->RestoreLastChoice();
    EXPECT_EQ(f.combo->GetChoice(), "All Documents");
    EXPECT_EQ(f.settings.Get("Settings", "ModuleFilter_ComboLastChoice").value_or(""), "Worksheets");
}

TEST(DisplayControlComboBoxTest, RenamingForgetsTheOldNamesChoice)
{
    ComboFixture f;
    f.Fill();
    f.combo->SetChoice("Worksheets");
    f.combo->SetName("Other");
    EXPECT_FALSE(f.settings.Get("Settings", "ModuleFilter_ComboLastChoice").has_value());
    f.combo->SaveChoice();
    EXPECT_EQ(f.settings.Get("Settings", "Other_ComboLastChoice").value_or(""), "Worksheets");
}

TEST(DisplayControlComboBoxTest, UpAndDownStepThroughTheRowsAndStopAtTheEnds)
{
    ComboFixture f;
    f.Fill();
    f.combo->setFocus();
    struct Step {
        Qt::Key key;
        const char* choice;
    } steps[] = {{Qt::Key_Up, "All Documents"},        {Qt::Key_Down, "Forms and Schedules"},
                 {Qt::Key_Down, "Documents Received"}, {Qt::Key_Down, "Worksheets"},
                 {Qt::Key_Down, "Worksheets"},         {Qt::Key_Up, "Documents Received"}};
    for (const auto& step : steps) {
        QTest::keyClick(f.combo, step.key);
        EXPECT_EQ(f.combo->GetChoice(), step.choice);
        EXPECT_EQ(f.settings.Get("Settings", "ModuleFilter_ComboLastChoice").value_or(""), step.choice);
    }
    EXPECT_EQ(f.owner.filters.size(), std::size(steps)) << "the owner hears of every key, also at the ends";
}

TEST(DisplayControlComboBoxTest, AClickOpensThePopupListUnderTheCombo)
{
    ComboFixture f;
    f.Fill();
    QTest::mouseClick(f.combo, Qt::LeftButton);
    CListOnlyDialog& popup = f.combo->Popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.geometry().topLeft(), f.combo->mapToGlobal(QPoint(0, f.combo->height())));
    EXPECT_EQ(popup.width(), f.combo->width());
    EXPECT_EQ(popup.height(), popup.RowHeight() * 4 + 3);
    EXPECT_EQ(popup.TextAtPoint(QPoint(5, 5000)), "ERROR");

    // A click on the third row chooses it and closes the list.
    QTreeWidget* list = popup.List();
    const QRect third = list->visualItemRect(list->topLevelItem(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(f.combo->GetChoice(), "Documents Received");
    EXPECT_EQ(f.owner.filters, std::vector<bool>{true});
}

TEST(DisplayControlComboBoxTest, EscapeAndEnterInThePopup)
{
    ComboFixture f;
    f.Fill();
    f.combo->ShowPopup();
    CListOnlyDialog& popup = f.combo->Popup();
    QTest::keyClick(popup.List(), Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(f.combo->GetChoice(), "All Documents");
    EXPECT_TRUE(f.owner.filters.empty()) << "Esc chooses nothing";

    f.combo->ShowPopup();
    popup.List()->setCurrentItem(popup.List()->topLevelItem(3));
    QTest::keyClick(popup.List(), Qt::Key_Return);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(f.combo->GetChoice(), "Worksheets");
}

TEST(DisplayControlComboBoxTest, AClickOutsideTheOpenListClosesItWithoutAChoice)
{
    ComboFixture f;
    f.Fill();
    QTest::mouseClick(f.combo, Qt::LeftButton);
    ASSERT_TRUE(f.combo->Popup().isVisible());
    // The click reaches the open list first, outside its rectangle.
    CListOnlyDialog& popup = f.combo->Popup();
    QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.mapFromGlobal(f.window.mapToGlobal(QPoint(300, 250))));
    EXPECT_FALSE(f.combo->Popup().isVisible());
    EXPECT_EQ(f.combo->GetChoice(), "All Documents");
    EXPECT_TRUE(f.owner.filters.empty());
}

TEST(DisplayControlComboBoxTest, AClickOnTheOverlayCancelsInsteadOfOpening)
{
    ComboFixture f;
    f.Fill();
    QWidget overlay(&f.window);
    overlay.setGeometry(130, 10, 30, 24);  // over the combo's right end
    overlay.show();
    f.owner.overlay = &overlay;
    f.combo->SetOverlayCheck(true);
    QTest::mouseClick(f.combo, Qt::LeftButton, {}, QPoint(140, 12));
    EXPECT_EQ(f.owner.cancels, 1);
    EXPECT_FALSE(f.combo->Popup().isVisible());
    QTest::mouseClick(f.combo, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(f.combo->Popup().isVisible());
    f.combo->Popup().hide();
}

TEST(DisplayControlComboBoxTest, TheFlatLookDrawsTwoBevelledBorders)
{
    ComboFixture f;
    f.Fill();
    const QImage image = f.combo->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 5), QColor(100, 100, 100));
    EXPECT_EQ(image.pixelColor(1, 5), QColor(100, 100, 100));
    EXPECT_EQ(image.pixelColor(image.width() - 1, 5), QColor(200, 200, 200));
    EXPECT_EQ(image.pixelColor(5, image.height() - 2), QColor(200, 200, 200));
}

}  // namespace
