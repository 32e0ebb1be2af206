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
    void Take(const FormRec& record) { record_ = record; }

    // Finds or makes the copy the question's "<FORM>" names: NEWCOPY adds a
    // copy (at the form's copy limit the first copy, after the limit
    // message), FIRSTCOPY and REVIEWCOPY the first copy, CURRENTCOPY the
    // copy being worked on, a number that copy; a supporting form of the
    // form on screen is linked to its copy. With tellManager the question
    // takes the record too.
    SetUp SetUpCopy(stQuestion& question, bool tellManager = true);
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
    CTaxView& view_;
    FormRec record_;
    bool keep_ = false;
};
