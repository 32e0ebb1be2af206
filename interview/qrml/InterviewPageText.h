#pragma once

#include <string>

class ICalcField;
class ICalcForm;

namespace Quorin {

// What the renderer asks of the interview page for a field's current value:
// the page text of the field while the interview view is the program's
// current view. Installed by the interview view; none installed means the
// interview view is not current, and field values then read as empty
// (check boxes and radio buttons excepted, which the renderer reads itself).
class IInterviewPageText {
public:
    virtual ~IInterviewPageText() = default;
    // display 0: the input form; 1: the display form. False when the
    // interview view is not the current view.
    virtual bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) = 0;
};

// The installed page, or null. Not owned.
IInterviewPageText* InterviewPageText();
// Installs a page (null: none); answers the previous one.
IInterviewPageText* SetInterviewPageText(IInterviewPageText* page);

// The interview page's text of a field by kind: in the input form a zero
// amount or number is empty and lists of kinds 12 and 13 give the selected
// index; in the display form amounts carry "$" and those lists the chosen
// option's text ("None Selected" without one); taxpayer numbers are masked
// but for their last four digits (HidesDigits). Empty without a copy or a field.
void FormatFieldPageText(std::string& out, ICalcForm* copy, ICalcField* field, int display);

// Whether the pages hide a field's value but for its last four digits: a
// taxpayer number (CalcModule::IsTaxpayerNumber), employer numbers shown.
bool HidesDigits(int kind, const std::string& text);

}  // namespace Quorin
