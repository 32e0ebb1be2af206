// The form copies an interview page reaches: quick entry of the page's form
// (the "Quick entry" button and a page link naming quick entry), the page's
// associated form in the forms view, a linked form copy printed, and the
// supporting form of the page's focused field (Edit > Open Supporting Form).
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"
#include "modules/interface/FormRec.h"

class CTaxApp;
class CTaxView;

class ProgramPageForms final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramPageForms(CTaxApp& app) : app_(app) {}

    // The "Quick entry" button: quick entry of the page's form copy; the
    // interview then goes on to the next question while it is still shown.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

    // Quick entry of a copy named by a page link; the page then shows the
    // values typed there.
    static void QuickEntryFromLink(CTaxApp& app, CTaxView& view, int formId, int copy);
    // The page's form copy in the forms view: its place is kept as the
    // forms tree's and the main frame opens it from there.
    static void OpenAssociatedForm(CTaxApp& app, CTaxView& view);
    // A copy of the page's module printed through the print dialog; a
    // missing copy prints nothing.
    static void PrintLinkedForm(CTaxApp& app, CTaxView& view, int formId, int copy);
    // The supporting-form chooser of the page's focused field, when that
    // field takes supporting forms; the chosen copy opens in the forms view.
    static void OpenSupportingForm(CTaxView& view);

    // The copy of the page's module a link names (form id, copy number).
    static FormRec LinkedCopy(const CTaxView& view, int formId, int copy);

private:
    CTaxApp& app_;
};
