/*
 * Runs one loan or savings calculation from the dialog's edits. The widgets hold the current
 * calculation: ReadRecord turns them into a CalculatorRecord, and recalculating, saving and
 * showing the schedule start from that record. Items of description_ and elements of records_ stay
 * in the same order, so an index into one is an index into the other. While code fills several
 * widgets it sets loading_, which keeps Recalculate from running on half-filled input.
 * OnInitDialog clears the edits before it brings in the saved calculations.
 */
#include "reports/tools/CCalculatorDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "foundation/constants/ReportIds.h"
#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"
#include "view/controls/CGenericEdit.h"
#include "view/controls/TipWindows.h"

namespace Reports {

namespace {

std::string Text(const QLineEdit* edit)
{
    return edit != nullptr ? edit->text().toStdString() : std::string();
}

// The typed rate as a percentage; false when it is no number.
bool ReadRate(const QLineEdit* edit, double& percent)
{
    // A failed conversion leaves percent at 0, which is also a valid rate, so callers must go by
    // the return value. An empty edit counts as no number.
    bool ok = false;
    percent = edit->text().trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

CCalculatorDlg::CCalculatorDlg(ICalculatorHost& host, CalculatorMode mode, QWidget* parent)
    : Dialog(parent, kTemplateId), host_(host), mode_(mode)
{
    const bool savings = mode_ == CalculatorMode::Savings;
    setObjectName(QStringLiteral("CCalculatorDlg"));
    setWindowTitle(savings ? QStringLiteral("Savings Calculator") : QStringLiteral("Loan Calculator"));
    description_ = new QComboBox(this);
    description_->setObjectName(QStringLiteral("Description"));
    description_->setEditable(true);
    // Without this, Enter in the editable list could add an item that has no record behind it, and
    // the indexes of description_ and records_ would part.
    description_->setInsertPolicy(QComboBox::NoInsert);
    description_->lineEdit()->setMaxLength(static_cast<int>(CalculatorRecord::kDescriptionLimit));
    auto makeEdit = [this](const char* name, int length) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(length);
        // The edit is rewritten when Enter is pressed or the focus leaves, not on each key, so the
        // text does not shift under the user's typing.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { TidyEdit(edit); });
        return edit;
    };
    // In loan mode balance_ stays null, which is why the code that walks or fills the edits tests
    // for it.
    if (savings) balance_ = makeEdit("Balance", 14);
    amount_ = makeEdit("Amount", 14);
    // Eight characters just hold the longest rate TidyEdit writes, "100.0000".
    rate_ = makeEdit("Rate", 8);
    term_ = new QComboBox(this);
    term_->setObjectName(QStringLiteral("Term"));
    // Items follow the order of TermChoices, so LoadRecord and ReadRecord can use the list index
    // as an index into it.
    for (const TermChoice& choice : TermChoices(mode_)) term_->addItem(QString::fromStdString(choice.text));
    frequency_ = new QComboBox(this);
    frequency_->setObjectName(QStringLiteral("Frequency"));
    // The order matters: ReadRecord stores the index plus one, so Monthly is 1, Annually is 2 and
    // no choice is 0.
    frequency_->addItems({QStringLiteral("Monthly"), QStringLiteral("Annually")});
    // The date is checked as it is typed: its slashes go in by themselves
    // and a month or day out of range is refused with its reason.
    auto* date = new CGenericEdit(kDateMask, this);
    date->SetFieldType(kDateFieldType);
    date->setObjectName(QStringLiteral("FirstDate"));
    date->setMaxLength(10);
    date->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    connect(date, &QLineEdit::editingFinished, this, [this, date] { TidyEdit(date); });
    connect(date, &CGenericEdit::refused, this, [this](int reason) {
        // date_ is read when the signal arrives, not when it is connected, so assigning it below
        // is early enough. Reasons other than 1 and 2 get the general hint about the form.
        ShowTip(date_, reason == 1 ? kMonthRange : reason == 2 ? kDayRange : kDateForm);
    });
    date_ = date;
    result_ = new QLineEdit(this);
    result_->setObjectName(QStringLiteral("Result"));
    result_->setReadOnly(true);
    result_->setAlignment(Qt::AlignRight);
    // A refusal pops up beside the edit it concerns and goes by itself.
    tips_ = new CTipCtrl(this);
    tips_->Create(this);
    tips_->AddWindowTool(date_);
    tips_->AddWindowTool(rate_);

    auto* form = new QFormLayout;
    if (savings) {
        form->addRow(QStringLiteral("Enter the description:"), description_);
        form->addRow(QStringLiteral("Enter the beginning balance:"), balance_);
        form->addRow(QStringLiteral("Enter the deposit amount:"), amount_);
        form->addRow(QStringLiteral("Enter the annual interest rate:"), rate_);
        form->addRow(QStringLiteral("Select the savings period length:"), term_);
        form->addRow(QStringLiteral("Select the frequency of deposit:"), frequency_);
        form->addRow(QStringLiteral("Enter the date of the first deposit:"), date_);
        form->addRow(QStringLiteral("The amount of the future value:"), result_);
    } else {
        form->addRow(QStringLiteral("Enter the loan description:"), description_);
        form->addRow(QStringLiteral("Enter the amount of the loan:"), amount_);
        form->addRow(QStringLiteral("Enter the annual interest rate:"), rate_);
        form->addRow(QStringLiteral("Select the length of the loan:"), term_);
        form->addRow(QStringLiteral("Select the frequency of payment:"), frequency_);
        form->addRow(QStringLiteral("Enter the date of the first payment:"), date_);
        form->addRow(QStringLiteral("The amount of each payment:"), result_);
    }
    auto makeButton = [this](const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(caption));
        // An auto-default button could be pressed by Enter typed in an edit, for instance starting
        // a save in the middle of an entry.
        button->setAutoDefault(false);
        return button;
    };
    schedule_ = makeButton("Display Schedule");
    save_ = makeButton("Save");
    clear_ = makeButton("Clear");
    close_ = makeButton("Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    buttons->addWidget(clear_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(schedule_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    connect(schedule_, &QPushButton::clicked, this, [this] { OnDisplaySchedule(); });
    connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(clear_, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(close_, &QPushButton::clicked, this, [this] { OnCancel(); });
    // This signal comes only from the user's choice, so setCurrentIndex in LoadRecord and OnSave
    // does not load a record again.
    connect(description_, qOverload<int>(&QComboBox::activated), this, [this](int index) { LoadRecord(index); });
    // The first date is not connected: a new date leaves the result as shown, and the schedule
    // picks it up through ReadRecord.
    for (QLineEdit* edit : {balance_, amount_, rate_})
        if (edit != nullptr) connect(edit, &QLineEdit::textChanged, this, [this] { Recalculate(); });
    // Unlike the description's signal, this one also fires when code changes the index, hence the
    // loading_ guard around such changes.
    for (QComboBox* list : {term_, frequency_})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Recalculate(); });
}

CCalculatorDlg::~CCalculatorDlg() = default;

bool CCalculatorDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Gives a defined start with empty edits and "0.00" when nothing is saved; otherwise
    // LoadRecord overwrites it.
    OnClear();
    // Calculating works without an open return; only keeping the result needs one.
    save_->setEnabled(host_.HasReturn());
    const std::vector<unsigned char> blob = host_.LoadCalculations(CalculationsKey(mode_));
    records_ = ReadCalculatorRecords(blob);
    for (const CalculatorRecord& record : records_) description_->addItem(QString::fromStdString(record.description));
    if (!records_.empty()) LoadRecord(0);
    return true;
}

void CCalculatorDlg::OnOK() {}

void CCalculatorDlg::OnClear()
{
    // Each cleared widget would otherwise start its own calculation. The saved records are not
    // touched; only the input is emptied.
    loading_ = true;
    description_->setCurrentIndex(-1);
    description_->setEditText({});
    for (QLineEdit* edit : {balance_, amount_, rate_, date_})
        if (edit != nullptr) edit->clear();
    // A list takes its first item as current when it is filled, so "nothing chosen" has to be set
    // explicitly.
    term_->setCurrentIndex(-1);
    frequency_->setCurrentIndex(-1);
    loading_ = false;
    tips_->Pop();
    result_->setText(QStringLiteral("0.00"));
}

void CCalculatorDlg::LoadRecord(int index)
{
    // Also covers -1, the index of a list with no choice.
    if (index < 0 || index >= static_cast<int>(records_.size())) return;
    const CalculatorRecord& record = records_[static_cast<std::size_t>(index)];
    loading_ = true;
    description_->setCurrentIndex(index);
    if (balance_ != nullptr) balance_->setText(QString::fromStdString(Misc::FormatCents(record.beginningBalance)));
    amount_->setText(QString::fromStdString(Misc::FormatCents(record.amount)));
    char rate[64];
    // The record keeps the rate as a fraction and the edit shows percent: 0.065 becomes "6.5000".
    std::snprintf(rate, sizeof rate, "%.4f", record.annualRate * 100);
    rate_->setText(QString::fromLatin1(rate));
    // Reverses the index plus one of ReadRecord; a value other than 1 or 2 shows no choice.
    frequency_->setCurrentIndex(record.frequency == 1 ? 0 : record.frequency == 2 ? 1 : -1);
    const std::vector<TermChoice>& terms = TermChoices(mode_);
    if (record.termMonths == 0) term_->setCurrentIndex(-1);
    for (std::size_t i = 0; i < terms.size(); ++i)
        if (terms[i].months == record.termMonths) term_->setCurrentIndex(static_cast<int>(i));
    const TaxDate first(record.firstDate);
    // A stored day number that is no calendar date shows as an empty edit rather than as a made-up
    // date.
    date_->setText(first.IsCalendarDate() ? QString::fromStdString(first.GetText()) : QString());
    loading_ = false;
    // One calculation for the whole record, after loading_ is off; while it is on the call would
    // return at once.
    Recalculate();
}

// Reads without complaint: a rate, term or date that cannot be read leaves the record's initial
// value, and no tip is shown. Checking the rate's range is left to Recalculate and TidyEdit.
CalculatorRecord CCalculatorDlg::ReadRecord() const
{
    CalculatorRecord record;
    record.description = description_->currentText().toStdString().substr(0, CalculatorRecord::kDescriptionLimit);
    if (balance_ != nullptr) record.beginningBalance = ParseMoneyToCents(Text(balance_).c_str());
    record.amount = ParseMoneyToCents(Text(amount_).c_str());
    double percent = 0;
    // Typed 6.5 becomes 0.065, the form LoadRecord multiplies back by 100.
    if (ReadRate(rate_, percent)) record.annualRate = percent / 100.0;
    // No choice is index -1 and so becomes 0, which OnDisplaySchedule refuses.
    record.frequency = static_cast<std::uint16_t>(frequency_->currentIndex() + 1);
    const int term = term_->currentIndex();
    if (term >= 0) record.termMonths = TermChoices(mode_)[static_cast<std::size_t>(term)].months;
    TaxDate first;
    if (first.Parse(Text(date_).c_str()) && first.IsCalendarDate()) record.firstDate = first.GetDays();
    return record;
}

void CCalculatorDlg::Recalculate()
{
    if (loading_) return;
    double percent = 0;
    // Both ends, 0 and 100, are accepted. An empty or unreadable rate is not refused here; the
    // calculation goes on with the record's initial rate.
    if (ReadRate(rate_, percent) && (percent > 100 || percent < 0)) {
        // Not used for a result until it is valid.
        ShowTip(rate_, kRateRange);
        // The result keeps its last value while the tip is up.
        return;
    }
    tips_->Pop();
    const CalculatorRecord record = ReadRecord();
    const std::int64_t result = mode_ == CalculatorMode::Savings ? CalcFutureValue(record) : CalcLoanPayment(record);
    result_->setText(QString::fromStdString(Misc::FormatCents(result)));
}

// Changing an amount or the rate here raises textChanged, so Recalculate runs again on the tidied
// value. Text already in its usual form is set unchanged and raises nothing.
void CCalculatorDlg::TidyEdit(QLineEdit* edit)
{
    const std::string text = Text(edit);
    // An edit left empty stays empty instead of turning into "0.00".
    if (text.empty()) return;
    if (edit == amount_ || edit == balance_) {
        edit->setText(QString::fromStdString(Misc::FormatCents(ParseMoneyToCents(text.c_str()))));
    } else if (edit == rate_) {
        double percent = 0;
        if (!ReadRate(rate_, percent) || percent > 100 || percent < 0) {
            ShowTip(rate_, kRateRange);
            // Returning here, as for a bad date below, skips the Pop at the end, so the tip stays
            // up and the typed text is left for the user to correct.
            return;
        }
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%.4f", percent);
        // A rate of 0 is written as "0", while 6.5 becomes "6.5000".
        edit->setText(percent == 0 ? QStringLiteral("0") : QString::fromLatin1(formatted));
    } else if (edit == date_) {
        TaxDate date;
        if (!date.Parse(text.c_str()) || !date.IsCalendarDate()) {
            ShowTip(date_, kDateForm);
            return;
        }
        edit->setText(QString::fromStdString(date.GetText()));
    }
    tips_->Pop();
}

void CCalculatorDlg::ShowTip(QWidget* beside, const char* text)
{
    tips_->SetTipText(beside, text);
    tips_->PopUpAt(beside);
}

std::string CCalculatorDlg::TipText() const
{
    return tips_->IsShowing() ? tips_->ShownText() : std::string();
}

void CCalculatorDlg::OnDisplaySchedule()
{
    // Taken from the edits, not from records_, so a calculation can be shown as a schedule without
    // being saved.
    const CalculatorRecord record = ReadRecord();
    if (record.frequency == 0) {
        platform::MessageBox(kNoFrequency, "Quorin", platform::MB_OK);
        return;
    }
    const bool savings = mode_ == CalculatorMode::Savings;
    host_.ShowSchedule(savings ? ReportId::InterestSchedule : ReportId::PaymentSchedule,
                       BuildSchedulePage(record, mode_),
                       (savings ? "Deposit Schedule for " : "Payment Schedule for ") + record.description);
}

void CCalculatorDlg::OnSave()
{
    const CalculatorRecord record = ReadRecord();
    if (record.description.empty()) {
        platform::MessageBox(kNoDescription, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
        description_->setFocus();
        return;
    }
    // The same description in other letter case replaces that entry and
    // keeps its text.
    int index = -1;
    // The search runs to the end, so if loaded records held the description twice, the last one
    // would be replaced.
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (StrEqualNoCase(records_[i].description, record.description)) index = static_cast<int>(i);
    if (index >= 0) {
        // Copied before the record is overwritten: saving "car loan" over "Car Loan" keeps "Car
        // Loan", which is still the text of the item in description_.
        std::string listed = records_[static_cast<std::size_t>(index)].description;
        records_[static_cast<std::size_t>(index)] = record;
        records_[static_cast<std::size_t>(index)].description = std::move(listed);
    } else {
        // Record and item are appended together to keep both lists in step.
        records_.push_back(record);
        description_->addItem(QString::fromStdString(record.description));
        index = static_cast<int>(records_.size()) - 1;
    }
    loading_ = true;
    // Puts the listed spelling into the edit when the typed one differed in case.
    description_->setCurrentIndex(index);
    loading_ = false;
    // The host gets the complete list each time, since the blob under the key is replaced as a
    // whole. Success is reported only after the host has accepted it.
    if (!host_.SaveCalculations(CalculationsKey(mode_), WriteCalculatorRecords(records_))) return;
    platform::MessageBox(kSaved, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
}

std::vector<std::string> CCalculatorDlg::Descriptions() const
{
    std::vector<std::string> list;
    for (int i = 0; i < description_->count(); ++i) list.push_back(description_->itemText(i).toStdString());
    return list;
}

std::string CCalculatorDlg::ResultText() const
{
    return result_->text().toStdString();
}

}  // namespace Reports
