// "Preparer Master Information": the practice's master forms of one return
// type on form windows, one tab each (charge by form, billing invoice,
// instruction letter and the K-1 letter of the 1065, 1120S and 1041). The
// windows swap the stored master forms into the open return while they show
// them and store them back when they close; Cancel switches that off. The
// master information is claimed for the sheet's life; the sheet checks in
// only a claim it holds. Tab, Enter, Up and Down keep to the form's fields.
#pragma once

#include <QComboBox>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class CFormWnd;
class CTaxModuleManager;

namespace MasterPrefs {

// What the sheet asks of the program around it.
class IMasterFormSheetHost {
public:
    virtual ~IMasterFormSheetHost() = default;
    // The application on that return type (its modules loaded); false when
    // it cannot be.
    virtual bool SwitchReturnType(int returnType) = 0;
    // The return's modified flag off: the master forms are not the return's.
    virtual void ClearModified() = 0;
    virtual void LogActivity(const std::string& text) = 0;
    // Prints one form copy through the print dialog.
    virtual void PrintForm(const FormRec& form) = 0;
};

// One tab: its caption, master form and warning flag.
struct MasterFormPageInfo {
    const char* caption;
    const char* form;
    // Which warning of the type's MasterFormsFlags opening the tab clears
    // after an import: 0 charge by form, 1 invoice, 2 letter, 3 K-1 letter.
    int warning;
};
// The tabs of a return type, in order (three, or four for 1065, 1120S, 1041).
std::vector<MasterFormPageInfo> MasterFormPagesOf(int returnType);

class CMasterFormPropSheet : public platform::ui::Dialog {
    Q_OBJECT

public:
    // returnType 0: the current one. The claim is asked for here; declined,
    // the sheet has no tab and ends at once.
    CMasterFormPropSheet(CTaxModuleManager& host, IMasterFormSheetHost& sheetHost, int returnType,
                         QWidget* parent = nullptr);
    ~CMasterFormPropSheet() override;

    int ReturnType() const { return returnType_; }
    bool HoldsClaim() const { return claimed_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    std::string PageCaption(int page) const;
    // The tab shown first (or now, once running); false when the entry typed
    // on the current tab is refused.
    bool SetActivePage(int page);
    int ActivePage() const;
    // The form window of a tab that was shown; null before.
    CFormWnd* FormWindow(int page) const;
    // The charge by form's type list ("Federal", then the states).
    QComboBox* ChargeByFormTypes() const { return types_; }
    // The charge by form of another type (the list's text); false when the
    // entry typed is refused or the type has no master form.
    bool SelectChargeByFormType(const std::string& type);

    int DoModal() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    // The close box keeps the edits as OK does.
    void closeEvent(QCloseEvent* event) override;
    // Tab and Enter (Shift: back), Up and Down on the shown form move between
    // its fields, never to the sheet's buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page;
    void InitPage(Page& page);
    bool Commit(Page& page);
    void OnTabChanged(int index);
    void Finish();

    CTaxModuleManager& host_;
    IMasterFormSheetHost& sheetHost_;
    int returnType_ = 0;
    bool claimed_ = false;
    bool finished_ = false;
    int firstPage_ = 0;
    // The charge by form's type on the form.
    std::string cbfType_ = "Federal";
    int shownTab_ = -1;
    QTabWidget* tabs_ = nullptr;
    QComboBox* types_ = nullptr;
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace MasterPrefs
