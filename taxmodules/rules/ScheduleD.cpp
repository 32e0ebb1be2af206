#include "taxmodules/rules/ScheduleD.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dates/TaxDate.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;
using Engine::Module;

// Amounts are in cents; the loss limit below is written in dollars and multiplied by this.
constexpr std::int64_t kOneDollar = 100;
constexpr int kSalesPerPage = 14;
constexpr std::array<char, 6> kBoxes{'A', 'B', 'C', 'D', 'E', 'F'};

// One sale as Form 8949 shows it.
struct Sale {
    char box = 'C';
    bool longTerm = false;
    bool collectible = false;
    std::string description;
    std::string acquired;
    std::string sold;
    std::string code;
    std::int64_t proceeds = 0;
    std::int64_t basis = 0;
    std::int64_t adjustment = 0;
    std::int64_t gain = 0;
};

std::int32_t DateOf(const FormCopy& sale, const char* typed, const char* broker, const char* csv)
{
    // The typed date comes first, then the broker's text, then the CSV date. Each later source is
    // asked only while the day is still 0 or less, and 0 is the answer when none gives a date.
    std::int32_t day = sale.Date(typed);
    if (day <= 0 && !Engine::Text::ParseDate(sale.Text(broker), day))
        day = 0;
    if (day <= 0)
        day = std::max<std::int32_t>(0, sale.Date(csv));
    return day;
}

// More than one year: from the day after the date acquired to the same
// date a year later (28 February when that day does not exist).
bool HeldOverAYear(std::int32_t acquired, std::int32_t sold)
{
    const ::TaxDate bought(acquired);
    int day = bought.GetDay();
    // Only 29 February can fail here, as the other months keep their length from year to year.
    // Bought 29 February 2012, the anniversary becomes 28 February 2013.
    while (day > 28 && !::TaxDate::IsValid(day, bought.GetMonth(), bought.GetYear() + 1))
        --day;
    // Strictly later: bought 10 March 2015, a sale on 10 March 2016 is still short-term and one on
    // 11 March is long-term.
    return sold > ::TaxDate(day, bought.GetMonth(), bought.GetYear() + 1).GetDays();
}

std::string FirstOf(std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts)
        if (!text.empty())
            return text;
    return {};
}

// The adjustment codes of column (f) in a text a broker sent: its letters,
// upper-cased.
std::string LettersOf(std::string_view text)
{
    std::string letters;
    for (const char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            letters += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    return letters;
}

// What the sale's own fields, a broker's import, a CSV file or the stock
// assistant say; the typed field stands where it holds a value.
Sale ReadSale(FormCopy& copy)
{
    Sale sale;
    const auto amountOf = [&](const char* typed, const char* csv) {
        // Asks whether the typed field holds a value, not whether it is other than zero, so an
        // entered figure isn't replaced merely for being small or negative.
        return RuleSupport::HasValue(copy, typed) ? copy.Amount(typed) : copy.Amount(csv);
    };
    sale.proceeds = amountOf("SALES", "CSVSales");
    sale.basis = amountOf("BASIS", "CSVBasis");
    const bool wash = copy.Checked("WashSale") || RuleSupport::Code(copy.Text("CSVWash")) == "W";
    const std::int64_t disallowed = copy.Amount("OFXWashSaleLossDisallowed");
    // The broker's adjustment; the review import puts a wash sale's
    // disallowed loss there when the broker sent no adjustment of its own.
    const std::int64_t brokerAdjustment = copy.Amount("OFXAdjustmentAmt");
    // The first source that has something wins and the others are not added to it, or a wash
    // sale's loss could be counted twice. Proceeds of 1,000, basis of 1,500 and a disallowed loss
    // of 200 give a gain of -300.
    sale.adjustment = RuleSupport::HasValue(copy, "ADJUSTMENT")  ? copy.Amount("ADJUSTMENT")
                      : RuleSupport::HasValue(copy, "CSVAdjAmt") ? copy.Amount("CSVAdjAmt")
                      : brokerAdjustment != 0                    ? brokerAdjustment
                                                                 : (wash ? disallowed : 0);
    // The order runs from the typed code to the imported ones. "W" is supplied only when no source
    // gave a code and the wash sale has an amount behind it.
    sale.code = FirstOf({copy.Text("CODE"), copy.Text("AdjustCode"), copy.Text("CSVAdjCode"),
                         LettersOf(copy.Text("OFXSaleCode")),
                         wash && (disallowed != 0 || brokerAdjustment != 0) ? std::string("W") : std::string()});
    sale.gain = AmountMath::Sum({sale.proceeds, -sale.basis, sale.adjustment});
    // A loss the broker reports as not allowed (box 7) is added back.
    if (copy.Checked("OFXLossNotAllowed") && sale.gain < 0) {
        // The adjustment grows by exactly the loss, so the row still adds up: -300 with an
        // adjustment of 200 becomes 0 with an adjustment of 500. The L joins the code already
        // there, as in "WL".
        sale.adjustment = AmountMath::Sub(sale.adjustment, sale.gain);
        sale.gain = 0;
        sale.code += "L";
    }
    // A sale the CSV import wrote is named by its description, in the lists too.
    if (RuleSupport::HasValue(copy, "CSVDescription"))
        RuleSupport::DefaultText(copy, "PROPERTY", copy.Text("CSVDescription"));
    sale.description = FirstOf({copy.Text("PROPERTY"), copy.Text("CSVDescription")});

    // The box chosen on the sale goes before the broker's code, and that before the CSV category.
    // The next is read only when the one before is empty.
    std::string box = RuleSupport::Code(copy.Text("CHECKBOX"));
    if (box.empty())
        box = RuleSupport::Code(copy.Text("OFXForm8949Code"));
    if (box.empty())
        box = RuleSupport::Code(copy.Text("CSVRepCat"));
    // A to F only; any other text is treated as no box, and the term and column then come from the
    // check boxes and import fields.
    const bool knownBox = box.size() == 1 && box[0] >= 'A' && box[0] <= 'F';
    bool longTerm = knownBox ? box[0] >= 'D'
                             : RuleSupport::Code(copy.Text("OFXLongShort")) == "LONG" ||
                                   RuleSupport::Code(copy.Text("CSVHoldingPer")) == "L" || copy.Checked("TermLT") ||
                                   copy.Checked("TermLT28") || copy.Checked("LTSBS");
    // Without a known box, a ticked short-term box overrules the long-term signs just read.
    if (!knownBox && copy.Checked("TermST"))
        longTerm = false;
    const std::int32_t acquired = DateOf(copy, "ACQUIRED", "OFXDTAqd", "CSVAcquired");
    const std::int32_t sold = DateOf(copy, "SOLD", "OFXDTSale", "CSVSold");
    // Two known dates overrule everything above, even a box that says the opposite. With one of
    // them missing, the term found so far stands.
    if (acquired > 0 && sold > 0)
        longTerm = HeldOverAYear(acquired, sold);
    // "VARIOUS" is used only when no source gave a date of purchase.
    sale.acquired = acquired > 0 ? Engine::Text::FormatDate(acquired)
                                 : (RuleSupport::HasValue(copy, "OFXDTVar") ? "VARIOUS" : "");
    sale.sold = sold > 0 ? Engine::Text::FormatDate(sold) : "";
    // The box of the sale's term: the broker's own column (basis reported,
    // not reported, no Form 1099-B) kept.
    int column = 2;
    // Boxes A to C and D to F repeat the same three columns, so the remainder gives the column
    // without the term: B and E both give 1.
    if (knownBox)
        column = (box[0] - 'A') % 3;
    else if (copy.Checked("OFXForm1099BNotReceived"))
        column = 2;
    else if (copy.Checked("OFXBasisNotShown") || copy.Checked("OFXNonCoveredSecurity"))
        column = 1;
    else if (copy.Checked("OFXImport") || copy.Checked("CSVImport"))
        column = 0;
    // Column and term are put together again here. A sale marked B whose dates show more than a
    // year has column 1 and moves to 'A' + 1 + 3, box E.
    sale.box = static_cast<char>('A' + column + (longTerm ? 3 : 0));
    sale.longTerm = longTerm;
    // A short-term sale is never a collectible here, whatever is ticked, as the 28% rate concerns
    // long-term gain.
    sale.collectible = longTerm && (copy.Checked("COLLECTIBLE") || copy.Checked("TermLT28"));
    return sale;
}

void MarkSale(FormCopy& copy, const Sale& sale)
{
    copy.SetCalcAmount("HTMLGAIN", sale.gain);
    // The gain goes to just one of the three term columns and the other two get 0, so a sale whose
    // term has changed leaves nothing behind in its old column.
    copy.SetCalcAmount("STGAIN", sale.longTerm ? 0 : sale.gain);
    copy.SetCalcAmount("MIDLTGAIN", sale.collectible ? sale.gain : 0);
    copy.SetCalcAmount("LONGLTGAIN", sale.longTerm && !sale.collectible ? sale.gain : 0);
    // The stock assistant's row shows whether a sale has more than its columns.
    const bool more = !copy.Text("AdjustCode").empty() || copy.Amount("ADJUSTMENT") != 0 ||
                      copy.Amount("OFXWashSaleLossDisallowed") != 0 || copy.Amount("OFXAdjustmentAmt") != 0 ||
                      copy.Amount("AccMktDisc") != 0 || copy.Checked("Ordinary") || copy.Checked("COLLECTIBLE");
    copy.SetCalcInt("Check2", more ? 1 : 0);
}

// Copies of Form 8949, 14 sales a copy, in box order; copies left over from
// earlier sales are emptied (the empty copy does not print).
void FillForms8949(Module& module, const std::vector<Sale>& sales, std::array<std::int64_t, 6>& gainByBox)
{
    std::vector<std::vector<const Sale*>> pages;
    std::vector<char> pageBox;
    for (const char box : kBoxes) {
        std::vector<const Sale*> inBox;
        for (const Sale& sale : sales)
            if (sale.box == box)
                inBox.push_back(&sale);
        // Boxes never share a page: 30 sales in box A make pages of 14, 14 and 2, and box B then
        // starts a new one.
        for (std::size_t i = 0; i < inBox.size(); i += kSalesPerPage) {
            // The pages hold pointers into sales, so that vector must not grow or shrink until the
            // forms are filled.
            pages.emplace_back(inBox.begin() + static_cast<std::ptrdiff_t>(i),
                               inBox.begin() + static_cast<std::ptrdiff_t>(std::min(inBox.size(), i + kSalesPerPage)));
            pageBox.push_back(box);
        }
    }
    // Copies are only added, never removed. When no copy can be added the count stops rising, and
    // the break keeps the loop from running for ever.
    while (static_cast<int>(pages.size()) > module.CopyCount("USF8949"))
        if (module.AddCopy("USF8949") == nullptr)
            break;
    // Fetched after the adding, so the new copies are in the list.
    const std::vector<FormCopy*> copies = module.Copies("USF8949");
    for (std::size_t p = 0; p < copies.size(); ++p) {
        FormCopy& form = *copies[p];
        const bool used = p < pages.size();
        const char box = used ? pageBox[p] : ' ';
        form.SetCalcText("Box", used ? std::string(1, box) : "");
        form.SetCalcText("Part", !used ? "" : box <= 'C' ? "Part I, short-term" : "Part II, long-term");
        std::int64_t proceeds = 0, basis = 0, adjustment = 0, gain = 0;
        for (int row = 0; row < kSalesPerPage; ++row) {
            const Sale* sale = used && static_cast<std::size_t>(row) < pages[p].size()
                                   ? pages[p][static_cast<std::size_t>(row)]
                                   : nullptr;
            const Sale empty;
            // Rows past the last sale are written from an empty Sale, which clears what an earlier
            // calculation left there and adds nothing to the totals.
            const Sale& s = sale != nullptr ? *sale : empty;
            form.SetCalcText("Description", s.description, row);
            form.SetCalcText("Acquired", s.acquired, row);
            form.SetCalcText("Sold", s.sold, row);
            form.SetCalcAmount("Proceeds", s.proceeds, row);
            form.SetCalcAmount("CostBasis", s.basis, row);
            form.SetCalcText("AdjCode", s.code, row);
            form.SetCalcAmount("Adjustment", s.adjustment, row);
            form.SetCalcAmount("Gain", s.gain, row);
            proceeds = AmountMath::Add(proceeds, s.proceeds);
            basis = AmountMath::Add(basis, s.basis);
            adjustment = AmountMath::Add(adjustment, s.adjustment);
            gain = AmountMath::Add(gain, s.gain);
        }
        form.SetCalcAmount("TotProceeds", proceeds);
        form.SetCalcAmount("TotCost", basis);
        form.SetCalcAmount("TotAdjustment", adjustment);
        form.SetCalcAmount("TotGain", gain);
        // A box with several pages adds up here. An unused copy has ' ' as its box, which would
        // index outside the array, so it must be kept out.
        if (used)
            gainByBox[static_cast<std::size_t>(box - 'A')] = AmountMath::Add(gainByBox[static_cast<std::size_t>(box - 'A')], gain);
    }
}

}  // namespace

ScheduleD::Carryover ScheduleD::CarryoverWorksheet(std::int64_t line41, std::int64_t lossAllowed,
                                                   std::int64_t netShortTerm, std::int64_t netLongTerm)
{
    Carryover out;
    const std::int64_t line2 = std::max<std::int64_t>(0, -lossAllowed);
    const std::int64_t line3 = std::max<std::int64_t>(0, AmountMath::Add(line41, line2));
    const std::int64_t line4 = std::min(line2, line3);
    const std::int64_t line5 = std::max<std::int64_t>(0, -netShortTerm);
    if (netShortTerm < 0) {
        const std::int64_t line6 = std::max<std::int64_t>(0, netLongTerm);
        out.shortTerm = std::max<std::int64_t>(0, AmountMath::Sub(line5, AmountMath::Add(line4, line6)));
    }
    if (netLongTerm < 0) {
        const std::int64_t line9 = -netLongTerm;
        const std::int64_t line10 = std::max<std::int64_t>(0, netShortTerm);
        const std::int64_t line11 = std::max<std::int64_t>(0, AmountMath::Sub(line4, line5));
        out.longTerm = std::max<std::int64_t>(0, AmountMath::Sub(line9, AmountMath::Add(line10, line11)));
    }
    return out;
}

// The schedule's lines are written from the top down, since a total is built from what the lines
// above it answer. The sales and Form 8949 have to be finished before that, as they supply the
// gain by box.
ScheduleD::Lines ScheduleD::Apply(Module& module, FilingStatus status, const InvestmentIncome::Totals& investments,
                                  const PassThroughIncome::Totals& k1s)
{
    std::vector<Sale> sales;
    std::int64_t totalBasis = 0, totalSales = 0, totalAdjustments = 0, totalGain = 0, collectibles = 0;
    for (FormCopy* copy : module.Copies("USDCapGain")) {
        const Sale sale = ReadSale(*copy);
        MarkSale(*copy, sale);
        totalBasis = AmountMath::Add(totalBasis, copy->Amount("BASIS"));
        totalSales = AmountMath::Add(totalSales, copy->Amount("SALES"));
        totalAdjustments = AmountMath::Add(totalAdjustments, copy->Amount("ADJUSTMENT"));
        totalGain = AmountMath::Add(totalGain, sale.gain);
        if (sale.collectible)
            collectibles = AmountMath::Add(collectibles, sale.gain);
        sales.push_back(sale);
    }
    std::array<std::int64_t, 6> gainByBox{};
    FillForms8949(module, sales, gainByBox);

    // 2015's loss carried over, by the carryover worksheet's 2015 figures.
    FormCopy* lastYear = module.Copy("USWCapLCO");
    // The loss is taken by its absolute value, so it may have been entered with or without a minus
    // sign; the answer is negative for a net loss.
    const auto signedLine = [&](const char* gainField, const char* lossField) {
        return lastYear == nullptr ? 0
                                   : AmountMath::Sub(std::max<std::int64_t>(0, lastYear->Amount(gainField)),
                                                     std::abs(lastYear->Amount(lossField)));
    };
    const Carryover in =
        lastYear == nullptr
            ? Carryover{}
            : CarryoverWorksheet(Rounding::ToWholeDollars(lastYear->Amount("1040Line41")),
                                 -Rounding::ToWholeDollars(std::abs(lastYear->Amount("CapLoss"))),
                                 Rounding::ToWholeDollars(signedLine("NetSTCapGain", "NetSTCapLoss")),
                                 Rounding::ToWholeDollars(signedLine("NetLTCapGain", "NetLTCapLoss")));

    // A section 1231 amount counts only when it is a gain. A loss is kept off this schedule and
    // answered separately in section1231Loss.
    const bool any = !sales.empty() || investments.capitalGainDistributions != 0 || k1s.shortTerm != 0 ||
                     k1s.longTerm != 0 || k1s.section1231 > 0 || in.shortTerm != 0 || in.longTerm != 0 ||
                     module.Amount("USSCHD", "TOTSTNC") != 0 || module.Amount("USSCHD", "TOTLTNC") != 0;
    // Without anything to report no schedule is created, but one already there is still
    // recalculated, so it doesn't keep old figures.
    FormCopy* schedule = any ? module.EnsureCopy("USSCHD") : module.Copy("USSCHD");
    Lines lines;
    // Set before the early return, so the caller gets the section 1231 loss even when the return
    // has no Schedule D.
    lines.section1231Loss = Rounding::ToWholeDollars(std::min<std::int64_t>(0, k1s.section1231));
    if (schedule == nullptr)
        return lines;
    schedule->SetCalcAmount("Tot1099BBasis", totalBasis);
    schedule->SetCalcAmount("Tot1099BSales", totalSales);
    schedule->SetCalcAmount("Tot1099BAdjAmt", totalAdjustments);
    schedule->SetCalcAmount("Tot1099BGain", totalGain);
    // Rounds to dollars, writes and answers what the line then holds, so the sums below use an
    // overridden line as it stands on the form.
    const auto line = [&](const char* field, std::int64_t cents) { return RuleSupport::DollarLine(*schedule, field, cents); };
    // TOTSTNC is only read, not calculated here. The carryover is written as a positive amount and
    // subtracted in the sum, so its sign must not be turned before the write.
    const std::int64_t shortTerm = AmountMath::Sum(
        {Rounding::ToWholeDollars(schedule->Amount("TOTSTNC")), line("TOTSTA", gainByBox[0]), line("TOTSTB", gainByBox[1]),
         line("TOTSTC", gainByBox[2]), line("STK1", k1s.shortTerm), -line("STCarryover", in.shortTerm)});
    lines.netShortTerm = line("NetST", shortTerm);
    // Elements 3 to 5 are boxes D to F. Only a section 1231 gain enters here, as its loss has
    // already been split off.
    const std::int64_t longTerm = AmountMath::Sum(
        {Rounding::ToWholeDollars(schedule->Amount("TOTLTNC")), line("TOTLTA", gainByBox[3]), line("TOTLTB", gainByBox[4]),
         line("TOTLTC", gainByBox[5]), line("Gain4797", std::max<std::int64_t>(0, k1s.section1231)),
         line("LTK1", k1s.longTerm), line("CapGainDist", investments.capitalGainDistributions),
         -line("LTCarryover", in.longTerm)});
    lines.netLongTerm = line("NetLT", longTerm);
    lines.net = line("NetGain", AmountMath::Add(lines.netShortTerm, lines.netLongTerm));
    const bool bothGains = RuleSupport::CheckLine(*schedule, "BothGains", lines.netLongTerm > 0 && lines.net > 0);
    // The 28% Rate Gain Worksheet: collectibles less the long-term
    // carryover and a short-term loss; the unrecaptured section 1250 gain
    // no more than the net long-term gain.
    lines.rate28 = line("Rate28Gain", bothGains ? std::max<std::int64_t>(0, AmountMath::Sum({collectibles, k1s.rate28, investments.rate28,
                                                                                          -in.longTerm, std::min<std::int64_t>(0, lines.netShortTerm)}))
                                                : 0);
    lines.section1250 = line(
        "Unrecap1250", bothGains ? std::clamp<std::int64_t>(AmountMath::Add(k1s.section1250, investments.section1250), 0, lines.netLongTerm)
                                 : 0);
    // The limit is positive and the loss negative, so the larger of the two is the smaller loss: a
    // net of -7,000 on a joint return allows -3,000, and a net of -800 allows all of it.
    const std::int64_t limit = (status == FilingStatus::MarriedSeparately ? 1500 : 3000) * kOneDollar;
    const std::int64_t allowed = line("LossAllowed", lines.net < 0 ? std::max(lines.net, -limit) : 0);
    // A loss goes to Form 1040 through the line just written, so an overridden allowed loss is
    // carried along; a gain goes in full.
    lines.form1040 = lines.net < 0 ? allowed : lines.net;
    RuleSupport::CheckLine(*schedule, "Required", any);
    return lines;
}

std::int64_t ScheduleD::PreferentialGain(const Lines& lines)
{
    // A short-term loss eats into the long-term gain, while a short-term gain gets no preferential
    // rate. Long 10,000 and short -2,000 leave 8,000; less 1,000 at 28% and 500 of section 1250
    // gain, the answer is 6,500.
    const std::int64_t smaller = std::min(lines.netLongTerm, lines.net);
    return std::max<std::int64_t>(0, AmountMath::Sum({smaller, -lines.rate28, -lines.section1250}));
}

void ScheduleD::CarryoverTo2017(Module& module, const Lines& lines, std::int64_t line41)
{
    const Carryover out = lines.net < 0
                              ? CarryoverWorksheet(line41, module.Amount("USSCHD", "LossAllowed"), lines.netShortTerm,
                                                   lines.netLongTerm)
                              : Carryover{};
    const std::int64_t total = AmountMath::Add(out.shortTerm, out.longTerm);
    // Neither form is created here; a total is written only where a copy exists. A total of 0 is
    // written too, which clears last time's carryover.
    if (FormCopy* schedule = module.Copy("USSCHD"))
        RuleSupport::DollarLine(*schedule, "CarryoverTo2017", total);
    if (FormCopy* report = module.Copy("USWPrepCarry")) {
        report->SetCalcAmount("CapLossCarry", total);
        // The preparer's carryover report prints only for a return that has one.
        report->SetCalcInt("HasCarryover", total > 0 ? 1 : 0);
    }
}

}  // namespace TaxModules
