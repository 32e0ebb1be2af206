// The main view's form pane: the form window under the page shows the copy
// of the question on screen when the question asks for it ("ID_FORMWND"),
// minimised, normal or maximised.

#include <QApplication>

#include "app/frame/CTaxView.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"

bool CTaxView::QuestionShowsForm() const
{
    return manager_ != nullptr && manager_->GetCurrentQuestion() != nullptr && manager_->GetWindowStatus("ID_FORMWND") &&
           formRec_.formId != 0;
}

void CTaxView::ShowQuestionForm(const stQuestion& question)
{
    const bool withForm = QuestionShowsForm();
    if (withForm && formWindow_ == nullptr) {
        formWindow_ = new CFormWnd(this);
        formWindow_->setObjectName("interviewForm");
        formWindow_->SetModuleHost(host_);
        formWindow_->SetHostWindow(this);
        formWindow_->Settings().notifyTitle = false;
        formWindow_->Settings().besideInterview = true;
        // The form under the page takes the keyboard when the user clicks
        // into it; a copy it loads leaves the keyboard where it is (in the
        // page), also as the load reaches its first field afterwards.
        formWindow_->Settings().hostFlags |= kFormLoadLeavesKeyboard;
        formWindow_->SetDlgCtrlID(kFormWindowId);
        // The user types into the form under the page as in the forms view.
        formWindow_->SetEntry(std::make_unique<FormFieldEntry>(*formWindow_));
        formWindow_->setGeometry(0, 0, 0, 0);
    }
    if (withForm) {
        const FormRec& shown = formWindow_->GetFormRec();
        const FormRec& wanted = question.m_formRec;
        const bool same = formWindow_->GetFormCopy() != nullptr && shown.moduleIndex == wanted.moduleIndex &&
                          shown.formId == wanted.formId && shown.copyNumber == wanted.copyNumber;
        if (!same) {
            formWindow_->SetFormRec(wanted);
            formWindow_->LoadFormLayout();
        }
    }
    LayOutFormPane();
}

bool CTaxView::FormWindowHasKeyboard() const
{
    const QWidget* focus = QApplication::focusWidget();
    return formWindow_ != nullptr && focus != nullptr &&
           (focus == static_cast<const QWidget*>(formWindow_) || formWindow_->isAncestorOf(focus));
}

void CTaxView::SetFormPaneState(int state)
{
    formPaneState_ = state < 0 ? 0 : state > 2 ? 2 : state;
    LayOutFormPane();
}

void CTaxView::LayOutFormPane()
{
    RecalcLayout();
}

bool CTaxView::OnFormPaneCommand(int command)
{
    switch (command) {
    case ProgramCommand::FormPaneClose:
        Tax::AppServices().WriteProfileInt("SETTINGS", "MINIMIZEFORMWND", 1);
        SetFormPaneState(0);
        return true;
    case ProgramCommand::FormPaneUp:
        Tax::AppServices().WriteProfileInt("SETTINGS", "MINIMIZEFORMWND", 0);
        SetFormPaneState(formPaneState_ + 1);
        return true;
    case ProgramCommand::FormPaneDown:
        SetFormPaneState(formPaneState_ - 1);
        return true;
    default:
        return false;
    }
}

bool CTaxView::CommitFormWindow()
{
    if (formWindow_ == nullptr || !formWindow_->isVisible() || formWindow_->GetFormCopy() == nullptr) return true;
    return formWindow_->SendMessage(WindowMessage::CommitEntry, 0, 0) != 0;
}
