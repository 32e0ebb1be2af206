// The refund box and the navigation bar's meter worked out from module
// readings: captions, amounts, states and when the displays write again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/RefundDisplay.h"
#include "foundation/services/AppServices.h"
#include "tests/app/frame/RefundButtonPrint.h"

namespace {

using Refund::ModuleReading;
using Refund::Readings;

// Both helpers fill ModuleReading by position, so a field inserted or moved in that struct shifts
// these values without a word. The amount is in cents, and a negative one is money owed.
ModuleReading Federal(std::int64_t cents) { return {true, false, true, "FEDERAL", cents, true}; }
ModuleReading State(const std::string& name, std::int64_t cents) { return {false, true, true, name, cents, true}; }

// Builds the readings of a return with its federal module loaded. An empty current name means that
// no module's form is on screen, which is what makes the displays add several states into one
// total.
Readings Return(int type, std::vector<ModuleReading> modules, const std::string& current = {})
{
    Readings in;
    in.returnType = type;
    in.modules = std::move(modules);
    in.activeModuleCount = 0;
    // The count is worked out here once. A test that later clears a module's active flag has to
    // lower the count itself to keep the two in step.
    for (const ModuleReading& m : in.modules) in.activeModuleCount += m.active ? 1 : 0;
    in.currentModule = current;
    in.federalLoaded = true;
    return in;
}

// These three differ at zero: a 1040 and a 1041 call a zero federal amount a refund, an 1120 calls
// it owed.
constexpr int k1040 = Tax::ReturnType::Form1040;
constexpr int k1041 = Tax::ReturnType::Form1041;
constexpr int k1120 = Tax::ReturnType::Form1120;

struct BoxCase {
    const char* what;
    Readings in;
    std::string federalCaption, federalValue, stateCaption, stateValue;
    bool stateEnabled;
};

TEST(RefundBox, CaptionsAndAmountsFollowTheModules)
{
    // The sign of the amount in cents picks the word and the cents are then cut, not rounded:
    // 123456 gives $1,234, and -50 gives Owed with $0. Two states of 30000 and -10000 make 20000,
    // a total refund of $200; with NY on screen only its own -10000 counts, so the button says NY
    // Owed and $100.
    const std::vector<BoxCase> cases = {
        {"refund", Return(k1040, {Federal(123456)}), "Federal Refund:", "$1,234", "", "", false},
        {"balance due, cents dropped", Return(k1040, {Federal(-50)}), "Federal Owed:", "$0", "", "", false},
        {"zero on a 1040", Return(k1040, {Federal(0)}), "Federal Refund:", "$0", "", "", false},
        {"zero on a 1041", Return(k1041, {Federal(0)}), "Federal Refund:", "$0", "", "", false},
        {"zero on a corporation", Return(k1120, {Federal(0)}), "Federal Owed:", "$0", "", "", false},
        {"one state owed", Return(k1040, {Federal(100000), State("CA", -250000)}), "Federal Refund:", "$1,000",
         "CA Owed:", "$2,500", true},
        {"zero state on a 1041 is owed", Return(k1041, {Federal(0), State("NY", 0)}), "Federal Refund:", "$0",
         "NY Owed:", "$0", true},
        {"several states: the total", Return(k1040, {Federal(1), State("CA", 30000), State("NY", -10000)}),
         "Federal Refund:", "$0", "Total State Refund:", "$200", true},
        {"several states owed in total", Return(k1040, {Federal(1), State("CA", 10000), State("NY", -30000)}),
         "Federal Refund:", "$0", "Total State Owed:", "$200", true},
        {"the state on screen alone", Return(k1040, {Federal(1), State("CA", 30000), State("NY", -10000)}, "NY"),
         "Federal Refund:", "$0", "NY Owed:", "$100", true},
        {"District of Columbia", Return(k1040, {Federal(1), State("District of Columbia", 500)}), "Federal Refund:",
         "$0", "D.C. Refund:", "$5", true},
    };
    for (const BoxCase& c : cases) {
        // A new box for each case, because Update answers whether the buttons differ from that
        // box's previous pass.
        Refund::RefundBox box;
        EXPECT_TRUE(box.Update(c.in)) << c.what << ": the first pass writes";
        EXPECT_EQ(box.Federal().caption, c.federalCaption) << c.what;
        EXPECT_EQ(box.Federal().value, c.federalValue) << c.what;
        EXPECT_EQ(box.State().caption, c.stateCaption) << c.what;
        EXPECT_EQ(box.State().value, c.stateValue) << c.what;
        EXPECT_EQ(box.State().enabled, c.stateEnabled) << c.what;
    }
}

TEST(RefundBox, WritesAgainOnlyWhenSomethingChanged)
{
    Refund::RefundBox box;
    Readings in = Return(k1040, {Federal(5000), State("District of Columbia", 700)});
    ASSERT_TRUE(box.Update(in));
    // Kept under the full name, so the shortened caption is not written again.
    EXPECT_EQ(box.StateName(), "District of Columbia");
    // The same readings a second time change nothing. The stored name stays the full one while the
    // caption says D.C., so comparing the name with the reading finds no difference.
    EXPECT_FALSE(box.Update(in));
    // Only the sign turns, so the caption changes from refund to owed while the figure stays at
    // $50.
    in.modules[0].amount = -5000;
    EXPECT_TRUE(box.Update(in));
    EXPECT_EQ(box.Federal().caption, "Federal Owed:");
    EXPECT_EQ(box.Federal().value, "$50");
    // A state taken out: the state button goes blank and disabled.
    in.modules[1].active = false;
    // The module stays in the list with its flag off, so the count is lowered by hand to match.
    in.activeModuleCount = 1;
    box.Update(in);
    EXPECT_EQ(box.State().caption, "");
    EXPECT_FALSE(box.State().enabled);
}

// While the federal line is hidden its button stays blank, a changed amount
// included; shown again, the amount of that pass is written.
TEST(RefundBox, HiddenIndicatorBlanksTheFederalButtonWhateverItsAmount)
{
    Refund::RefundBox box;
    Readings in = Return(k1040, {Federal(5000)});
    box.Update(in);
    // This flag hides the federal line, and hiding it counts as a change because a written button
    // goes blank.
    in.clientManagerCurrent = true;
    EXPECT_TRUE(box.Update(in));
    EXPECT_EQ(box.Federal().caption, "");
    EXPECT_FALSE(box.Federal().enabled);
    // The new amount arrives while the line is hidden. Update must answer false here, yet the box
    // may not go on holding the old $50 for later: the pass that shows the line again has to write
    // $99.
    in.modules[0].amount = 9900;
    EXPECT_FALSE(box.Update(in)) << "nothing shown changed";
    EXPECT_EQ(box.Federal().value, "");
    EXPECT_FALSE(box.Federal().enabled);
    in.clientManagerCurrent = false;
    EXPECT_TRUE(box.Update(in));
    EXPECT_EQ(box.Federal().caption, "Federal Refund:");
    EXPECT_EQ(box.Federal().value, "$99");
    EXPECT_TRUE(box.Federal().enabled);
}

// The fault seen on an 1120S: the first pass of a business return whose
// module hides the federal refund wrote the amount all the same.
TEST(RefundBox, ABusinessReturnThatHidesTheFederalRefundNeverWritesIt)
{
    // Each of these types obeys showFederalRefund, unlike the 1041 below.
    for (const int type : {k1120, Tax::ReturnType::Form1065, Tax::ReturnType::Form990}) {
        SCOPED_TRACE(type);
        Refund::RefundBox box;
        Readings in = Return(type, {Federal(8000000)});
        in.showFederalRefund = false;
        box.Update(in);
        EXPECT_EQ(box.Federal(), (Refund::ButtonText{"", "", false}));
        // A second pass with another amount and the other sign checks that a change does not bring
        // the hidden line back either.
        in.modules[0].amount = -500;
        box.Update(in);
        EXPECT_EQ(box.Federal(), (Refund::ButtonText{"", "", false}));
    }
    // A 1041 shows its federal line whatever its module says.
    Refund::RefundBox trust;
    // The same flag is off here, but the 1041 ignores it: -39400 cents is written as $394 owed.
    Readings in = Return(k1041, {Federal(-39400)});
    in.showFederalRefund = false;
    trust.Update(in);
    EXPECT_EQ(trust.Federal(), (Refund::ButtonText{"Federal Owed:", "$394", true}));
}

// A first amount of -1 cent is written like any other.
TEST(RefundBox, TheFirstPassWritesEveryAmount)
{
    Refund::RefundBox box;
    // A box that took -1 as its mark for nothing written yet would see no change here and leave
    // the button blank. The cents are cut to $0, but the sign still says owed.
    EXPECT_TRUE(box.Update(Return(k1040, {Federal(-1)})));
    EXPECT_EQ(box.Federal(), (Refund::ButtonText{"Federal Owed:", "$0", true}));
}

TEST(RefundBox, ThePlannerStateStandsInWhenStatesCannotBeAdded)
{
    Refund::RefundBox box;
    // There is no state module in this return, so what the state button shows comes from the
    // planner's fields set below.
    Readings in = Return(k1040, {Federal(5000)});
    in.addStateDisabled = true;
    // Given in small letters to show that the caption puts the state in capitals. The plan amount
    // is in cents like the others, so 12300 becomes $123.
    in.prevState = "ca";
    in.planAmount = 12300;
    in.planShowRefund = 1;
    EXPECT_TRUE(box.Update(in));
    EXPECT_EQ(box.State().caption, "CA Refund:");
    EXPECT_EQ(box.State().value, "$123");
    EXPECT_TRUE(box.State().enabled);
    // A state without income tax leaves the button blank.
    in.prevState = "TX";
    // Amount and refund flag are unchanged, so the state alone must cause the new write that
    // blanks the button.
    EXPECT_TRUE(box.Update(in));
    EXPECT_EQ(box.State().caption, "");
    EXPECT_FALSE(box.State().enabled);
}

TEST(RefundMeter, RendersTheTableOnlyWhenAFigureChanges)
{
    Refund::RefundMeter meter;
    Readings in = Return(k1040, {Federal(123456)});
    // Refresh returns the whole page when a figure changed and an empty optional when there is
    // nothing to render, so the value is asserted before it is read.
    std::optional<std::string> page = meter.Refresh(in);
    ASSERT_TRUE(page.has_value());
    // A backward search limited to position 0 can match only at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(page->rfind("string:<HTML>", 0), 0u);
    EXPECT_NE(page->find("<font color=\"#000000\"><b>Federal Refund:</b>"), std::string::npos) << *page;
    EXPECT_NE(page->find("<b>$1,234</b>"), std::string::npos) << *page;
    EXPECT_FALSE(meter.Refresh(in).has_value()) << "nothing changed";

    // Crossing zero changes the colour as well as the caption, even though the cents are cut and
    // the figure reads $0.
    in.modules[0].amount = -50;
    page = meter.Refresh(in);
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("<font color=\"#C11B17\"><b>Federal Owed:</b>"), std::string::npos) << *page;
    EXPECT_NE(page->find("<b>$0</b>"), std::string::npos);
}

TEST(RefundMeter, StateLineShowsTheTotalOrTheStateOnScreen)
{
    Refund::RefundMeter meter;
    // With no module on screen the states are added: 20000 and 5000 cents make the $250 looked for
    // below.
    Readings in = Return(k1040, {Federal(100), State("CA", 20000), State("NY", 5000)});
    std::optional<std::string> page = meter.Refresh(in);
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("Total State Refund:"), std::string::npos) << *page;
    EXPECT_NE(page->find("$250"), std::string::npos);
    EXPECT_EQ(meter.LastStateName(), "total");
    // No amount changes here. Going from the total to one state is enough to render the page
    // again.
    in.currentModule = "NY";
    page = meter.Refresh(in);
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("NY Refund:"), std::string::npos) << *page;
    EXPECT_EQ(page->find("Total State"), std::string::npos);
    EXPECT_EQ(meter.LastStateName(), "NY");
}

TEST(RefundMeter, BusinessReturnsColourZeroAsOwed)
{
    Refund::RefundMeter corporation;
    std::optional<std::string> page = corporation.Refresh(Return(k1120, {Federal(0)}));
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("Federal Owed:"), std::string::npos);

    Refund::RefundMeter estate;
    // Zero is judged line by line on a 1041: the federal line calls it a refund, the state line
    // calls it owed.
    page = estate.Refresh(Return(k1041, {Federal(0), State("CA", 0)}));
    ASSERT_TRUE(page.has_value());
    // The text looked for starts inside the font tag, so it ties the colour to the caption that
    // follows it.
    EXPECT_NE(page->find("#000000\"><b>Federal Refund:"), std::string::npos) << *page;
    EXPECT_NE(page->find("#C11B17\"><b>CA Owed:"), std::string::npos) << *page;

    // A business return that hides the federal line keeps two empty cells.
    Refund::RefundMeter hidden;
    // The amount is not zero, so the missing caption can come only from the flag, and a page is
    // still rendered.
    Readings in = Return(k1120, {Federal(500)});
    in.showFederalRefund = false;
    page = hidden.Refresh(in);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->find("Federal"), std::string::npos) << *page;
}

// A display reads the modules on its first pass, then again only when the
// host's figures generation or one of its own inputs moved.
TEST(ReadingGate, AReadingIsDueOnlyWhenItsKeyMoved)
{
    // Each change below must give its field a value other than this one, or the moved key would
    // equal the start.
    const Refund::ReadingKey start{7, k1040, 1, true, false};
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; k1041 is a
        // namespace constant and needs no capture.
        void (*change)(Refund::ReadingKey& key);
    } cases[] = {
        {"the figures moved", [](Refund::ReadingKey& k) { ++k.figures; }},
        {"another return type", [](Refund::ReadingKey& k) { k.returnType = k1041; }},
        {"a form of another module shown", [](Refund::ReadingKey& k) { k.currentModuleIndex = 3; }},
        {"the preference turned off", [](Refund::ReadingKey& k) { k.preferenceOn = false; }},
        {"the client manager current", [](Refund::ReadingKey& k) { k.clientManagerCurrent = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Refund::ReadingGate gate;
        EXPECT_TRUE(gate.Due(start)) << "the first pass reads";
        EXPECT_FALSE(gate.Due(start)) << "nothing moved";
        Refund::ReadingKey moved = start;
        c.change(moved);
        EXPECT_TRUE(gate.Due(moved));
        EXPECT_FALSE(gate.Due(moved)) << "read once";
        // The gate compares with the key of the last reading only, so a key it has seen before is
        // due again.
        EXPECT_TRUE(gate.Due(start)) << "moved back is a move too";
        // Five calls were made, and three of them were due: the first, the moved key and the move
        // back.
        EXPECT_EQ(gate.Count(), 3);
    }
}

}  // namespace
