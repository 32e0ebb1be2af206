// The browser of the practice's page dialogs (master information, preparer
// editor, preparer preferences): posts go to the dialog, and the pages'
// shared field script asks it for the checks and key filters of a field's
// data type (forms/validation PageFieldChecks), so the pages and the form
// windows keep one set of rules.
#pragma once

#include <string>

#include "html/browser/PostingBrowser.h"

namespace MasterPrefs {

class PracticePageBrowser : public PostingBrowser {
    Q_OBJECT

public:
    using PostingBrowser::PostingBrowser;

    template <class Dialog>
    static PracticePageBrowser* ToDialog(Dialog& dialog)
    {
        return new PracticePageBrowser(dialog, [&dialog](const HtmlBrowser::PostedFields& fields) { dialog.OnPost(fields); });
    }

    // The page names the field by its data type: "" when the value passes
    // as it is, "value:" and the value as the field should show it, else
    // the alert.
    std::string CTB_ValidateFieldValue(const std::string& dataType, const std::string& value) override;
    // "" when a field of the data type takes the typed key, else "refused".
    std::string CTB_ValidateKeyPress(const std::string& dataType, const std::string& value, const std::string& key,
                                     int keyCode, const std::string& selection, int selectionStart,
                                     int selectionEnd) override;
};

}  // namespace MasterPrefs
