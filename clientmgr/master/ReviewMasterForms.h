// Review Master Forms' program side: which master forms of the installed
// return types exist and which need a look (imported from last year, or
// never filled in, while their warning is on), the page's data frame, and
// what the page's posts do (open the master forms sheet on a form, the
// "do not show again" box, Close).
#pragma once

#include <array>
#include <string>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

namespace MasterPrefs {

// What the review asks of the program.
class IReviewMasterFormsServices {
public:
    virtual ~IReviewMasterFormsServices() = default;
    // The federal module of the return type is installed.
    virtual bool IsInstalled(int returnType) = 0;
    // The practice holds that master form of the return type.
    virtual bool MasterFormExists(const std::string& form, int returnType) = 0;
    // The master forms sheet of the type on a tab, modal; true on OK.
    virtual bool OpenSheet(int returnType, int page) = 0;
    // The open return's views redrawn after the sheet (hints 16, then 8).
    virtual void RefreshViews() = 0;
};

// The four forms, in page order: "ChargeByForm", "BillingInvoice",
// "InstructionLetter", "ScheduleK1Letter" (1041, 1065, 1120S only).
inline constexpr int kReviewFormCount = 4;

struct MasterFormsTypeState {
    bool installed = false;
    bool imported = false;
    std::array<bool, kReviewFormCount> exists{};
    std::array<bool, kReviewFormCount> needsReview{};
};

class CReviewMasterForms {
public:
    // Reads the states of the six types at once.
    explicit CReviewMasterForms(IReviewMasterFormsServices& services);

    void initSettings();
    bool needsReview() const;
    // With the box ticked: the warning of every form that needed review goes
    // off, and imported types are marked reviewed (all six types).
    void UpdateSettings(bool doNotShowAgain);
    // The data frame: "embedded", then per type "Exists_<type>" and, for an
    // installed one, "FormExists_<type>_<key>" and "FormReview_<type>_<key>".
    Html::DataFrameFields writeDataForm() const;
    // One post of the page: false for "close" (the dialog ends), else true
    // with the data frame read again in `out`.
    bool onSubmit(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);

    void setEmbedded(bool embedded) { embedded_ = embedded; }
    // 1 to 6; a cleared state for another number.
    const MasterFormsTypeState& StateOf(int returnType) const;

private:
    IReviewMasterFormsServices& services_;
    // By return type number, 1 to 6.
    std::array<MasterFormsTypeState, 7> states_{};
    bool embedded_ = false;
};

}  // namespace MasterPrefs
