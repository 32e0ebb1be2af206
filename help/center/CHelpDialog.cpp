/*
 * Builds the help center's window, passes its buttons and contents links on to the help window,
 * and keeps the history and the current book in step with what is shown. A button's WM_COMMAND is
 * looked up in WindowProc and run from a zero timer; a contents link reaches OnContentsLink the
 * same way. SetCurrentBook changes current_ and rebuilds the pane, while RecordTopic files a page
 * under current_.book, so a bare page name needs its book set first. Back and Forward replay
 * history entries with recording switched off. Closing destroys the window, so deferred calls test
 * a QPointer.
 */
#include "help/center/CHelpDialog.h"

#include <QDate>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>

#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/HelpCenter.h"
#include "help/center/HelpCenterActions.h"
#include "help/context/HelpContext.h"
#include "help/search/HelpDialogLook.h"
#include "html/browser/CTaxBrowser.h"
#include "html/renderer/CHTMLWnd.h"
#include "modules/helpbooks/HelpBooks.h"
#include "platform/ui/StandardIds.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/CDIBitmap.h"
#include "view/controls/ColorRef.h"

namespace {

// Used for the dialog's own tiled background and for the contents pane, so the pane blends into
// the window.
constexpr const char* kBackground = "IDB_LTGRAY_NOGRADIENT";

struct ButtonRow {
    int id;
    const char* bitmap;   // an image button; null: a caption button
    const char* caption;
    // Also becomes the button's object name.
    const char* tooltip;
};

// Back, Forward, then (after a separator) Contents, Index, Search and Print.
constexpr ButtonRow kButtons[] = {
    {CHelpDialog::kBackId, "IDB_MTBACK", "", "Go Back"},
    {CHelpDialog::kForwardId, "IDB_MTFORWARD", "", "Go Forward"},
    {CHelpDialog::kContentsButtonId, nullptr, "Contents", "Go to Contents"},
    {CHelpDialog::kIndexId, nullptr, "Index", "Go to Index"},
    {CHelpDialog::kSearchId, nullptr, "Search", "Search Topics"},
    {CHelpDialog::kPrintId, "IDB_MTPRINT", "", "Print Topic"},
};

}  // namespace

// Sets up the bare shell only: the children are made in OnInitDialog, so until then window_ and
// contents_ are null and buttons_ is empty. The minimum size matches the lower limits OnInitDialog
// puts on its computed size.
CHelpDialog::CHelpDialog(QWidget* owner)
    : platform::ui::Dialog(owner, kTemplateId), background_(std::make_unique<CDIBitmap>())
{
    setObjectName("CHelpDialog");
    setModal(false);
    setMinimumSize(480, 360);
}

// Defined here because the header only forward-declares CDIBitmap, and the unique_ptr needs the
// complete type to delete it.
CHelpDialog::~CHelpDialog() = default;

bool CHelpDialog::OnInitDialog()
{
    if (!background_->Load(kBackground)) {
        EndDialog(0);
        return false;
    }
    // x is the left edge of the next button. QRect::right() is the last pixel inside, so a button
    // 20 wide at 134 ends at 153 and the next one starts at 154; after Forward 18 more pixels are
    // left for the separator that paintEvent draws.
    int x = 134;
    for (const ButtonRow& row : kButtons) {
        CDIBButton* button = nullptr;
        if (row.bitmap != nullptr) {
            button = new CDIBButton(this);
            // A button that could not be created is deleted at once, so no half-made child stays
            // on the dialog; the null then ends the dialog below.
            if (!button->Create(x, 8, this, row.id, row.bitmap, 23, 1)) {
                delete button;
                button = nullptr;
            }
        } else {
            button = HelpDialogLook::MakeButton(this, row.id, row.caption);
        }
        if (button == nullptr) {
            EndDialog(0);
            return false;
        }
        button->move(x, 8);
        button->setToolTip(row.tooltip);
        button->setObjectName(row.tooltip);
        buttons_.push_back(button);
        // The separator stands between Forward and Contents.
        x = button->geometry().right() + 1 + (row.id == kForwardId ? 18 : 0);
    }

    // Escape closes the center wherever its focus is: the page's browser
    // keeps the keys it is given from the dialog, so the window takes this
    // one first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { OnCancel(); });

    window_ = new CHelpBrowserWnd(this);
    // Both callbacks capture the dialog itself; the help window is made as its child.
    window_->onTopicShown = [this](const std::string& address) { RecordTopic(address); };
    window_->onCloseRequested = [this] { OnClose(); };
    contents_ = new Render::CHTMLWnd(this);
    contents_->setObjectName("helpContents");
    contents_->SetControlId(kContentsId);
    contents_->SetBackgroundImage(kBackground);
    QPointer<CHelpDialog> self(this);
    connect(contents_, &Render::CHTMLWnd::linkActivated, this, [self](const QString& href) {
        // The pane is rebuilt by what the link opens: after its own event.
        QTimer::singleShot(0, self, [self, href] {
            if (self) self->OnContentsLink(href.toStdString());
        });
    });

    // Sized by the main window, not by the dialog whose Help opened it.
    QWidget* main = parentWidget();
    while (main != nullptr && main->parentWidget() != nullptr) main = main->parentWidget()->window();
    // A main window of 1200 x 800 gives a width of 1140 and a height of min(855, 720) = 720. One
    // of 400 x 300 gives 380 x 270, which the limits below raise to 480 x 360. Without a main
    // window the size is 800 x 600.
    int width = 800;
    int height = 600;
    if (main != nullptr) {
        width = main->width() * 95 / 100;
        height = std::min(width * 3 / 4, main->height() * 90 / 100);
    }
    resize(std::max(width, 480), std::max(height, 360));
    // Must follow the resize: rect() has to be the new size for the two centers to meet.
    if (main != nullptr) move(main->geometry().center() - rect().center());
    Place();

    // A new window starts without history, so Back and Forward begin disabled. The refreshed help
    // context is what OnContentsLink reads later for its topics.
    history_.Clear();
    UpdateHistoryButtons();
    HelpCenterActions::RefreshHelpContext();
    BuildContents();
    return true;
}

// Finds a button by its control id; null when there is none, as before OnInitDialog has run, so
// callers test the result.
CDIBButton* CHelpDialog::Button(int id) const
{
    for (CDIBButton* button : buttons_)
        if (button->GetDlgCtrlID() == id) return button;
    return nullptr;
}

void CHelpDialog::Place()
{
    // A resize can arrive before OnInitDialog has made the children.
    if (window_ == nullptr || contents_ == nullptr || buttons_.empty()) return;
    const int top = buttons_.front()->geometry().bottom() + 1 + 8;
    const QRect client = rect().adjusted(2, 0, -10, -10);
    // The pane covers x 12 to 140, so the help window starts at 144 after a gap of 3. In a dialog
    // 800 wide the client's right edge is 789 and the help window gets 645 pixels. Sizes are held
    // at 0 or more.
    contents_->setGeometry(client.left() + 10, top, 129, std::max(client.bottom() - top, 0));
    const int left = contents_->geometry().right() + 1 + 3;
    window_->setGeometry(left, top, std::max(client.right() - left, 0), std::max(client.bottom() - top, 0));
}

void CHelpDialog::resizeEvent(QResizeEvent* event)
{
    platform::ui::Dialog::resizeEvent(event);
    Place();
    // The page stays at the anchor of the page shown.
    if (const std::string* current = history_.Current(); current != nullptr && window_ != nullptr) {
        // The second field is what follows the '#': "page.htm#part" gives "part", and an address
        // without an anchor gives nothing to scroll to.
        const std::string anchor = HelpLinks::Field(*current, 2, '#');
        if (!anchor.empty()) window_->GoToAnchor(anchor);
    }
}

void CHelpDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HelpDialogLook::Tile(painter, *background_, *this);
    if (CDIBButton* forward = Button(kForwardId)) {
        const QRect r = forward->geometry();
        painter.setPen(QPen(QColor(149, 150, 153), 1));
        // Stands 8 pixels into the 18 left free after Forward, and is shortened by 3 at each end.
        painter.drawLine(r.right() + 1 + 8, r.top() + 3, r.right() + 1 + 8, r.bottom() - 3);
    }
}

void CHelpDialog::wheelEvent(QWheelEvent* event)
{
    // A wheel turn that reaches the dialog rather than the page still scrolls the page, 40 pixels
    // an event.
    if (window_ != nullptr && window_->Browser() != nullptr)
        window_->Browser()->ExecScript(event->angleDelta().y() > 0 ? "window.scrollBy(0, -40);"
                                                                   : "window.scrollBy(0, 40);");
    event->accept();
}

void CHelpDialog::RecordTopic(const std::string& address)
{
    history_.Record(address, current_.book);
    UpdateHistoryButtons();
}

void CHelpDialog::UpdateHistoryButtons()
{
    if (CDIBButton* back = Button(kBackId)) back->setEnabled(history_.CanGoBack());
    if (CDIBButton* forward = Button(kForwardId)) forward->setEnabled(history_.CanGoForward());
}

void CHelpDialog::SetCurrentBook(const std::string& book, const std::string& topic)
{
    // The choice also gets the previous current_, so it can depend on what was current before.
    // Assign first: the button states and BuildContents read the new value.
    current_ = HelpLinks::ChooseCurrentBook(book, topic, HelpCenterActions::HasGuidance(), current_);
    for (const int id : {kContentsButtonId, kIndexId, kSearchId})
        if (CDIBButton* button = Button(id)) button->setEnabled(current_.buttonsEnabled);
    BuildContents();
}

void CHelpDialog::BuildContents()
{
    std::vector<HelpLinks::ContentsState> states;
    for (const HelpCenter::IHelpCenterHost::State& state : HelpCenterActions::States())
        states.push_back({state.title, state.code});
    const HelpLinks::Contents contents = HelpLinks::BuildContents(current_, HelpCenterActions::HasGuidance(), states);
    // Passing contents_ as the view sends the page into the pane; without a view the link would go
    // to the help window. The title set below is replaced when ShowHelpCenterPage chooses its
    // caption.
    if (contents_ != nullptr) HelpCenter::HandleHelpLink(contents.page, contents_);
    setWindowTitle(QString::fromStdString(contents.title));
}

void CHelpDialog::OnContentsLink(const std::string& href)
{
    using HelpLinks::ContentsAction;
    const HelpLinks::ContentsLink link = HelpLinks::DecideContentsLink(
        href, current_.book, HelpCenterActions::HasGuidance(), HelpCenterActions::IsFreeEdition());
    // A reference to the shared state, not a copy: topics are read from it at the moment they are
    // used.
    const HelpContext::HelpState& state = HelpContext::State();
    switch (link.action) {
    case ContentsAction::Ignore:
        break;
    case ContentsAction::Close:
        OnClose();
        break;
    case ContentsAction::ProgramHelp:
        window_->OpenTopic(HelpBooks::kProgramHelp, TopicOrDefault(HelpBooks::kProgramHelp, state.programTopic));
        SetCurrentBook(HelpBooks::kProgramHelp, state.programTopic);
        break;
    case ContentsAction::FormInstructions: {
        // The remembered topic belongs to the remembered book. When that is another book, the
        // empty topic opens the federal instructions at their default page.
        const bool federal = state.instructionsBook == HelpBooks::kFederalInstructions;
        window_->OpenTopic(HelpBooks::kFederalInstructions,
                           federal ? TopicOrDefault(HelpBooks::kFederalInstructions, state.instructionsTopic)
                                   : std::string());
        SetCurrentBook(HelpBooks::kFederalInstructions, state.instructionsTopic);
        break;
    }
    case ContentsAction::IrsPublications:
        window_->HandleLink("program help/additionalpubs.htm");
        RecordTopic("program help/additionalpubs.htm");
        SetCurrentBook(HelpBooks::kProgramHelp, "ADDITIONALPUBS.HTM");
        break;
    // Shows the same page as the publications entry but leaves the current book alone; only the
    // contents are rebuilt.
    case ContentsAction::Attachments:
        window_->HandleLink("program help/additionalpubs.htm");
        RecordTopic("program help/additionalpubs.htm");
        BuildContents();
        break;
    case ContentsAction::ContactUs:
        window_->OpenTopic(HelpBooks::kProgramHelp, "Contact Us");
        SetCurrentBook(HelpBooks::kProgramHelp, "CONTACTUS.HTM");
        break;
    case ContentsAction::SystemInformation:
        window_->HandleLink(HelpCenterActions::SystemInformationPage());
        SetCurrentBook(HelpBooks::kProgramHelp, "Federal Version:");
        break;
    case ContentsAction::Guidance:
        SetCurrentBook(HelpBooks::kGuidance, HelpBooks::kDefaultTopic);
        window_->HandleLink(state.guidanceLink);
        BuildContents();
        break;
    case ContentsAction::StateInstructions:
        SetCurrentBook(link.book, {});
        // The link's href itself is the book to open, while link.book is the one marked current.
        window_->OpenTopic(href, {});
        BuildContents();
        break;
    case ContentsAction::OpenLink:
        window_->HandleLink(href);
        RecordTopic(href);
        break;
    case ContentsAction::HelpAddress:
        window_->HandleLink(href);
        // In the free edition the page is shown, but the current book, the history and the
        // contents stay as they were.
        if (HelpCenterActions::IsFreeEdition()) break;
        SetCurrentBook(link.book, link.topic);
        RecordTopic(href);
        BuildContents();
        break;
    }
}

std::string CHelpDialog::TopicOrDefault(const std::string& book, const std::string& topic) const
{
    // A remembered topic the book lacks: its default page rather than nothing.
    return HelpBooks::ResolveHelpTopic(HelpCenterActions::ModulePrefix(), book, topic).empty() ? std::string() : topic;
}

void CHelpDialog::Move(bool back)
{
    // Showing the entry can report back through onTopicShown to RecordTopic; with recording on, a
    // step back would be entered as a new page. It is switched on again last, also when there was
    // no entry to go to.
    history_.SetRecording(false);
    if (const std::optional<std::string> entry = back ? history_.Back() : history_.Forward())
        window_->HandleLink(*entry);
    UpdateHistoryButtons();
    history_.SetRecording(true);
}

void CHelpDialog::OnBack()
{
    Move(true);
}

void CHelpDialog::OnForward()
{
    Move(false);
}

void CHelpDialog::OnContentsButton()
{
    const std::string book = AsciiUpper(current_.book);
    // An empty topic means the book's default page. Without a current book, as for a "string:"
    // page, the button does nothing.
    if (!book.empty()) window_->OpenTopic(book, {});
}

void CHelpDialog::OnIndex()
{
    const std::string book = AsciiUpper(current_.book);
    if (!book.empty()) HelpCenter::ShowHelpIndex(book);
}

void CHelpDialog::OnSearch()
{
    HelpCenter::ShowHelpSearch();
}

void CHelpDialog::OnPrint()
{
    if (window_ != nullptr && window_->Browser() != nullptr)
        window_->Browser()->PrintWithHeaderFooter(QDate::currentDate().toString("MM/dd/yyyy").toStdString(), {});
}

void CHelpDialog::OnClose()
{
    // The window is modeless, so closing means destroying it; Escape comes the same way through
    // OnCancel. Nothing should touch the dialog after this call.
    history_.Clear();
    DestroyWindow();
}

void CHelpDialog::OnCancel()
{
    OnClose();
}

platform::ui::LRESULT CHelpDialog::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                              platform::ui::LPARAM lParam)
{
    if (message == platform::ui::WM_COMMAND) {
        // The buttons' commands; after the button's own click has returned.
        const int id = static_cast<int>(wParam & 0xFFFF);
        void (CHelpDialog::*handler)() = nullptr;
        switch (id) {
        case kBackId: handler = &CHelpDialog::OnBack; break;
        case kForwardId: handler = &CHelpDialog::OnForward; break;
        case kContentsButtonId: handler = &CHelpDialog::OnContentsButton; break;
        case kIndexId: handler = &CHelpDialog::OnIndex; break;
        case kSearchId: handler = &CHelpDialog::OnSearch; break;
        case kPrintId: handler = &CHelpDialog::OnPrint; break;
        default: break;
        }
        if (handler != nullptr) {
            // The dialog may be closed between the click and the timer, so the pointer is tested
            // before the handler runs.
            QPointer<CHelpDialog> self(this);
            QTimer::singleShot(0, this, [self, handler] {
                if (self) (self.data()->*handler)();
            });
            return 1;
        }
    }
    return platform::ui::Dialog::WindowProc(message, wParam, lParam);
}
