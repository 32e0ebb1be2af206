// The help center: a modeless window with Back, Forward, Contents, Index,
// Search and Print along the top, the contents on the left (the program's
// own renderer) and the help window filling the rest. It keeps the history
// of the pages shown and which book and contents entry are current.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "help/links/HelpLinks.h"
#include "platform/ui/Dialog.h"

class CDIBButton;
class CDIBitmap;
class CHelpBrowserWnd;
namespace Render {
class CHTMLWnd;
}

class CHelpDialog : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 530;
    static constexpr int kContentsId = 59144;
    static constexpr int kBackId = 141;
    static constexpr int kForwardId = 142;
    static constexpr int kContentsButtonId = 296;
    static constexpr int kIndexId = 147;
    static constexpr int kSearchId = 143;
    static constexpr int kPrintId = 144;

    explicit CHelpDialog(QWidget* owner);
    ~CHelpDialog() override;

    // A shown page into the history (a bare page name under the current book).
    void RecordTopic(const std::string& address);
    // The current book and contents entry for a page of `book` at `topic`;
    // Contents, Index and Search follow; the contents are rebuilt.
    void SetCurrentBook(const std::string& book, const std::string& topic);
    const std::string& GetCurrentBook() const { return current_.book; }
    int CurrentEntry() const { return current_.entry; }
    void BuildContents();
    // A link of the contents pane (its href).
    void OnContentsLink(const std::string& href);

    // The buttons' commands.
    void OnBack();
    void OnForward();
    void OnContentsButton();
    void OnIndex();
    void OnSearch();
    void OnPrint();

    CHelpBrowserWnd* HelpWindow() const { return window_; }
    Render::CHTMLWnd* ContentsPane() const { return contents_; }
    CDIBButton* Button(int id) const;
    const HelpLinks::HelpHistory& History() const { return history_; }

    void OnClose() override;
    void OnCancel() override;
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Place();
    void UpdateHistoryButtons();
    void Move(bool back);
    std::string TopicOrDefault(const std::string& book, const std::string& topic) const;

    CHelpBrowserWnd* window_ = nullptr;
    Render::CHTMLWnd* contents_ = nullptr;
    std::vector<CDIBButton*> buttons_;
    std::unique_ptr<CDIBitmap> background_;
    HelpLinks::HelpHistory history_;
    HelpLinks::CurrentBook current_;
};
