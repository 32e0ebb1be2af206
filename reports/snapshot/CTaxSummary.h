// "Tax Summary": for every return type but 1040, the chosen module's summary
// question as a classic page (its inputs bound to the module's fields), chosen in a drop-down of the federal module
// and the states the return type lists; Print, and the page's own buttons
// to close or to review the module's topics. Modal; while it runs the
// interview's alert titles carry no alert icon.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interview/qrml/InterviewState.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class CTaxIVBrowser;

namespace Reports {

class IReportHost;

class CTaxSummary : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 253;
    static constexpr int kReturnsId = 1028;
    static constexpr int kBrowserId = 468;

    // Opens the interview at a question (the federal or a state's topics).
    using Review = std::function<void(const std::string& script, const std::string& question)>;

    // `host`: the modules, the print right and today's date.
    CTaxSummary(IReportHost& host, Review review, QWidget* parent = nullptr);
    ~CTaxSummary() override;

    // Before DoModal: the state to show first (its full name), which holds
    // only once the select-first flag is cleared.
    void SetState(const std::string& stateName) { state_ = stateName; }
    void SetSelectFirst(bool selectFirst) { selectFirst_ = selectFirst; }

    // The dialog's size at a display scale in percent: 775 by 660 at 100,
    // scaled and capped at 1024 by 768 otherwise.
    static std::pair<int, int> SizeAt(int scalePercent);

    bool OnInitDialog() override;
    // Shows the page of the drop-down's selected return.
    void OnSelectReturn();
    // A page button by name: IDC_CLOSE ends the dialog, IDC_QNAREVIEW opens
    // the chosen module's topics; others are ignored.
    void OnPageButton(const std::string& name);
    // Print prints the page with the date as footer.
    void OnPrint();

    QComboBox* Returns() const { return returns_; }
    QPushButton* PrintButton() const { return print_; }
    CTaxIVBrowser* Browser() const { return browser_; }
    // The page last loaded (empty before one was).
    const std::string& PageText() const { return page_; }

protected:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    IReportHost& host_;
    Review review_;
    std::string state_;
    bool selectFirst_ = true;
    std::optional<Quorin::TaxSummaryOpenScope> open_;
    std::string page_;
    QLabel* label_ = nullptr;
    QComboBox* returns_ = nullptr;
    QPushButton* print_ = nullptr;
    CTaxIVBrowser* browser_ = nullptr;
};

}  // namespace Reports
