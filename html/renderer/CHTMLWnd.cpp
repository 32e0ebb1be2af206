/*
 * Shows an HTML page in a scrolling view, lets the user reach its links and text areas by
 * keyboard, and prints it. A loader clears the old page and hands the source to Parse, which
 * filters it, builds the section list page_, fills bound text areas and runs RecalcLayout. The
 * page itself paints links and text, while child widgets of the viewport carry the focus and the
 * editing. Field values, page filters and footer facts come from one global services object, which
 * may be null. Printing lays out a copy of the page, so the layout on screen stays as it is.
 */
#include "html/renderer/CHTMLWnd.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

#include <QClipboard>
#include <QSignalBlocker>
#include <QGuiApplication>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "modules/formats/LayoutFormat.h"
#include "online/http/WebLinks.h"
#include "platform/core/SettingsStore.h"
#include "store/keyedfile/StaticDataManager.h"
#include "view/controls/CDIBitmap.h"
#include "view/controls/TipWindows.h"

namespace Render {

namespace {

// The same inset is kept at the right: RecalcLayout takes 16 off the client width and later adds
// 16 to the document width, and paintEvent subtracts 16 for the shading. The height works alike
// with 4 and 8. These numbers must change together.
constexpr int kLeftInset = 8;
constexpr int kTopInset = 4;
constexpr int kFirstControlId = 100;

// A text area's text as the page keeps it: 8-bit, CR LF line ends.
std::string EditText(const CHTMLEdit& edit)
{
    std::string out;
    // The change to 8-bit comes first, then each line feed grows to two bytes, so "a\nb" becomes
    // four bytes. StoreEdit compares this form with the stored text.
    for (char c : LayoutFormat::Utf8ToCp1252(edit.toPlainText().toStdString())) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

// A text area's window: the edit widget seen as the page's control.
class EditWindow : public IControlWindow {
public:
    explicit EditWindow(CHTMLEdit* edit) : edit_(edit) {}
    // The viewport is the widget's parent and may destroy it first. The QPointer is then null, the
    // delete does nothing, and the other methods fall back to empty or fixed values.
    ~EditWindow() override { delete edit_.data(); }
    void SetText(const std::string& text) override
    {
        if (!edit_) return;
        QString decoded = PageText(text.data(), static_cast<int>(text.size()));
        decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit_->setPlainText(decoded);
        QTextCursor cursor = edit_->textCursor();
        cursor.movePosition(QTextCursor::Start);
        edit_->setTextCursor(cursor);
    }
    std::string Text() const override { return edit_ ? EditText(*edit_) : std::string(); }
    int Width() const override { return edit_ ? edit_->width() : 0; }
    int Height() const override { return edit_ ? edit_->height() : 0; }
    void Resize(int w, int h) override
    {
        if (edit_) edit_->resize(w, h);
    }
    void Move(int x, int y) override
    {
        // PlaceChildren and paintEvent both reach this through the page's paint, so a widget
        // already in place is not moved again.
        if (edit_ && edit_->pos() != QPoint(x, y)) edit_->move(x, y);
    }
    void Show() override
    {
        if (edit_ && edit_->isHidden()) edit_->show();
    }
    int BorderWidth() const override { return edit_ ? edit_->frameWidth() + 1 : 2; }
    void Bind(const PageField& field) override
    {
        if (edit_) edit_->SetField(field);
    }

private:
    QPointer<CHTMLEdit> edit_;
};

bool ReadWholeFile(const std::string& path, std::string& out)
{
    struct stat st {};
    // Directories and other special files are refused. A file above kMaxInput is cut to that size,
    // and an empty one succeeds with empty text.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const auto size = static_cast<std::size_t>(std::min<long long>(st.st_size, HTMLParser::kMaxInput));
    out.assign(size, '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Fewer bytes may arrive than stat reported, so the text shrinks to what was really read.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// Set from outside and not deleted here. A window asks for its page filter in its constructor, so
// services set later give an existing window no filter.
IRendererServices* g_services = nullptr;

// A blob of a topic data file as text (a stored terminator dropped).
std::string ReadBlob(Tax::StaticDataManager& file, const std::string& key)
{
    const std::int32_t size = file.GetDataSize(key);
    // A missing, empty or oversized blob gives an empty string, which LoadTopic takes to mean that
    // the page does not exist. Unlike a file, an oversized blob is refused and not cut.
    if (size <= 0 || static_cast<std::size_t>(size) > HTMLParser::kMaxInput) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    if (file.GetData(key, text.data()) != 1) return {};
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

bool IsRendererChild(const QWidget* w)
{
    // The hint window is a child of the viewport too and must stay out of the tab order.
    return qobject_cast<const CHTMLUrlWnd*>(w) || qobject_cast<const CHTMLEdit*>(w);
}

}  // namespace

void SetRendererServices(IRendererServices* services) { g_services = services; }
IRendererServices* RendererServices() { return g_services; }

// ---- Link windows -------------------------------------------------------

CHTMLUrlWnd::CHTMLUrlWnd(CHTMLWnd& owner, QWidget* parent, std::string url, int linkId, int controlId)
    : QWidget(parent), owner_(owner), url_(std::move(url)), linkId_(linkId), controlId_(controlId)
{
    setFocusPolicy(Qt::StrongFocus);
    // The widget is parked above the visible area and exists to hold the keyboard focus; the page
    // paints the link and HitTest finds it for the mouse. It still has to be shown, since Qt gives
    // no focus to hidden widgets.
    setGeometry(0, -400, 10, 10);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QString::fromStdString(url_));
}

bool CHTMLUrlWnd::event(QEvent* e)
{
    // Tab goes to the renderer's own order before the framework's.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift held; both go backwards.
            owner_.OnHtmlTab(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier), this);
            return true;
        }
    }
    return QWidget::event(e);
}

void CHTMLUrlWnd::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        owner_.FollowLink(url_);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Scrolling keys go on to the renderer, so the page still scrolls while a link has the
        // focus.
        QKeyEvent copy(QEvent::KeyPress, e->key(), e->modifiers());
        QCoreApplication::sendEvent(&owner_, &copy);
        return;
    }
    default:
        QWidget::keyPressEvent(e);
    }
}

void CHTMLUrlWnd::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // When the focus was passed on to the last child, that child does its own scrolling, so this
    // one stops here.
    if (e->reason() == Qt::BacktabFocusReason && owner_.TakeBacktabIn(this)) return;
    owner_.ScrollLinkIntoView(this);
    // The mark of a focused link is part of the page's painting, so gaining or losing the focus
    // needs a repaint of the viewport.
    owner_.viewport()->update();
}

void CHTMLUrlWnd::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    owner_.viewport()->update();
}

// ---- Text areas ---------------------------------------------------------

CHTMLEdit::CHTMLEdit(CHTMLWnd& owner, QWidget* parent, int controlId)
    : QPlainTextEdit(parent), owner_(owner), controlId_(controlId)
{
    setFocusPolicy(Qt::StrongFocus);
    // Shown from the start, out of sight until the layout places it, so the
    // focus can reach it wherever it is on the page.
    setGeometry(0, -400, 120, 120);
    setTabChangesFocus(false);
}

bool CHTMLEdit::event(QEvent* e)
{
    if (e->type() == QEvent::Enter)
        owner_.ShowHint(this);
    else if (e->type() == QEvent::Leave)
        owner_.HideHint();
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            owner_.OnHtmlTab(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier), this);
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void CHTMLEdit::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on like Tab, with Shift held as well; a line break takes Ctrl+Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier)) {
        owner_.OnHtmlTab(false, this);
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CHTMLEdit::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    owner_.EnsureVisible(this);
}

void CHTMLEdit::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    // A context menu or a switch to another window is a pause in the editing. Storing then would
    // replace the text under the user's hands, because StoreEdit shows the kept value again.
    if (field_.IsBound() && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        owner_.StoreEdit(this);
}

// ---- The window ---------------------------------------------------------

CHTMLWnd::CHTMLWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouse moves arrive only while a button is down and the cursor would not
    // change over links.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The page calls back through host, for example to have its text areas and link widgets made.
    page_.host = this;
    page_.SetStyle("Arial", "Courier New", 12, 0, 0, 0xFF0000, 0xFFFFFF);
    page_.SetControlFont("MS Sans Serif", 10, 0);
    page_.linkColor = 0x02AF5A07;
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    // The date is printed unless the setting holds something other than 1.
    printDate_ = platform::UserSettings().GetInt("Print", "DateTime", 1) == 1;
    if (g_services) filter_ = g_services->MakePageFilter();
    // Over the page, where the text areas are: the window may have no
    // parent yet.
    tip_ = new CTipWnd(viewport());
    tip_->Create(QRect(), viewport(), kTipWindowId);
}

CHTMLWnd::~CHTMLWnd()
{
    // The page goes first, while host and the lists that its widgets are removed from still exist.
    Clear();
    page_.host = nullptr;
}

int CHTMLWnd::ScrollY() const { return verticalScrollBar()->value(); }

int CHTMLWnd::NextControlId() const
{
    // Gives the lowest free number: with 100, 101 and 103 taken, the result is 102. Numbers of
    // deleted controls come back into use.
    int id = kFirstControlId;
    for (;;) {
        bool used = false;
        for (auto* l : links_) used = used || l->ControlId() == id;
        for (auto* e : edits_) used = used || e->ControlId() == id;
        if (!used) return id;
        ++id;
    }
}

std::unique_ptr<IControlWindow> CHTMLWnd::CreateEdit()
{
    auto* edit = new CHTMLEdit(*this, viewport(), NextControlId());
    PlaceInTabOrder(edit);
    edits_.push_back(edit);
    // Clear deletes links by hand but not text areas, which go with their EditWindow, so each one
    // takes itself off the list. By then the object is half destroyed and its pointer may only be
    // compared.
    QObject::connect(edit, &QObject::destroyed, this, [this, edit] {
        edits_.erase(std::remove(edits_.begin(), edits_.end(), edit), edits_.end());
    });
    return std::make_unique<EditWindow>(edit);
}

// Children follow the renderer in the tab order, in the order of the page.
void CHTMLWnd::PlaceInTabOrder(QWidget* child)
{
    const QList<QWidget*> children = Children();
    // The new widget is already among the children, as its constructor gave it the viewport as
    // parent, so it is passed over. With no other child it follows the renderer itself.
    QWidget* previous = this;
    for (QWidget* w : children)
        if (w != child) previous = w;
    QWidget::setTabOrder(previous, child);
}

void CHTMLWnd::CreateLinkWindow(const std::string& url, int linkId, CSection*)
{
    auto* link = new CHTMLUrlWnd(*this, viewport(), url, linkId, NextControlId());
    link->show();
    PlaceInTabOrder(link);
    // The widget and its link in the page are matched by linkId. The list keeps plain pointers,
    // and Clear deletes the widgets.
    links_.push_back(link);
}

void CHTMLWnd::Clear()
{
    page_.Reset();
    // Anchors point at sections of the page and must not outlive it.
    anchors_.clear();
    lastAnchor_.clear();
    docHeight_ = docWidth_ = 0;
    // This may point at one of the link widgets deleted below.
    pressed_ = nullptr;
    HideHint();
    title_.clear();
    topicPage_.clear();
    allSelected_ = false;
    if (filter_) filter_->Reset();
    for (auto* link : links_) delete link;
    links_.clear();
    // An empty range also brings the scroll position back to 0, so the next page starts at its
    // top.
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
}

bool CHTMLWnd::Parse(const std::string& source, bool plain, int filterOption, const std::string& phrase)
{
    // Plain text goes to the parser unchanged, without filter or phrase marking, so tags in a
    // script stay visible.
    std::string text = filter_ && !plain ? filter_->Filter(source, fieldRef_, filterOption) : source;
    if (filter_ && !plain && !phrase.empty()) text = filter_->HighlightPhrase(text, phrase);
    bool ok = true;
    try {
        HTMLParser parser;
        if (plain) parser.ParseTextBuffer(page_, anchors_, text.data(), text.size());
        else parser.ParseBuffer(page_, anchors_, text.data(), text.size());
    } catch (const std::exception& e) {
        Tax::Log(2, (std::string("CHTMLWnd::Parse ") + e.what()).c_str());
        // A page that fails half-way is dropped whole. The layout below still runs, so the view
        // ends up empty with its scroll bars off.
        Clear();
        ok = false;
    }
    title_ = page_.title;
    page_.title.clear();
    // The text areas exist only after parsing, and their values have to be in before the layout.
    if (ok) ShowBoundFields();
    RecalcLayout();
    return ok;
}

void CHTMLWnd::ShowField(CHTMLEdit* edit)
{
    std::string text;
    if (!g_services || !g_services->ReadField(fieldRef_, edit->Field(), text)) {
        // No such field: a plain text area that stores nothing.
        Tax::Log(2, ("CHTMLWnd: no field " + edit->Field().field + " for a text area").c_str());
        // Without a binding, leaving the area later makes no attempt to store it.
        edit->SetField({});
        return;
    }
    // Keeps the value as the services gave it, so StoreEdit can tell whether the user changed
    // anything.
    edit->shown = text;
    QString decoded = PageText(text.data(), static_cast<int>(text.size()));
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The new text comes from the program, so nothing that listens for edits should hear of it.
    const QSignalBlocker quiet(edit);
    edit->setPlainText(decoded);
}

void CHTMLWnd::ShowBoundFields()
{
    for (CHTMLEdit* edit : edits_)
        if (edit->Field().IsBound()) ShowField(edit);
}

bool CHTMLWnd::StoreEdit(CHTMLEdit* edit)
{
    if (!edit || !edit->Field().IsBound() || !g_services) return false;
    const std::string text = EditText(*edit);
    // An unchanged area counts as stored and the services are not called, so tabbing through a
    // page writes nothing.
    if (text == edit->shown) return true;
    std::string message;
    const bool stored = g_services->StoreField(fieldRef_, edit->Field(), text, message);
    // What the module keeps is shown: the formatted value, or the old one.
    ShowField(edit);
    if (stored) {
        edit->hint.clear();
        HideHint();
        return true;
    }
    Tax::Log(2, ("CHTMLWnd::StoreEdit " + edit->Field().field + ": " + message).c_str());
    // The area shows the kept value again, and the hint tells why the entry was refused. It stays
    // with the area, so pointing at it shows the message again until a store succeeds.
    edit->hint = message;
    ShowHint(edit);
    return false;
}

void CHTMLWnd::ShowHint(CHTMLEdit* edit)
{
    if (edit == nullptr || edit->hint.empty()) {
        HideHint();
        return;
    }
    tip_->SetTipText(edit->hint);
    const QRect client = viewport()->rect();
    const QRect box = edit->geometry();
    // Keeps the hint inside the viewport: with a client width of 400, a hint 150 wide and an area
    // at 300, x becomes 250. It stands below the area; if it would pass the bottom edge it goes
    // above, but not higher than 0.
    const int x = std::max(0, std::min(box.left(), client.width() - tip_->width()));
    int y = box.bottom() + 1;
    if (y + tip_->height() > client.height()) y = std::max(0, box.top() - tip_->height());
    tip_->move(x, y);
    tip_->ShowTip(true);
}

void CHTMLWnd::HideHint() { tip_->ShowTip(false); }

bool CHTMLWnd::LoadFile(const std::string& path)
{
    dataFile_.clear();
    bookTitle_.clear();
    Clear();
    std::string text;
    // An unreadable file leaves an empty page, since the old one is already gone.
    if (!ReadWholeFile(path, text)) {
        RecalcLayout();
        return false;
    }
    return Parse(text, false);
}

bool CHTMLWnd::LoadText(const std::string& source, int filterOption)
{
    dataFile_.clear();
    bookTitle_.clear();
    Clear();
    std::string text = source;
    // Looks at the first six characters in either letter case. "Hi" becomes
    // "<HTML><BODY>Hi</BODY></HTML>", while text that starts with "<BODY>" gets just the outer
    // pair.
    if (AsciiUpper(text.substr(0, 6)) != "<HTML>") {
        const bool body = AsciiUpper(text.substr(0, 6)) == "<BODY>";
        text = "<HTML>" + std::string(body ? "" : "<BODY>") + text + (body ? "" : "</BODY>") + "</HTML>";
    }
    return Parse(text, false, filterOption);
}

bool CHTMLWnd::LoadTopic(const std::string& dataFile, const std::string& address, const std::string& phrase)
{
    // "Tax%20Tips.htm#Fees" gives the page "Tax Tips.htm" and the anchor "Fees". No other percent
    // code is decoded.
    const std::string topic = StrReplacedAll(address, "%20", " ");
    const std::size_t hash = topic.find('#');
    const std::string pageName = topic.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : topic.substr(hash + 1);
    // The page on view is not loaded again, and a new phrase is not marked in it; it scrolls if
    // the anchor differs from the last one. This test has to come before Clear, which empties
    // topicPage_.
    if (!topicPage_.empty() && dataFile == dataFile_ && AsciiUpper(pageName) == AsciiUpper(topicPage_)) {
        if (!anchor.empty() && anchor != lastAnchor_) GoToAnchor(anchor);
        return true;
    }
    Clear();
    dataFile_.clear();
    bookTitle_.clear();
    Tax::StaticDataManager file;
    std::string text;
    if (file.Open(dataFile) == 1) {
        bookTitle_ = ReadBlob(file, "TITLE");
        std::string key = pageName;
        // The extension is dropped for the key, so "Tax Tips.htm" is read from "FILE_Tax Tips".
        if (const std::size_t dot = key.rfind('.'); dot != std::string::npos) key.resize(dot);
        text = ReadBlob(file, "FILE_" + key);
    }
    file.Close();
    if (text.empty()) {
        Tax::Log(2, ("CHTMLWnd::LoadTopic no page " + pageName + " in " + dataFile).c_str());
        bookTitle_.clear();
        RecalcLayout();
        return false;
    }
    dataFile_ = dataFile;
    const bool ok = Parse(text, false, 0, phrase);
    if (!ok) return false;
    // Set only after a successful parse. While it is empty the test at the top fails, so asking
    // for the same address again tries a new load.
    topicPage_ = pageName;
    lastAnchor_.clear();
    // Scrolling needs the anchors and the document height, which Parse has just worked out.
    if (!anchor.empty()) GoToAnchor(anchor);
    // The low byte of a colour is red, so 0xFFF6EB is red 235, green 246, blue 255, a pale blue.
    // Data files with "learn more" in their path, in either letter case, get white.
    page_.SetBackgroundColor(AsciiUpper(dataFile).find("LEARN MORE") != std::string::npos ? 0xFFFFFF : 0xFFF6EB);
    viewport()->update();
    return true;
}

bool CHTMLWnd::LoadPlainText(const std::string& text)
{
    Clear();
    return Parse(text, true);
}

void CHTMLWnd::RecalcLayout()
{
    docHeight_ = docWidth_ = 0;
    const QSize client = viewport()->size();
    // Before the window has a size nothing is measured and the scroll bars stay off; resizeEvent
    // comes back here later.
    if (client.width() > 0 && client.height() > 0) {
        RenderDevice device;
        int width = 0, pos = 0;
        const int height = page_.Layout(device, kTopInset, client.width() - 16, width, pos);
        if (height > 0) {
            docHeight_ = height + 8;
            docWidth_ = width + 16;
        }
    }
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (docHeight_ > 0 && client.width() < docWidth_) {
        h->setRange(0, docWidth_ - client.width());
        h->setPageStep(client.width());
    } else {
        h->setRange(0, 0);
    }
    // With a client height of 300 and a page 1000 high, docHeight_ is 1008 and the range ends at
    // 708. A page step is 270, which leaves some lines in view for reading on, and a single step
    // is 30.
    if (docHeight_ > 0 && client.height() < docHeight_) {
        v->setRange(0, docHeight_ - client.height());
        v->setPageStep(client.height() * 9 / 10);
        v->setSingleStep(std::max(1, client.height() / 10));
    } else {
        v->setRange(0, 0);
    }
    h->setSingleStep(std::max(1, client.width() / 10));
    // Has to follow the new ranges, which may have pulled the scroll position back.
    PlaceChildren();
    viewport()->update();
}

void CHTMLWnd::PlaceChildren()
{
    // A paint of the whole page without a surface moves every text area to
    // its place (out of sight ones too) and records where lines and images
    // are, for hit testing.
    RenderDevice device;
    page_.SetScrollPos(verticalScrollBar()->value());
    const QSize client = viewport()->size();
    // Reaches far past the ends of a page, while the whole band, 2 to the power of 30, still fits
    // in an int.
    constexpr int kEverywhere = 1 << 29;
    page_.Paint(device, RRect{0, -kEverywhere, client.width(), kEverywhere}, client.width(),
                kLeftInset - horizontalScrollBar()->value(), kTopInset);
}

void CHTMLWnd::GoToAnchor(const std::string& name)
{
    // Remembered even if the page has no such anchor, so LoadTopic does not look for it again.
    lastAnchor_ = name;
    auto it = anchors_.find(AsciiUpper(name));
    if (it == anchors_.end()) return;
    const int client = viewport()->height();
    // A page that fits has nowhere to scroll. Leaving here also keeps the upper bound of the clamp
    // from going negative.
    if (client >= docHeight_) return;
    // Leaves 4 units above the anchor. With the anchor at 900, a client height of 300 and a
    // document height of 1008, 896 is cut to 708, the end of the range.
    const int y = std::clamp(it->second->top - 4, 0, docHeight_ - client);
    verticalScrollBar()->setValue(y);
    viewport()->update();
}

void CHTMLWnd::scrollContentsBy(int, int)
{
    // The text area the hint stood under has moved.
    HideHint();
    PlaceChildren();
    viewport()->update();
}

void CHTMLWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect r = event->rect();
    const COLORREF bg = page_.backgroundColor & 0xFFFFFF;
    painter.fillRect(r, QColor(bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF));
    if (auto bitmap = page_.GetBackgroundBitmap()) {
        // A bitmap without size would otherwise divide by zero and never advance the loops.
        const int w = std::max(1, bitmap->Width()), h = std::max(1, bitmap->Height());
        // The tiles move with the page: scrolled by 250 with tiles 100 high, the first row starts
        // at -50.
        for (int y = -(verticalScrollBar()->value() % h); y < viewport()->height(); y += h)
            for (int x = -(horizontalScrollBar()->value() % w); x < viewport()->width(); x += w)
                bitmap->Draw(painter, x, y);
    }
    Draw::DrawContext context(painter);
    RenderDevice device(context);
    page_.SetScrollPos(verticalScrollBar()->value());
    // QRect's right and bottom are the last pixels inside, hence the + 1. The vertical scroll
    // reaches the page through SetScrollPos, the horizontal one through the x origin.
    page_.Paint(device, RRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, viewport()->width(),
                kLeftInset - horizontalScrollBar()->value(), kTopInset);
    if (allSelected_) {
        // The whole page is selected: shaded, text still readable.
        QColor shade = palette().color(QPalette::Highlight);
        shade.setAlpha(60);
        painter.fillRect(QRect(kLeftInset - horizontalScrollBar()->value(), kTopInset - verticalScrollBar()->value(),
                               docWidth_ - 16, docHeight_ - 8),
                         shade);
    }
}

void CHTMLWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

void CHTMLWnd::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    if (event->matches(QKeySequence::SelectAll)) {
        // An empty page can't be selected. The selection is the whole page or nothing, and a mouse
        // press ends it.
        allSelected_ = !page_.IsEmpty();
        viewport()->update();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (allSelected_) {
            const std::string text = CopyText();
            QGuiApplication::clipboard()->setText(PageText(text.data(), static_cast<int>(text.size())));
        }
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // In a window with another id the key goes to the base class, so that a parent may act on
        // it.
        if (controlId_ == kEscapeWindowId) emit commandRequested(kEscapeCommand);
        else QAbstractScrollArea::keyPressEvent(event);
        return;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

QList<QWidget*> CHTMLWnd::Children() const
{
    QList<QWidget*> out;
    // Qt lists children in the order they were made, which is the order of the page, and the whole
    // tab logic rests on it. Calling raise() on a child would change that order.
    for (QObject* o : viewport()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && IsRendererChild(w)) out.push_back(w);
    return out;
}

bool CHTMLWnd::TakeBacktabIn(QWidget* child)
{
    // Shift+Tab from outside comes back to the last child, whichever child
    // the framework's own search found first.
    if (tabbing_) return false;
    const QList<QWidget*> children = Children();
    if (children.isEmpty() || children.back() == child) return false;
    tabbing_ = true;
    children.back()->setFocus(Qt::BacktabFocusReason);
    tabbing_ = false;
    return true;
}

void CHTMLWnd::OnHtmlTab(bool previous, QWidget* sender)
{
    tabbing_ = true;
    MoveTab(previous, sender);
    tabbing_ = false;
}

void CHTMLWnd::MoveTab(bool previous, QWidget* sender)
{
    if (!sender) return;
    const QList<QWidget*> children = Children();
    const int at = static_cast<int>(children.indexOf(sender));
    const int step = previous ? -1 : 1;
    // A sender that is not among the children gives at = -1, and the search then starts at the
    // first child, or at the last when going back.
    int i = at >= 0 ? at + step : (previous ? static_cast<int>(children.size()) - 1 : 0);
    for (; i >= 0 && i < children.size(); i += step) {
        if (children[i]->isEnabled()) {
            children[i]->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
    // The sender was no child of the page and no enabled child was found, so the focus stays where
    // it is.
    if (at < 0) return;
    // Past the last (or before the first) child: on to the control after
    // (before) the renderer in its window.
    QWidget* w = this;
    // Follows Qt's focus chain, passing over this window's own children, and gives up after 1000
    // steps in case the chain does not lead back here.
    for (int guard = 0; guard < 1000; ++guard) {
        w = previous ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == this) return;  // round the whole window: nothing else takes focus
        if (isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            w->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

void CHTMLWnd::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // A click keeps the focus here, for scrolling by keys; any other way in
    // goes on to the page's own controls.
    if (event->reason() == Qt::MouseFocusReason) return;
    const QList<QWidget*> children = Children();
    if (children.isEmpty()) return;  // the renderer keeps the focus for scrolling
    if (event->reason() == Qt::BacktabFocusReason) {
        children.back()->setFocus(Qt::BacktabFocusReason);
        return;
    }
    // The first enabled text area is preferred even if links stand before it. Without one, the
    // first child takes the focus.
    for (QWidget* w : children)
        if (qobject_cast<CHTMLEdit*>(w) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    children.front()->setFocus(Qt::TabFocusReason);
}

bool CHTMLWnd::IsFocusedLink(const CUrlTarget& target) const
{
    auto* link = qobject_cast<CHTMLUrlWnd*>(QApplication::focusWidget());
    // The parent is checked too, because link ids are counted per page and another renderer may
    // have the focus on the same number.
    return link && link->parentWidget() == viewport() && link->LinkId() == target.linkId;
}

std::string CHTMLWnd::WebLinkPath(const std::string& name)
{
    const int id = GetWebLinkId(name);
    // Id 0 means the name is unknown, and the caller gets an empty path.
    return id == 0 ? std::string() : GetWebLinkPath(id, "");
}

void CHTMLWnd::OnScript(const std::string& language, const std::string& text)
{
    if (scriptHandler_) scriptHandler_(language, text);
}

std::string CHTMLWnd::CopyText() const
{
    CClipBuffer sink;
    for (std::size_t i = 0; i < page_.Count(); ++i) page_.At(i)->CopySelectedText(sink);
    sink.Finish();
    return sink.Text();
}

void CHTMLWnd::FollowLink(const std::string& url) { emit linkActivated(QString::fromStdString(url)); }

void CHTMLWnd::EnsureVisible(QWidget* child)
{
    QScrollBar* v = verticalScrollBar();
    if (v->maximum() == 0) return;
    const QRect r = child->geometry();
    int pos = v->value();
    // The geometry is in viewport units: an area at -30 with the scroll at 200 gives 166. The top
    // is tested first, so when both ends stick out the start of the area comes into view.
    if (r.top() < 0) pos = std::max(0, pos + r.top() - 4);
    else if (r.bottom() > viewport()->height()) pos = std::min(v->maximum(), pos + r.bottom() - viewport()->height() + 4);
    v->setValue(pos);
}

void CHTMLWnd::ScrollLinkIntoView(CHTMLUrlWnd* link)
{
    QScrollBar* v = verticalScrollBar();
    if (v->maximum() == 0) return;
    RenderDevice device;
    CUrlTarget target;
    target.linkId = link->LinkId();
    target.url = link->Url();
    int top = -1, bottom = -1;
    // The link widget is parked out of sight and its geometry says nothing, so the page is asked
    // where the link is painted. The answer is in document units, and a negative top means it was
    // not found.
    page_.GetLinkExtent(device, top, bottom, target);
    if (top < 0) return;
    const int visibleTop = v->value(), visibleBottom = v->value() + viewport()->height();
    int pos = v->value();
    if (top < visibleTop) pos = std::max(0, top - 4);
    else if (bottom > visibleBottom) pos = std::min(v->maximum(), pos + bottom - visibleBottom + 4);
    v->setValue(pos);
}

bool CHTMLWnd::HitTest(const QPoint& point, CUrlTarget& out)
{
    RenderDevice device;
    // Changes the viewport's y into the page's: a click at 50 with the page scrolled by 200 tests
    // 246.
    return page_.HitTestLink(device, point.x(), point.y() + verticalScrollBar()->value() - kTopInset, out);
}

std::string CHTMLWnd::LinkAt(const QPoint& point)
{
    CUrlTarget hit;
    return HitTest(point, hit) ? hit.url : std::string();
}

void CHTMLWnd::mousePressEvent(QMouseEvent* event)
{
    HideHint();
    if (allSelected_) {
        allSelected_ = false;
        viewport()->update();
    }
    CUrlTarget hit;
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), hit)) {
        for (auto* link : links_) {
            if (link->LinkId() == hit.linkId) {
                // The press just takes the focus and remembers the link; following it is left to
                // the release.
                pressed_ = link;
                link->setFocus(Qt::MouseFocusReason);
                break;
            }
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CHTMLWnd::mouseReleaseEvent(QMouseEvent* event)
{
    CUrlTarget hit;
    CHTMLUrlWnd* pressed = pressed_;
    // Let go before the signal, because its receiver may load another page, which deletes the link
    // widgets. The link is followed only when press and release hit the same link id, so dragging
    // off it cancels the click.
    pressed_ = nullptr;
    if (event->button() == Qt::LeftButton && pressed && HitTest(event->position().toPoint(), hit) &&
        pressed->LinkId() == hit.linkId) {
        emit linkActivated(QString::fromStdString(hit.url));
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CHTMLWnd::mouseMoveEvent(QMouseEvent* event)
{
    CUrlTarget hit;
    viewport()->setCursor(HitTest(event->position().toPoint(), hit) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

// ---- Printing -----------------------------------------------------------

namespace {

// The device's facts as a printer reports them: the painter's origin is the
// corner of the printable area.
DeviceFacts FactsOf(QPagedPaintDevice& device, bool landscape)
{
    const QPageLayout layout = device.pageLayout();
    // Keeps the divisor of the conversions below from being zero.
    const int resX = std::max(1, device.logicalDpiX()), resY = std::max(1, device.logicalDpiY());
    const QRect full = layout.fullRectPixels(resX);
    // The page layout is asked with the horizontal resolution alone, so vertical values are
    // rescaled: at 600 by 300 dpi a height of 6000 becomes 3000.
    const QRect paint = layout.paintRectPixels(resX);
    return PrinterFacts(resX, resY, paint.width(), MulDiv(paint.height(), resY, resX), paint.left() - full.left(),
                        MulDiv(paint.top() - full.top(), resY, resX), full.width(), MulDiv(full.height(), resY, resX),
                        landscape);
}

}  // namespace

int CHTMLWnd::GetPageCount(bool landscape)
{
    if (page_.IsEmpty()) return 0;
    // Layout and the printing flag change the sections, so the count works on a copy. It uses
    // paper facts, not a real printer, and may therefore differ from what Print returns.
    CSectionList copy(page_, true);
    copy.printing = true;
    RenderDevice device;
    device.SetPrinting(true);
    const DeviceFacts facts = PaperFacts(landscape);
    int widest = 0, pos = 0;
    copy.Layout(device, 0, DeviceGeometry(facts).bodyWidth, widest, pos);
    return static_cast<int>(PaginatePage(copy, device, FitToDevice(facts, widest)).size());
}

std::string CHTMLWnd::PrintFooter()
{
    FooterFacts facts;
    // Title and date are filled in after this call and replace whatever the services put there.
    if (footerMode_ >= 2 && g_services) g_services->ReturnFacts(facts);
    facts.title = title_;
    facts.date.clear();
    if (printDate_) {
        char buffer[64];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(buffer, sizeof buffer, "%m/%d/%y  %I:%M %p", &local);
        facts.date = buffer;
    }
    return FooterText(footerMode_, facts);
}

int CHTMLWnd::Print(QPagedPaintDevice& target, int first, int last, bool landscape)
{
    if (page_.IsEmpty()) return 0;
    CSectionList copy(page_, true);
    copy.printing = true;
    copy.SetBackgroundColor(0xFFFFFF);
    RenderDevice measure;
    measure.SetPrinting(true);
    const DeviceFacts facts = FactsOf(target, landscape);
    int widest = 0, pos = 0;
    // The layout comes first because the widest line it finds goes into the final geometry, and
    // that in turn decides the page breaks.
    copy.Layout(measure, 0, DeviceGeometry(facts).bodyWidth, widest, pos);
    const PrintGeometry g = FitToDevice(facts, widest);
    // One page more than wanted is allowed, enough to tell that others follow: with last = 3, a
    // longer document returns 4.
    const std::vector<int> tops = PaginatePage(copy, measure, g, last + 1);
    const std::string footer = PrintFooter();

    QPainter painter(&target);
    if (!painter.isActive()) return 0;
    bool started = false;
    int i = 1;
    for (; i <= last && i <= static_cast<int>(tops.size()); ++i) {
        if (i < first) continue;
        // Starting the painter has already opened the first sheet, so a new one is needed only
        // between printed pages. Pages before first are skipped without using a sheet.
        if (started) target.newPage();
        started = true;
        const int y = tops[static_cast<std::size_t>(i - 1)];
        Draw::DrawContext context(painter);
        context.SetMapMode(Draw::MapMode::Anisotropic);
        // Layout units are mapped to device pixels: if unitsPerInch were 96 at 600 dpi, 48 units
        // would cover 300 pixels.
        context.SetWindowExt(g.unitsPerInch, g.unitsPerInch);
        context.SetViewportExt(facts.resX, facts.resY);
        // Puts the first line of this page just below the top margin: with y = 1800 and a top of
        // 50 the origin is 1750, so 1800 lands at 50.
        context.SetWindowOrg(0, y - g.top);
        const int saved = context.Save();
        // The body band, given in device units.
        const Draw::Point clipTop = context.DPtoLP(Draw::Point{0, g.clipTop});
        const Draw::Point clipBottom = context.DPtoLP(Draw::Point{g.clipWidth, g.clipBottom});
        context.IntersectClipRect(Draw::Rect{clipTop.x, clipTop.y, clipBottom.x, clipBottom.y});
        RenderDevice device(context);
        device.SetPrinting(true);
        copy.Paint(device, RRect{g.left, y, g.left + g.bodyWidth, y + g.bodyHeight}, g.bodyWidth, g.left, 0);
        // Lifts the clip, as the footer lies below the body and would be cut off.
        context.Restore(saved);
        // Zero is now the bottom edge of the body, so the footer's base at 40 is 40 units below it
        // on each page.
        context.SetWindowOrg(0, -g.top - g.bodyHeight);
        if (!footer.empty()) {
            Draw::FontSpec font;
            font.face = "Courier New";
            font.height = -12;
            font.weight = 700;
            context.SelectFont(font);
            context.SetTextColor(Draw::kBlack);
            context.SetBkMode(Draw::BackgroundMode::Transparent);
            context.SetTextAlign(Draw::Align::Left | Draw::Align::Bottom);
            context.TextOut(50, 40, PageText(footer.data(), static_cast<int>(footer.size())));
            context.SetTextAlign(Draw::Align::Right | Draw::Align::Bottom);
            // The number counts from the start of the document: printing from page 3 begins with
            // "Page 3". Without a footer text the page number is left out too.
            context.TextOut(g.paperWidth - 50, 40, QStringLiteral("Page %1").arg(i));
        }
    }
    // The result counts the document's pages, not the sheets printed: pages 3 to 5 of a document
    // of four give 4.
    if (static_cast<int>(tops.size()) > last) return last + 1;
    return static_cast<int>(tops.size());
}

}  // namespace Render
