// The loan and savings calculator: one calculation typed into its edits, the
// result recalculated on every change, the named calculations kept in the
// open return, and the schedule of payments or deposits in the report
// dialog. Enter never closes it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "reports/tools/Calculator.h"

class CTipCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Reports {

// What the calculator asks of the program: the open return's saved
// calculations and the report dialog.
class ICalculatorHost {
public:
    virtual ~ICalculatorHost() = default;
    // Whether a return is open to keep calculations in.
    virtual bool HasReturn() = 0;
    // The blob saved under a key; empty when none.
    virtual std::vector<unsigned char> LoadCalculations(const char* key) = 0;
    // Replaces the blob under a key and marks the return modified; false
    // when the return refused it.
    virtual bool SaveCalculations(const char* key, const std::vector<unsigned char>& blob) = 0;
    // The report dialog showing a schedule page under a caption.
    virtual void ShowSchedule(int reportId, const std::string& page, const std::string& caption) = 0;
};

class CCalculatorDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 595;
    static constexpr const char* kNoFrequency = "You must enter a frequency";
    static constexpr const char* kNoDescription = "A description is required to save the information.";
    static constexpr const char* kSaved = "Save Successful.";
    static constexpr const char* kRateRange = "Enter a value between 100.0 and 0.0";
    static constexpr const char* kDateForm = "Enter a date as mm/dd/yyyy";
    static constexpr const char* kMonthRange = "A month must be between 1 and 12";
    static constexpr const char* kDayRange = "A day must be between 1 and 31";
    // The first date's masked edit: digits and slashes, a date field.
    static constexpr const char* kDateMask = "##/##/####";
    static constexpr int kDateFieldType = 3;

    CCalculatorDlg(ICalculatorHost& host, CalculatorMode mode, QWidget* parent = nullptr);
    ~CCalculatorDlg() override;

    bool OnInitDialog() override;
    // Enter recalculates at most; it never closes the calculator.
    void OnOK() override;

    void OnDisplaySchedule();
    void OnSave();
    void OnClear();

    // The calculation as typed.
    CalculatorRecord ReadRecord() const;
    // The result shown, as on screen.
    std::string ResultText() const;
    // The saved calculations listed, in order.
    std::vector<std::string> Descriptions() const;
    // The tip shown at an edit; empty when none.
    std::string TipText() const;

    QComboBox* DescriptionList() const { return description_; }
    QLineEdit* BalanceEdit() const { return balance_; }
    QLineEdit* AmountEdit() const { return amount_; }
    QLineEdit* RateEdit() const { return rate_; }
    QComboBox* TermList() const { return term_; }
    QComboBox* FrequencyList() const { return frequency_; }
    QLineEdit* DateEdit() const { return date_; }
    QPushButton* SaveButton() const { return save_; }

private:
    void Recalculate();
    void LoadRecord(int index);
    // Rewrites a finished edit in its usual form.
    void TidyEdit(QLineEdit* edit);
    void ShowTip(QWidget* beside, const char* text);

    ICalculatorHost& host_;
    const CalculatorMode mode_;
    std::vector<CalculatorRecord> records_;  // one per description, in list order
    bool loading_ = false;
    QComboBox* description_ = nullptr;
    QLineEdit* balance_ = nullptr;  // savings only
    QLineEdit* amount_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QComboBox* term_ = nullptr;
    QComboBox* frequency_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* result_ = nullptr;
    CTipCtrl* tips_ = nullptr;
    QPushButton* schedule_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace Reports
