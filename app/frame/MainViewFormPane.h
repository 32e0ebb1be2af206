// The form pane under the interview page: the form window shows the copy of
// the question on screen when the question asks for it ("ID_FORMWND"),
// minimised, normal or maximised (the page gives way), with its close, up
// and down buttons; its title tabs switch it with the document pane. The
// user types into the form as in the forms view; Enter and Tab move between
// its fields and the page shows what was stored.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Window.h"

class CDIBButton;
class CFormWnd;
class CImageImportBottomBrowser;
class CTaxView;
class QKeyEvent;
class QWidget;
struct stQuestion;

class MainViewFormPane {
public:
    static constexpr int kFormWindowId = 403;
    static constexpr int kDocumentBrowserId = 473;
    // The form window is not drawn while a question's page loads, at most
    // this long.
    static constexpr int kFormDrawingHoldMs = 3000;

    // The pane's windows are children of the view, which must outlive it.
    explicit MainViewFormPane(CTaxView& view);
    MainViewFormPane(const MainViewFormPane&) = delete;
    MainViewFormPane& operator=(const MainViewFormPane&) = delete;

    // Makes the buttons, the title tabs and the document pane (once, with
    // the view's children).
    void MakeChildren();

    // The form window of the question's copy; null until a question asks for it.
    CFormWnd* FormWindow() const { return formWindow_; }
    // Whether the question on screen shows its form under the page.
    bool QuestionShowsForm() const;
    // The pane takes its place under the page: the question's form, or the
    // document pane the user asked for.
    bool Shown() const;
    // The keyboard is in the form (the user clicked into it).
    bool HasKeyboard() const;
    // 0 minimised, 1 normal, 2 maximised; 1 at each question.
    int State() const { return state_; }
    // The state laid out: minimised while the user keeps the form closed.
    int LaidOutState() const;
    void SetState(int state);
    // The close, up and down buttons and the title tabs; null for another id.
    CDIBButton* Button(int command) const;
    // The document pane in place of the form window: the open return's
    // attachment of that key, or the documents overview when the key names
    // none (the key is then forgotten). The pane's browser is made the first
    // time, so the web engine loads only when a user asks for documents.
    void ShowDocumentPane(const std::string& key);
    bool DocumentPaneShown() const { return documentPaneShown_; }
    // The attachment the pane shows; empty for the overview.
    const std::string& DocumentKey() const { return documentKey_; }
    // Where the document pane stands (made with the view's children).
    QWidget* DocumentPane() const { return documentPane_; }
    // The pane's browser; null until the pane was first shown.
    CImageImportBottomBrowser* DocumentBrowser() const { return documentBrowser_; }

    // A new question: the form tab pressed, the document pane put away.
    void LeaveQuestion();
    // The question's copy loaded into the form window when it shows one, at
    // the normal size.
    void ShowQuestion(const stQuestion& question);
    // The question's page has loaded: the form is drawn again and the pane
    // follows the question.
    void PageLoaded();
    // The view's update hint: master data came in (16), the copy was made
    // again (32).
    void OnUpdate(std::intptr_t hint);
    // Close, up, down and the title tabs; true when the command was one of them.
    bool OnCommand(int command);
    // The form window's pending entry; true when it was stored (or none).
    bool Commit();
    // The form is not drawn until ReleaseDrawing (or kFormDrawingHoldMs).
    void HoldDrawing();
    void ReleaseDrawing();
    // A message for the form window; 0 without one.
    platform::ui::LRESULT Forward(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Enter and Tab in the form move between its fields; true when the key
    // was taken. Other keys typed in the form are counted.
    bool OnKey(const QKeyEvent& key);

private:
    // CFormWnd host flag: a copy loaded leaves the keyboard where it is.
    static constexpr int kFormLoadLeavesKeyboard = 16;

    CTaxView& view_;
    CFormWnd* formWindow_ = nullptr;
    int state_ = 1;
    CDIBButton* closeButton_ = nullptr;
    CDIBButton* upButton_ = nullptr;
    CDIBButton* downButton_ = nullptr;
    CDIBButton* formTitleTab_ = nullptr;
    CDIBButton* documentTitleTab_ = nullptr;
    QWidget* documentPane_ = nullptr;
    CImageImportBottomBrowser* documentBrowser_ = nullptr;
    std::string documentKey_;
    bool documentPaneShown_ = false;
    bool documentPaneRequested_ = false;
};
