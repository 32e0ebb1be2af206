#pragma once

#include <string>
#include <vector>

#include "modules/interface/FormRec.h"

// What the forms view asks of the application: opening a copy the way the
// application opens forms (navigation history, view switch), the interview,
// deleting copies with their dependants, and leaving the forms. Without
// services the view shows copies itself and offers the rest as unavailable.
class IFormsViewServices {
public:
    virtual ~IFormsViewServices() = default;
    // Shows the copy in the forms view; copy number 0 makes a new copy.
    virtual bool OpenForm(const FormRec& form) = 0;
    // Starts the interview at the question of a form's Q&A entry, on the
    // copy the address names; a W-2C goes to its question directly.
    virtual bool StartQna(const FormRec& form, const std::string& script, const std::string& question,
                          bool w2c) = 0;
    // Deletes the copies and what depends on them, asking the user as
    // deleting forms does; true when anything was deleted.
    virtual bool DeleteForms(const std::vector<FormRec>& copies) = 0;
    // The forms view's Close: back to where the user came from.
    virtual void LeaveForms() = 0;
};
