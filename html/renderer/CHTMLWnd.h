// The window of the program's own HTML renderer: loads a page from a file
// or text, lays it out for its width, paints and scrolls it, and offers
// its links as small focusable child windows (in the tab order: Tab walks
// them, Enter or Space follows one). Links are announced with linkActivated;
// the owner decides what a link means.
#pragma once

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "html/renderer/HTMLParser.h"
#include "html/renderer/LayoutTree.h"
#include "html/renderer/PagePrinting.h"

class CTipWnd;
class QPagedPaintDevice;

namespace Render {

class CHTMLWnd;

// One link of the page: a focusable child window outside the visible area.
class CHTMLUrlWnd : public QWidget {
    Q_OBJECT
public:
    CHTMLUrlWnd(CHTMLWnd& owner, QWidget* parent, std::string url, int linkId, int controlId);
    int LinkId() const { return linkId_; }
    const std::string& Url() const { return url_; }
    int ControlId() const { return controlId_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CHTMLWnd& owner_;
    std::string url_;
    int linkId_;
    int controlId_;
};

// The multi-line edit of a text area: Tab and Enter move on, Ctrl+Enter
// breaks the line.
class CHTMLEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    CHTMLEdit(CHTMLWnd& owner, QWidget* parent, int controlId);
    int ControlId() const { return controlId_; }
    // The return's field shown and stored on leaving; shown: its text as read.
    void SetField(const PageField& field) { field_ = field; }
    const PageField& Field() const { return field_; }
    std::string shown;
    // Why the last entry was refused; shown in the window's tip while the
    // pointer is over the text area, dropped when an entry is stored.
    std::string hint;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CHTMLWnd& owner_;
    int controlId_;
    PageField field_;
};

// The form copy (and field) a page is bound to: module index, form id,
// copy number, field id; no form id means no binding.
struct PageFieldRef {
    int module = 0;
    int formId = 0;
    int copy = 0;
    int fieldId = 0;
    bool IsBound() const { return formId != 0; }
};

// Rewrites the program's page mark-up (legacy tags, fields of the bound
// copy, conditions) into what the parser reads, before every parse.
class IPageFilter {
public:
    virtual ~IPageFilter() = default;
    // binding: the page's form copy; option: the load's filter option.
    virtual std::string Filter(const std::string& text, const PageFieldRef& binding, int option) = 0;
    // The text with every occurrence of the phrase in its body marked.
    virtual std::string HighlightPhrase(const std::string& text, const std::string& phrase) = 0;
    virtual void Reset() = 0;
};

// What every renderer window asks of the program: installed once at
// start-up (none in a bare test: texts are parsed as given and footers
// carry no taxpayer).
class IRendererServices {
public:
    virtual ~IRendererServices() = default;
    virtual std::unique_ptr<IPageFilter> MakePageFilter() = 0;
    // The open return's taxpayer name and id for footers; false without one.
    virtual bool ReturnFacts(FooterFacts& facts) = 0;
    // A text area's field (the page's bound copy when it names no form):
    // its text, false when there is no such field.
    virtual bool ReadField(const PageFieldRef& /*binding*/, const PageField& /*field*/, std::string& /*text*/)
    {
        return false;
    }
    // Stores a text area's entry as the forms store a typed entry; false
    // with the reason when refused (the field keeps its value).
    virtual bool StoreField(const PageFieldRef& /*binding*/, const PageField& /*field*/, const std::string& /*text*/,
                            std::string& message)
    {
        message = "There is no such field.";
        return false;
    }
};
void SetRendererServices(IRendererServices* services);
IRendererServices* RendererServices();

class CHTMLWnd : public QAbstractScrollArea, private IPageHost {
    Q_OBJECT
public:
    explicit CHTMLWnd(QWidget* parent = nullptr);
    ~CHTMLWnd() override;

    bool LoadFile(const std::string& path);
    bool LoadText(const std::string& text, int filterOption = 0);
    // A page of a topic data file: address "page.htm" or "page.htm#anchor"
    // ("%20" a blank); the same page again only scrolls to the anchor.
    // phrase: marked in the page when not empty.
    bool LoadTopic(const std::string& dataFile, const std::string& address, const std::string& phrase = {});
    // Plain text shown as preformatted lines (the script view's printout).
    bool LoadPlainText(const std::string& text);
    void Clear();
    void RecalcLayout();
    void GoToAnchor(const std::string& name);
    // The anchor the page was last scrolled to; empty for a page without.
    const std::string& CurrentAnchor() const { return lastAnchor_; }
    void SetPageFilter(std::unique_ptr<IPageFilter> filter) { filter_ = std::move(filter); }
    void SetFieldRef(const PageFieldRef& ref) { fieldRef_ = ref.IsBound() ? ref : PageFieldRef{}; }
    const PageFieldRef& FieldRef() const { return fieldRef_; }
    // SCRIPT elements of later loads go to the handler (language, text).
    void SetScriptHandler(std::function<void(const std::string&, const std::string&)> handler)
    {
        scriptHandler_ = std::move(handler);
    }
    // Escape in a renderer of control id 312 asks its owner for command 310.
    void SetControlId(int id) { controlId_ = id; }
    static constexpr int kEscapeWindowId = 312;
    static constexpr int kEscapeCommand = 310;
    // Folders whose files the page may name (images, linked pages).
    void SetFolders(std::vector<std::string> folders) { page_.folders = std::move(folders); }

    void SetBackgroundColor(COLORREF colour) { page_.SetBackgroundColor(colour); }
    void SetBackgroundImage(const std::string& name) { page_.SetBackgroundImage(name); }
    void SetLinkColor(COLORREF colour) { page_.linkColor = colour | kPaletteFlag; }
    void SetTextColor(COLORREF colour) { page_.textColor = colour | kPaletteFlag; }
    void SetFaceName(const std::string& face) { page_.face = face; }
    void SetBaseSize(int size) { page_.baseSize = size; }
    void SetStyleFlags(int flags) { page_.defaultFlags = flags; }
    void SetFooterMode(int mode) { footerMode_ = mode; }
    void SetFooterFacts(FooterFacts facts) { footerFacts_ = std::move(facts); }
    void SetPrintDate(bool on) { printDate_ = on; }

    const std::string& DocumentTitle() const { return title_; }
    const std::string& BookTitle() const { return bookTitle_; }
    const std::string& TopicPage() const { return topicPage_; }
    // The topic data file of the page shown; empty when the page came from elsewhere.
    const std::string& DataFile() const { return dataFile_; }
    // The page's text, line by line (Ctrl+A then Ctrl+C copies it).
    std::string CopyText() const;
    bool AllSelected() const { return allSelected_; }
    int DocumentHeight() const { return docHeight_; }
    int DocumentWidth() const { return docWidth_; }
    CSectionList& Page() { return page_; }
    const std::vector<CHTMLUrlWnd*>& LinkWindows() const { return links_; }
    const std::vector<CHTMLEdit*>& Edits() const { return edits_; }
    int ScrollY() const;
    // The URL of the link under a point of the client area; empty when none.
    std::string LinkAt(const QPoint& point);

    // Printing: pages first..last (1-based) of the page into a paged
    // device; returns the number of the last page painted or passed, or
    // last + 1 when the content goes on. manage: new pages between pages.
    int Print(QPagedPaintDevice& device, int first, int last, bool landscape = false);
    int GetPageCount(bool landscape = false);
    // The footer under each printed page for the mode and open return.
    std::string PrintFooter();

    bool IsFocusedLink(const CUrlTarget& target) const override;
    std::string WebLinkPath(const std::string& name) override;
    bool HasScriptHandler() const override { return static_cast<bool>(scriptHandler_); }
    void OnScript(const std::string& language, const std::string& text) override;
    void OnHtmlTab(bool previous, QWidget* sender);
    // A child got the focus by Shift+Tab: true when it was moved on.
    bool TakeBacktabIn(QWidget* child);
    void FollowLink(const std::string& url);
    void EnsureVisible(QWidget* child);
    // A bound text area's entry stored into its field; false when refused
    // (the field's value is shown again and the reason as a tip).
    bool StoreEdit(CHTMLEdit* edit);
    // The text area's hint in the tip window just under it; none hides it.
    void ShowHint(CHTMLEdit* edit);
    void HideHint();
    CTipWnd* TipWindow() const { return tip_; }
    static constexpr int kTipWindowId = 367;
    void ScrollLinkIntoView(CHTMLUrlWnd* link);

signals:
    void linkActivated(const QString& url);
    // A command for the owner (Escape: kEscapeCommand).
    void commandRequested(int command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::unique_ptr<IControlWindow> CreateEdit() override;
    void CreateLinkWindow(const std::string& url, int linkId, CSection* block) override;
    bool Parse(const std::string& text, bool plain, int filterOption = 0, const std::string& phrase = {});
    void ShowBoundFields();
    void ShowField(CHTMLEdit* edit);
    int NextControlId() const;
    bool HitTest(const QPoint& point, CUrlTarget& out);
    void PlaceChildren();
    void PlaceInTabOrder(QWidget* child);
    void MoveTab(bool previous, QWidget* sender);
    QList<QWidget*> Children() const;

    CSectionList page_;
    AnchorMap anchors_;
    std::string title_;
    std::string lastAnchor_;
    int docHeight_ = 0;
    int docWidth_ = 0;
    int footerMode_ = 1;
    bool printDate_ = true;
    FooterFacts footerFacts_;
    std::unique_ptr<IPageFilter> filter_;
    PageFieldRef fieldRef_;
    std::function<void(const std::string&, const std::string&)> scriptHandler_;
    std::string dataFile_;
    std::string bookTitle_;
    std::string topicPage_;
    int controlId_ = 0;
    bool allSelected_ = false;
    std::vector<CHTMLUrlWnd*> links_;
    std::vector<CHTMLEdit*> edits_;
    CHTMLUrlWnd* pressed_ = nullptr;
    bool tabbing_ = false;
    CTipWnd* tip_ = nullptr;
};

}  // namespace Render
