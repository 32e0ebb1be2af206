#pragma once

#include <vector>

#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class CFormBar;
class CFormWnd;
class CTaxModuleManager;
class ICalcForm;
class IFormManager;

// Quick entry: one form copy filled in a modal window over the interview,
// with the form toolbar (print, instructions, calculator, attach; zoom
// through its commands; Previous Copy back from a supporting form). Enter does not close it; closing commits the
// field being typed (a refused value keeps the window open) and, for a W-2
// with wages but no state or local amounts, asks before it goes.
class CQuickEntry : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 1178;
    static constexpr const char* kContinueText = " Continue?";
    explicit CQuickEntry(CTaxModuleManager& host, QWidget* parent = nullptr);
    ~CQuickEntry() override;

    // Set before DoModal: module, form, copy (0 makes a new copy) and field.
    FormRec m_form;

    // The copy shown (message 0x809).
    FormRec GetFormRec() const;
    CFormWnd* GetFormWindow() const { return formWindow_; }
    CFormBar* GetFormBar() const { return formBar_; }
    // Set once the form window let go of its copy (a copy the forms view
    // shows too it only borrowed: it stays there, shown).
    bool IsClosed() const { return closed_; }

    void OnZoomIn();
    void OnZoomOut();
    void OnPrintCopy();
    // The form window's "Open Supporting Form" (32776): the chosen copy
    // (made when the choice asks for one) replaces the one shown, which the
    // way back remembers.
    void OnOpenSupportingForm();
    // Back to where the last supporting form was opened.
    void OnPreviousCopy();
    // The copies the way back leads to, the most recent last.
    const std::vector<FormRec>& GetHistory() const { return history_; }
    // Escape, the close box and Cancel: closes when the copy may go.
    void OnCancel() override;
    // Enter does not close the window.
    void OnOK() override {}

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

protected:
    bool OnInitDialog() override;

private:
    // Commits, asks the W-2 question, closes the copy; false keeps the window.
    bool CloseCopy();
    void OnBarCommand(int id);
    void Zoom(int step);
    // A new copy of a child form under the forms view's copy; null when
    // there is none or it holds its most.
    ICalcForm* AddUnderShownCopy(IFormManager& forms);
    // Closes the copy shown and shows this one.
    void ShowCopy(const FormRec& copy);
    // The forms view shows this copy too: the form window borrows it.
    static bool ShownByView(const FormRec& copy);

    CTaxModuleManager& host_;
    CFormBar* formBar_;
    CFormWnd* formWindow_;
    bool closed_ = false;
    std::vector<FormRec> history_;
};

namespace Forms {
// Runs quick entry of the form copy (copy 0: a new one); the dialog's result.
int RunQuickEntry(CTaxModuleManager& host, const FormRec& form, QWidget* parent);
}  // namespace Forms
