// The preparer's tip of the day: a tip page of the program help book in a
// browser, the start-up choice, Print and Close. Each opening shows the tip
// after the one shown last; a link to another tip moves there.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class CTaxBrowser;
class QCheckBox;
namespace Tax {
class ProductInfo;
}

class CPrepTipDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 932;
    static constexpr int kBrowserId = 33225;
    static constexpr int kShowTipsId = 1255;
    static constexpr int kPrintId = 3;

    // `product`: the running product, whose book holds the tips; null
    // shows empty pages.
    explicit CPrepTipDlg(const Tax::ProductInfo* product, QWidget* parent = nullptr);
    ~CPrepTipDlg() override;
    // One modal run over `parent`.
    static void Run(const Tax::ProductInfo* product, QWidget* parent);

    bool OnInitDialog() override;
    // Shows a page ("Program Help/PrepTip7.htm") in its style and stores its
    // number as the tip shown last.
    void ShowTip(const std::string& pageName);
    // The same page as the book holds it, unstyled.
    void ShowTipByName(const std::string& fileName);
    // Web and mail links go to the user's browser; others name a tip.
    void OnTipLink(const std::string& url);
    void OnShowTipsCheck();
    void OnPrint();

    int ShownTip() const { return shownTip_; }
    const std::string& ShownPage() const { return shownPage_; }
    bool ShowTips() const { return showTips_; }
    CTaxBrowser* Browser() const { return browser_; }
    QCheckBox* ShowTipsBox() const { return showTipsBox_; }

protected:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

private:
    void Show(const std::string& pageName, const std::string& html);
    std::string LoadTipPage(const std::string& pageName) const;

    const Tax::ProductInfo* product_;
    CTaxBrowser* browser_ = nullptr;
    QCheckBox* showTipsBox_ = nullptr;
    bool showTips_ = true;
    int shownTip_ = 0;
    std::string shownPage_;
};
