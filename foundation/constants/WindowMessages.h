// The program's private window messages (WM_USER + 0x400 and up), each
// number named once. A number keeps one meaning wherever it is sent (but for
// the one a window posts only to itself, noted where it is named): the
// frame, the views and the form windows pass many of them on to one another
// unchanged. The framework's own messages are in platform/ui/StandardIds.h.
// scripts/check-numbers fails on a literal number in a send, a post, a
// message map or a window procedure's case anywhere else.
#pragma once

namespace WindowMessage {

// The range of private numbers a form window hands to its field entry.
inline constexpr unsigned int FirstPrivate = 0x800;
inline constexpr unsigned int LastPrivate = 0x8FF;

// ---- the form window's entry (answered by CFormWnd through its field entry)

// wParam 0 the next item, 1 the previous one, 2 the current one again; the
// field's edit (Enter), the calendar and the form's buttons send it too.
inline constexpr unsigned int GoToItem = 0x800;
// Scrolls the current item's edit into view.
inline constexpr unsigned int PlaceCurrentItem = 0x801;
// wParam the reason, lParam the field (ICalcField*); the edit sends its
// refusals of a character as this, lParam its handle.
inline constexpr unsigned int ShowEntryHint = 0x802;
// wParam 0 hides the entry hint; the edit sends it on Esc.
inline constexpr unsigned int HideEntryHint = 0x803;
// As GoToField, posted by a load to the field of the copy it loaded; a
// window under host flag 16 reaches it without taking the keyboard unless
// it has it already.
inline constexpr unsigned int GoToLoadedField = 0x804;
// Commits the field being edited (wParam, lParam: how, as the form window's
// entry reads them); answer 0 keeps the user where they are. The frame sends
// it to the current view, the views to their form window; the edit (focus
// lost, wParam the edit) and the calendar (text changed) send it to their
// owner.
inline constexpr unsigned int CommitEntry = 0x808;
// Answer the FormRec* of the copy shown (the views, the form window, quick
// entry).
inline constexpr unsigned int CurrentFormRec = 0x809;
// Values may have changed: refresh what depends on them (refund box, bars).
// Posted by the idle hook to the frame and on to the current view; sent by a
// form window to its host after an entry.
inline constexpr unsigned int ValuesChanged = 0x80A;
// Answer the module (CTaxModule*) of the form shown, 0 while none is; the
// navigation bar asks the frame, which asks the current view.
inline constexpr unsigned int CurrentModule = 0x80B;
// Repaints the form window's calculated values and choice items.
inline constexpr unsigned int RefreshValues = 0x80D;
// Commits the entry, then goes back; the form's buttons send it on Enter.
inline constexpr unsigned int CommitAndGoBack = 0x80E;
// To the main frame: lParam the focused field (ICalcField*, null for none),
// for the status bar; from the entry services.
inline constexpr unsigned int FieldState = 0x80F;
// To the current view while the main frame is sized.
inline constexpr unsigned int SizingView = 0x810;
// lParam a change record (FieldChangeNotice, ChangeRecord): a page wrote a
// field (wParam 0, 3 after the EIN book); the interview view passes it to
// its form window, which shows the change.
inline constexpr unsigned int FieldChanged = 0x811;
// wParam the field id, lParam the form id: the form window goes to the
// field; a page sends it to the interview view when a field takes focus.
inline constexpr unsigned int GoToField = 0x812;
// To the parent of a bitmap button: wParam a QPainter*, lParam the button's
// handle; paint your background under the button.
inline constexpr unsigned int PaintChildBackground = 0x813;
// To the interview view: wParam the load flags, lParam the navigation
// request (const stQuestion*).
inline constexpr unsigned int StartQuestion = 0x814;
// To the interview view: wParam 1 and lParam the interview manager's
// FormRec* when the interview's copy moves; wParam 0 and lParam the question
// (stQuestion*, a page's PageQuestionRequest*) to set up and open.
inline constexpr unsigned int InterviewNotify = 0x818;
// To the main frame: lParam the loaded form's title (const char*).
inline constexpr unsigned int FormTitle = 0x81A;
// Posted by the forms tree to itself: open the copy at the caret.
inline constexpr unsigned int OpenTreeCopy = 0x81B;
// To the parent of a caption control after a click: wParam its control id.
inline constexpr unsigned int CaptionClicked = 0x81C;
// Closes the form window's copy (deleting it when it holds nothing).
inline constexpr unsigned int CloseCopy = 0x81E;
// Posted by a browser to its parent: a page button was pressed. wParam the
// button name, lParam its script (const std::string*, the browser's own,
// valid until its next button press).
inline constexpr unsigned int PageButton = 0x81F;
// To the interview view: lParam a link of the page (a C string).
inline constexpr unsigned int PageLink = 0x821;
// From the interview view to the main frame: the view switched questions
// (wParam 1, lParam the question).
inline constexpr unsigned int InterfaceSwitched = 0x823;
// lParam a field (ICalcField*): answer its decimals; the interview view
// passes it to its form window.
inline constexpr unsigned int FieldDecimals = 0x824;

// ---- the main frame and the client manager

// The client manager's File/Add Client Return (the frame turns the command
// into this message for the client manager).
inline constexpr unsigned int AddClient = 0x825;
// The client manager's File/Open Client Return.
inline constexpr unsigned int OpenClient = 0x826;
// Posted by the main frame to itself: run the start-up tasks.
inline constexpr unsigned int StartupTasks = 0x828;
// The client manager's import of prior-year client returns.
inline constexpr unsigned int ImportClients = 0x82A;
// From the document template to the main window: a return shows (wParam 1
// new, 0 opened).
inline constexpr unsigned int ReturnOpened = 0x82B;
// The client manager's Preparer/Preferences.
inline constexpr unsigned int PreparerPreferences = 0x82C;
// A question the interview view answers 0 to (it has no part of its own).
inline constexpr unsigned int AnsweredZeroFirst = 0x82F;
// wParam 0 the clients tab, else the reports tab: the main frame shows the
// client manager on it; the client manager selects it.
inline constexpr unsigned int ClientManagerTab = 0x830;
// To the forms explorer bar (the main frame passes it on): lParam a
// NUL-terminated word such as "DISABLE_OPEN".
inline constexpr unsigned int ExplorerBarCommand = 0x831;
// A second question the interview view answers 0 to.
inline constexpr unsigned int AnsweredZeroSecond = 0x834;
// To the interview view: lParam the Q&A search's topic key
// "<script>_<script>_<question>" (a C string).
inline constexpr unsigned int OpenSearchTopic = 0x835;
// To the client manager: collect and show the update summary report.
inline constexpr unsigned int UpdateSummary = 0x837;
// To the client manager: the client list report of the rows as listed.
inline constexpr unsigned int ClientListReport = 0x85B;
// To the client manager: wParam the tab to show.
inline constexpr unsigned int ShowClientTab = 0x838;
// To the forms view: wParam 0 toggles the forms explorer, 1 shows it, any
// other hides it.
inline constexpr unsigned int ShowFormsTree = 0x839;

// ---- the forms tree (the forms view passes them on)

// wParam the copy (ICalcForm*) to select in the tree.
inline constexpr unsigned int ShowFormInTree = 0x83A;
// Drops the entries of copies that are gone.
inline constexpr unsigned int DropVanishedCopies = 0x83B;
// wParam the copy (ICalcForm*) whose title changed; a form window's entry
// sends it to its host.
inline constexpr unsigned int CopyTitleChanged = 0x83C;
// The attachments root is read again.
inline constexpr unsigned int RefreshAttachments = 0x83D;
// A form window's entry to its host: a box that decides which forms the
// return files changed, so the forms explorer is built again (0, 0).
inline constexpr unsigned int RebuildFormsTree = 0x83F;

// ---- pages and browsers

// Posted by a browser to its parent: the top-level page has finished loading
// (wParam, lParam 0).
inline constexpr unsigned int PageLoaded = 0x83E;
// Sent by a browser to its parent: the page wants to navigate. wParam the
// URL (const std::string*, valid during the call), lParam 0 top level, 1 a
// frame; answer 1 to cancel.
inline constexpr unsigned int BeforeNavigate = 0x840;
// The client manager's File/Import/prior-year 1040 PDF data.
inline constexpr unsigned int ImportPdfData = 0x842;
// Posted by a question page to the interview view: Continue.
inline constexpr unsigned int PageContinue = 0x843;
// Posted by the main frame to the client manager's appointment manager:
// read the appointments again.
inline constexpr unsigned int RefreshAppointments = 0x845;
// To the interview view: wParam the copy number of a capital-gain copy to
// review.
inline constexpr unsigned int ReviewCapitalGain = 0x848;
// To the interview view: open the tax calculator (a command to the frame).
inline constexpr unsigned int TaxCalculator = 0x849;
// A question the interview view answers 1 to.
inline constexpr unsigned int AnsweredOne = 0x84A;
// To the interview view: open the stock assistant (a command to the frame).
inline constexpr unsigned int StockAssistant = 0x84B;
// To the interview view: show the question again (copies were deleted, an
// entry was committed); posted by the classic page.
inline constexpr unsigned int RefreshQuestion = 0x84D;
// Posted to the main frame by the page button that resumes the return: go
// back to the last place.
inline constexpr unsigned int ResumeLastPlace = 0x84F;
// Posted by the interview view to the main frame when Continue finds no
// further question: the frame opens the form recorded in FORMSTREE.
inline constexpr unsigned int InterviewEnd = 0x850;
// To the client manager: wParam nonzero for the master forms, lParam the
// page.
inline constexpr unsigned int MasterData = 0x851;
// To the interview view: wParam a help link (std::string* made with new;
// the receiver deletes it).
inline constexpr unsigned int HelpLink = 0x852;
// Posted by a browser to its parent: an "[async]" posted form has been
// handled. wParam a PendingNavigation* the receiver owns and navigates with.
inline constexpr unsigned int PostFormDone = 0x853;
// To the PDF Import dialog from its browser: wParam the notification's bits
// (imports/pdfdialog/PdfImportPage.h), lParam a std::string* made with new
// (the result form) or 0; the receiver deletes it. Sent on the user-interface
// thread, posted from the import's worker, which waits for the answer.
inline constexpr unsigned int VellumgateNotify = 0x854;

// ---- the document manager's own (posted to itself, never passed on)

// The document manager shows an attachment: wParam 0 as it is, 1 at its
// natural size, 2 fitted to the width; lParam 0 the selected item, 1 the
// current attachment again. The forms tree posts the same number to itself
// (OpenTreeCopy); neither window ever receives the other's.
inline constexpr unsigned int DocManagerShowAttachment = 0x81B;
// The document manager lists the clients' attachments again.
inline constexpr unsigned int DocManagerDisplayClients = 0x855;

// ---- sign-in

// Sent by a worker to the main frame: wParam a PrepSignInRequest* (the
// worker waits), lParam 1 signs in to the session, 2 the offline prompt.
inline constexpr unsigned int PrepSignIn = 0x858;
// Posted to the main frame: online work needs a program update; the frame
// says so, checks for updates and shuts the program down.
inline constexpr unsigned int PrepUpdateRequired = 0x859;
// Posted by the sign-in window to the sign-in dialog when the user is done.
inline constexpr unsigned int SignInDone = 0x85A;

}  // namespace WindowMessage
