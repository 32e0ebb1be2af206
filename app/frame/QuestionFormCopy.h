// The form copy the question on screen works on: found or made by the rules
// of the question's "<FORM>", the copy the interview manager's copy loop
// reached or asked to keep, and the question's set-field list applied to
// copies. The view's form record is this copy.
#pragma once

#include <string>
#include <vector>

#include "modules/interface/FormRec.h"

class CTaxView;
struct stQuestion;

class QuestionFormCopy {
public:
    enum class SetUp {
        Set,          // the record now names the question's copy (or none)
        Unchanged,    // a copy could not be found or made: nothing changed
        MissingForm,  // the question names a form its module does not have
    };
    // ApplySetFields mode: every value inverted.
    static constexpr int kUndoSetFields = 1;

    // The view must outlive the copy.
    explicit QuestionFormCopy(CTaxView& view);
    QuestionFormCopy(const QuestionFormCopy&) = delete;
    QuestionFormCopy& operator=(const QuestionFormCopy&) = delete;

    const FormRec& Record() const { return record_; }
    // The copy of the question now on screen: a copy made only for the page
    // before it goes when it holds nothing (see DropUntouchedPageCopy).
    void Take(const FormRec& record);
    // A copy the page on screen made because its form had none, and which
    // nothing was entered in, is deleted: a page only looked at adds no form.
    // True when it went.
    bool DropUntouchedPageCopy();

    // Finds or makes the copy the question's "<FORM>" names: NEWCOPY adds a
    // copy (at the form's copy limit the first copy, after the limit
    // message), FIRSTCOPY and REVIEWCOPY the first copy, CURRENTCOPY the
    // copy being worked on, a number that copy; a supporting form of the
    // form on screen is linked to its copy. With tellManager the question
    // takes the record too. A copy made for a shown page (`forPage`) is
    // remembered for DropUntouchedPageCopy.
    SetUp SetUpCopy(stQuestion& question, bool tellManager = true, bool forPage = true);
    // A question's set-field list ("FORM.FIELD(row),COPY,VALUE"): check
    // values and options set as entered by the user; mode kUndoSetFields
    // undoes. An option entry of value 0 ends the run.
    void ApplySetFields(const std::vector<std::string>& list, int mode);
    // Before a question shows: its copy and its set-fields; false when its
    // form is missing (the question is passed over).
    bool Prepare(stQuestion& question);
    // The interview manager's notice: the question's copy is set up and
    // kept for the next question switch.
    void Keep(stQuestion& question);
    // At a question switch: a kept copy goes to the question and its
    // history entry.
    void HandOver(stQuestion& question);
    // The CONTINUE link's field (a check box or an option) checked in the
    // copy its selector names (empty: the first copy; "CurrentCopy": the
    // copy on screen when it is that form's; a number: that position).
    void CheckField(const std::string& form, const std::string& field, const std::string& selector);

private:
    void RememberMade(const FormRec& record, bool forPage);

    CTaxView& view_;
    FormRec record_;
    // The copy made for a page because its form had none; empty when none.
    FormRec madeForPage_;
    bool keep_ = false;
};
