#include "tests/app/day/DayBusiness.h"

#include <cstddef>
#include <cstdlib>
#include <string>

#include "tests/app/day/SavedReturn.h"

namespace DayFigures {

// --- an S corporation in California ---
// Form 1120S: gross receipts 180,000 (line 1a) less compensation of officers
// 60,000 (line 7, the only deduction): ordinary business income (line 21)
// 180,000 - 60,000 = 120,000. California Form 100S: line 1 takes federal line
// 21, no state adjustments, net income (line 20) 120,000; tax (line 21) 1.5%
// of it, 1,800, above the $800 minimum franchise tax; no payments: tax due
// $1,800.
struct SCorporation {
    static constexpr const char* kName = "Bayside Outfitters Inc";
    static constexpr const char* kEin = "94-3332222";
    static constexpr const char* kStreet = "500 Market Street";
    static constexpr const char* kCity = "San Francisco";
    static constexpr const char* kState = "California";
    static constexpr const char* kZip = "94105";
    static constexpr const char* kGrossReceipts = "180000";
    static constexpr const char* kOfficers = "60000";
    static constexpr double kOrdinaryIncome = 120000;
    static constexpr const char* kStateTax = "1,800";
};

// --- a partnership of two general partners ---
// Form 1065: gross receipts 100,000, no deductions: ordinary business income
// (line 22) 100,000. Profits shared 60/40: Schedule K-1 box 1 is 60,000 and
// 40,000; general partners, so box 14 code A (self-employment earnings) is
// the same.
struct Partnership {
    static constexpr const char* kName = "Harbor Point Partners";
    static constexpr const char* kEin = "36-5556666";
    static constexpr const char* kStreet = "77 Dock Street";
    static constexpr const char* kZip = "62705";
    static constexpr const char* kGrossReceipts = "100000";
    static constexpr double kOrdinaryIncome = 100000;
};

// --- the partners' 1040s, single, the K-1 their only income ---
// Schedule E: the K-1's box 1 on line 17. Schedule SE: box 14 x 92.35%, then
// x 15.3% (under the 118,500 wage base); half of it deducted on line 27.
// Standard deduction 6,300 and one exemption 4,050; Tax Table, single.
// Robin: 60,000 x 92.35% = 55,410 x 15.3% = 8,477.73, SE tax $8,478; half
// 4,239; AGI 55,761; taxable income 45,411; Tax Table row 45,400-45,450
// (middle 45,425): 5,183.75 + 25% x (45,425 - 37,650) = 7,127.50, $7,128;
// total tax 7,128 + 8,478 = $15,606, nothing paid: owed $15,606.
// Drew: 40,000 x 92.35% = 36,940 x 15.3% = 5,651.82, SE tax $5,652; half
// 2,826; AGI 37,174; taxable income 26,824; row 26,800-26,850 (middle
// 26,825): 927.50 + 15% x (26,825 - 9,275) = 3,560; total tax $9,212.
struct Partner {
    const char* first;
    const char* last;
    const char* ssn;
    const char* dob;
    const char* street;
    const char* share;  // profit-sharing percentage
    double ordinary;    // K-1 box 1
    const char* seTax;
    const char* halfSeTax;
    const char* agi;
    const char* taxableIncome;
    const char* tax;
    const char* totalTax;
};
inline constexpr Partner kPartners[2] = {
    {"Robin", "Hale", "400-00-4001", "04/04/1975", "9 Harbor Lane", "60", 60000, "8,478", "4,239", "55,761", "45,411",
     "7,128", "15,606"},
    {"Drew", "Ellis", "400-00-4002", "08/08/1980", "14 Harbor Lane", "40", 40000, "5,652", "2,826", "37,174", "26,824",
     "3,560", "9,212"},
};

}  // namespace DayFigures

namespace DayTest {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The return's step tabs and the interview's sub-tabs, in the main window.
constexpr int kStepTabY = 113;
constexpr int kK1WizardTabX = 319;
constexpr int kFederalTabX = 453;
constexpr int kSubTabY = 148;
constexpr int kFilingStatusTabX = 433;
// A page's title: a click there starts the page's Tab order.
constexpr int kTitleX = 900;
constexpr int kTitleY = 184;

// Amounts as the PDF prints them ("60,000." on the line's right).
std::string Printed(const std::string& amount)
{
    return R"([ .]*)" + amount + R"(\.)";
}

std::string Dollars(double amount)
{
    const long whole = static_cast<long>(amount);
    std::string digits = std::to_string(whole);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

BusinessReturns::BusinessReturns(InterviewHands& hands)
    : hands_(hands)
{
}

fs::path BusinessReturns::NewReturn(int downs, const std::vector<std::string>& editorFields,
                                    const std::string& fileNamePart, const std::optional<std::string>& state)
{
    hands_.Main("Quorin 2016");
    hands_.Keys({"ctrl+n"});
    Window add = hands_.Expect("^Add Client$");
    hands_.Focus(add);
    // The return type's list (the 1040 first): opened, the type chosen;
    // then the dialog's OK.
    if (downs > 0) {
        hands_.Click(add, 221, 69);
        std::vector<std::string> keys(static_cast<std::size_t>(downs), "Down");
        keys.push_back("Return");
        hands_.Keys(keys);
    }
    hands_.Keys({"Return"});
    if (!PollUntil([&] { return hands_.Shown("^Review Master Forms$") || hands_.Shown("^Quorin 2016$"); }, 60s))
        hands_.Fail("neither the client editor nor Review Master Forms came");
    if (std::optional<Window> review = hands_.Shown("^Review Master Forms$")) {
        hands_.Ready();
        hands_.Click(*review, 16, 687);   // Do not show this warning again
        hands_.Click(*review, 617, 688);  // Close
        hands_.Gone("^Review Master Forms$");
    }
    Window editor = hands_.Expect("^Quorin 2016$");
    hands_.Focus(editor);
    hands_.Fill(editorFields);
    hands_.Click(editor, 800, 643);  // OK
    hands_.Gone("^Quorin 2016$");
    // A return type with states offers them; the one named is ticked.
    PollUntil([&] { return hands_.Shown("^Select State").has_value() || hands_.Shown("^Untitled - ").has_value(); },
              60s);
    if (std::optional<Window> states = hands_.Shown("^Select State")) {
        hands_.Ready();
        hands_.Focus(*states);
        if (state) {
            hands_.Keys({"space"});    // the list's first state, which has the focus
            hands_.Click(*states, 78, 364);  // OK
        } else {
            hands_.Keys({"Escape"});
        }
        hands_.Gone("^Select State");
    } else if (state) {
        hands_.Fail("no state was offered for " + *state);
    }
    hands_.Main("^Untitled - ");
    hands_.Keys({"ctrl+s"});
    Window saveAs = hands_.Expect("^Save As$");
    hands_.Focus(saveAs);
    hands_.Keys({"Return"});
    hands_.Gone("^Save As$");
    fs::path file;
    if (!PollUntil([&] { return !(file = ReturnFileNamed(hands_.ClientData(), fileNamePart)).empty(); }, 30s))
        hands_.Fail("no return file of " + fileNamePart + " in " + hands_.ClientData().string());
    hands_.Main(fileNamePart);
    hands_.Keys({"ctrl+t"});
    hands_.Ready();
    return file;
}

void BusinessReturns::Amount(const SavedReturn& saved, const std::string& form, const std::string& field,
                             double expected, int copy)
{
    const std::string found = saved.Text(form, field, copy);
    char* end = nullptr;
    const double value = std::strtod(found.c_str(), &end);
    if (found.empty() || *end != '\0' || value != expected)
        hands_.Fail(form + "." + field + " (copy " + std::to_string(copy) + ") holds \"" + found + "\", not " +
                    Dollars(expected));
}

// The return in the main window: as it is when it is the one open (its
// PDF right after it was typed), else opened.
void BusinessReturns::Show(const fs::path& file)
{
    std::string title;
    for (const char c : file.filename().string()) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) title += '\\';
        title += c;
    }
    if (!hands_.Shown(title + " - Quorin 2016 Preparer")) hands_.OpenReturn(file);
}

void BusinessReturns::StepTab(int x)
{
    hands_.Click(hands_.Main(), x, kStepTabY);
    hands_.Ready();
}

// The 1120S (the Add Client list's fifth type): its income and deductions
// pages of the Federal Q and A.
void BusinessReturns::SCorporation()
{
    using S = DayFigures::SCorporation;
    sCorporationFile_ = NewReturn(4, {S::kName, "", S::kEin, S::kStreet, "", S::kCity, S::kState, S::kZip}, S::kName,
                                  std::string("CA"));
    StepTab(kFederalTabX);
    hands_.Page({S::kGrossReceipts});  // income: 1a
    hands_.Page({S::kOfficers});       // deductions: 7
}

void BusinessReturns::SCorporationFigures()
{
    SavedReturn saved;
    hands_.SaveAndRead(sCorporationFile_, saved, 2);
    Amount(saved, "USF1120S", "GrossReceipts", 180000);
    Amount(saved, "USF1120S", "OrdIncome", DayFigures::SCorporation::kOrdinaryIncome);
}

// The 1065 (the list's third type): its income, then the K-1 wizard's
// partners, each added from the wizard's copy list; saved.
void BusinessReturns::Partnership()
{
    using P = DayFigures::Partnership;
    partnershipFile_ = NewReturn(2, {P::kName, "", P::kEin, P::kStreet, "", "Springfield", "Illinois", P::kZip},
                                 P::kName, std::nullopt);
    const fs::path k1s = hands_.ClientData() / "K1Import16.dat";
    StepTab(kFederalTabX);
    hands_.Page({P::kGrossReceipts});  // income: 1a
    StepTab(kK1WizardTabX);
    for (int which = 0; which < 2; ++which) {
        const DayFigures::Partner& partner = DayFigures::kPartners[which];
        // The copy list's add row: the first stop on the wizard's page; on a
        // partner's review page, after his Delete.
        Window main = hands_.Main();
        hands_.Click(main, kTitleX, kTitleY);
        hands_.Keys(which == 0 ? std::vector<std::string>{"Tab", "Return"}
                               : std::vector<std::string>{"Tab", "Tab", "Return"});
        hands_.Ready();
        hands_.Trace("partner");
        hands_.Page({std::string(partner.first) + " " + partner.last, partner.ssn, partner.street,
                     "Springfield, IL 62705", "", partner.share});
    }
    std::error_code none;
    const auto before = fs::exists(k1s) ? fs::last_write_time(k1s) : fs::file_time_type::min();
    SavedReturn saved;
    hands_.SaveAndRead(partnershipFile_, saved, 4);
    if (saved.Copies("USSCHK1") != 2)
        hands_.Fail("the partnership has " + std::to_string(saved.Copies("USSCHK1")) + " K-1s, not 2");
    Amount(saved, "USF1065", "OrdIncome", P::kOrdinaryIncome);
    for (int which = 0; which < 2; ++which) Amount(saved, "USSCHK1", "Ordinary", DayFigures::kPartners[which].ordinary, which + 1);
    if (!PollUntil([&] { return fs::exists(k1s) && fs::last_write_time(k1s, none) != before; }, 30s))
        hands_.Fail("the save did not write the K-1s for the partners' returns (" + k1s.string() + ")");
}

// A partner's 1040: Single on the filing status page, then File > Import >
// K-1 Information: the page's Import K-1, his K-1 ticked, Import.
void BusinessReturns::Partner(int which)
{
    const DayFigures::Partner& partner = DayFigures::kPartners[which];
    const std::string name = std::string(partner.first) + " " + partner.last;
    partnerFiles_[which] = NewReturn(0,
                                     {partner.first, "", partner.last, partner.ssn, partner.dob, "Partner", "", "", "",
                                      "", "", "", partner.street, "", "Springfield", "", DayFigures::Partnership::kZip},
                                     name, std::nullopt);
    hands_.Click(hands_.Main(), kFilingStatusTabX, kSubTabY);
    hands_.Ready();
    hands_.Continue();        // the filing status's introduction
    hands_.Page({"Single"});  // the filing status
    hands_.Main();
    hands_.Keys({"alt+f", "Up", "Up", "Up", "Right", "k"});  // File > Import > K-1 Information
    hands_.Ready();
    hands_.Trace("import-page");
    hands_.Click(hands_.Main(), 185, 281);  // Import K-1
    Window import = hands_.Expect("^K-1 Import$");
    hands_.Click(import, 24, 217);   // the partnership's K-1, the only one of his SSN
    hands_.Click(import, 115, 286);  // Import
    Window done = hands_.Expect("^Quorin$");
    hands_.Focus(done);
    hands_.Keys({"Return"});  // K1 Import has succeeded.
    hands_.Gone("^Quorin$");
    SavedReturn saved;
    hands_.SaveAndRead(partnerFiles_[which], saved);
    if (saved.Copies("USDPARTK1") != 1)
        hands_.Fail(name + "'s return has " + std::to_string(saved.Copies("USDPARTK1")) + " partnership K-1s, not 1");
    Amount(saved, "USDPARTK1", "Ordinary", partner.ordinary);
    if (saved.Text("USF1040", "Status1") != "X") hands_.Fail(name + "'s return is not single");
}

// The 1120S's PDF: page 1's ordinary business income, and California's
// Form 100S built on it.
void BusinessReturns::SCorporationPdf()
{
    using S = DayFigures::SCorporation;
    Show(sCorporationFile_);
    const std::string text = hands_.SaveAsPdf();
    hands_.Shows(text, std::string(S::kName) + R"(\s+)" + S::kEin, "the corporation and its EIN");
    hands_.Shows(text, R"(21 Ordinary business income \(loss\))" + Printed("120,000"),
                 "the ordinary business income (Form 1120S line 21)");
    hands_.Shows(text, R"(1 Ordinary income from federal Form 1120S, line 21)" + Printed("120,000"),
                 "the federal income on Form 100S (line 1)");
    hands_.Shows(text, R"(20 Net income for state purposes)" + Printed("120,000"), "California's net income (line 20)");
    hands_.Shows(text, R"(21 Tax \(1\.5 per cent[^\n]*)" + Printed(S::kStateTax), "California's tax (line 21)");
    hands_.Shows(text, R"(Tax due)" + Printed(S::kStateTax), "California's tax due");
}

// The 1065's PDF: page 1's ordinary business income and each partner's
// K-1 box 1 and box 14 code A.
void BusinessReturns::PartnershipPdf()
{
    Show(partnershipFile_);
    const std::string text = hands_.SaveAsPdf();
    hands_.Shows(text, R"(22 Ordinary business income \(loss\))" + Printed("100,000"),
                 "the ordinary business income (Form 1065 line 22)");
    for (const DayFigures::Partner& partner : DayFigures::kPartners) {
        const std::string share = Dollars(partner.ordinary);
        const std::string k1 = std::string(R"(Partner's name[ .]*)") + partner.first + " " + partner.last +
                               R"(\n(.*\n){0,8}1 Ordinary business income \(loss\))" + Printed(share);
        hands_.Shows(text, k1, std::string(partner.first) + "'s K-1 box 1");
        // Box 14 stands on the K-1's next page.
        hands_.Shows(text, k1 + R"(\n(.*\n){0,40}\f?14 Self-employment earnings \(loss\), code A[ .]*)" + share + R"(\.)",
                     std::string(partner.first) + "'s K-1 box 14 code A");
    }
}

// A partner's PDF: the K-1 on line 17, the self-employment tax and its
// deductible half, the tax and the total tax as worked by hand.
void BusinessReturns::PartnerPdf(int which)
{
    const DayFigures::Partner& partner = DayFigures::kPartners[which];
    Show(partnerFiles_[which]);
    const std::string text = hands_.SaveAsPdf();
    const auto line = [&](const std::string& number, const std::string& words, const std::string& amount,
                          const std::string& what) {
        hands_.Shows(text, number + R"(\s+)" + words + R"([^\n]*)" + number + R"(\s+)" + amount + R"(\.)", what);
    };
    hands_.Shows(text, R"(X\s+1 Single)", "single");
    line("17", "Rental real estate, royalties, partnerships", Dollars(partner.ordinary), "the K-1's income (line 17)");
    line("27", "Deductible part of self-employment tax", partner.halfSeTax, "half the SE tax (line 27)");
    line("37", "Subtract line 36 from line 22", partner.agi, "the AGI (line 37)");
    line("43", "Taxable income", partner.taxableIncome, "the taxable income (line 43)");
    line("44", R"(Tax \(see instructions\))", partner.tax, "the tax (line 44)");
    line("57", "Self-employment tax", partner.seTax, "the self-employment tax (line 57)");
    line("63", "Add lines 56 through 62", partner.totalTax, "the total tax (line 63)");
    hands_.Shows(text, R"(78\s+Amount you owe[^\n]*78\s+)" + std::string(partner.totalTax) + R"(\.)",
                 "the amount owed (line 78)");
}

void BusinessReturns::SCorporationReopened()
{
    hands_.OpenReturn(sCorporationFile_);
    SavedReturn saved;
    hands_.SaveAndRead(sCorporationFile_, saved, 2);
    Amount(saved, "USF1120S", "OrdIncome", DayFigures::SCorporation::kOrdinaryIncome);
}

void BusinessReturns::PartnershipReopened()
{
    hands_.OpenReturn(partnershipFile_);
    SavedReturn saved;
    hands_.SaveAndRead(partnershipFile_, saved, 4);
    for (int which = 0; which < 2; ++which) Amount(saved, "USSCHK1", "Ordinary", DayFigures::kPartners[which].ordinary, which + 1);
}

void BusinessReturns::PartnerReopened(int which)
{
    const DayFigures::Partner& partner = DayFigures::kPartners[which];
    hands_.OpenReturn(partnerFiles_[which]);
    SavedReturn saved;
    hands_.SaveAndRead(partnerFiles_[which], saved);
    const auto number = [](const char* text) {
        std::string digits;
        for (const char* at = text; *at != '\0'; ++at)
            if (*at != ',') digits += *at;
        return std::strtod(digits.c_str(), nullptr);
    };
    Amount(saved, "USF1040", "SETax", number(partner.seTax));
    Amount(saved, "USF1040", "TotalTax", number(partner.totalTax));
}

}  // namespace DayTest
