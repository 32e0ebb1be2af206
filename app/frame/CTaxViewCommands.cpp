// The main view's message map, the menus' and keys' commands that reach the
// view, the page-loaded step, and the Q&A search topic and capital-gain
// review requests.
#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "forms/window/CTaxDetailsWnd.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/OverrideRules.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserServices.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMapBuilder.h"
#include "print/view/PrinterPort.h"
#include "store/desktopdata/DesktopDataManager.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

namespace {

// A topic of the Q&A search: "<script part>_<script part>_<question>".
LRESULT OpenSearchTopic(CTaxView& view, LPARAM lParam)
{
    const auto* key = reinterpret_cast<const char*>(lParam);
    if (key == nullptr) return 0;
    const std::string topic = AsciiUpper(key);
    if (auto* document = dynamic_cast<CTaxDoc*>(view.GetDocument()))
        InterfaceStats::Increment(document->GetReturnStore(), InterfaceStats::TopicListTopics);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = topic.find('_', start);
        parts.push_back(topic.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        start = cut == std::string::npos ? topic.size() : cut + 1;
    }
    if (parts[0].empty() || parts[1].empty() || parts[2].empty()) {
        Tax::Log(2, ("CTaxView: unusable search topic " + topic).c_str());
        return 0;
    }
    // The topic list and the e-file alerts are behind the user now.
    if (CTaxModule* federal = view.Host() != nullptr ? view.Host()->GetFederalModule() : nullptr) {
        ModuleAccess::SetFieldValue(federal, "LEStopTopics", 1, 1);
        ModuleAccess::SetFieldValue(federal, "ShowTopics", 1, 1);
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 1);
        ModuleAccess::SetFieldValue(federal, "EFByPass", 0, 1);
    }
    view.GoToQuestion(parts[0] + "_" + parts[1], parts[2], 1);
    return 0;
}

// The capital-gain review of one copy (wParam: its copy number).
LRESULT ReviewCapitalGain(CTaxView& view, WPARAM wParam)
{
    CTaxModule* federal = view.Host() != nullptr ? view.Host()->GetFederalModule() : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USDCapGain") : 0;
    if (formId == 0 || forms->GetFormCopy(formId, static_cast<std::uint16_t>(wParam)) == nullptr) {
        Tax::Log(2, ("CTaxView: no capital-gain copy " + std::to_string(wParam)).c_str());
        return 1;
    }
    stQuestion request = MakeQuestionRequest("IV_USDCAPGAIN", "Q1A");
    request.m_strForm = "USDCapGain";
    request.m_formRec = FormRec{1, 0, formId, static_cast<std::uint16_t>(wParam), 0};
    view.SendMessage(WindowMessage::StartQuestion, 0x11, reinterpret_cast<LPARAM>(&request));
    return 1;
}

// wParam: a help link made with new; the view deletes it.
LRESULT OpenHelpLink(WPARAM wParam)
{
    std::unique_ptr<std::string> link(reinterpret_cast<std::string*>(wParam));
    if (link) HtmlBrowser::BrowserServices().HandleHelpLink(*link);
    return 1;
}

LRESULT SendFrameCommand(int command)
{
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame != nullptr ? frame->SendMessage(platform::ui::WM_COMMAND, command, 0) : 0;
}

}  // namespace

// The messages the page, the form pane, the interview manager and other
// windows send the view; most are handed to the role that answers them.
const platform::ui::MessageMap& CTaxView::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CTaxView>(platform::ui::View::GetMessageMap())
            .ON_MESSAGE(WindowMessage::CommitEntry,
                        [](CTaxView& view, WPARAM, LPARAM leaving) -> LRESULT {
                            if (!view.CommitField()) return 0;
                            if (leaving != 0) view.DropUntouchedPageCopy();
                            return 1;
                        })
            .ON_MESSAGE(WindowMessage::ValuesChanged,
                        [](CTaxView& view, WPARAM, LPARAM) -> LRESULT {
                            view.ReadRefundBox();
                            return 1;
                        })
            .ON_MESSAGE(WindowMessage::StartQuestion, &CTaxView::OnStartQuestion)
            .ON_MESSAGE(WindowMessage::InterviewNotify,
                        [](CTaxView& view, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            view.OnInterviewMessage(WindowMessage::InterviewNotify, wParam,
                                                    reinterpret_cast<const void*>(lParam));
                            return 1;
                        })
            // The browser keeps the name and script until its next button.
            .ON_MESSAGE(WindowMessage::PageButton,
                        [](CTaxView& view, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            const auto* name = reinterpret_cast<const std::string*>(wParam);
                            const auto* script = reinterpret_cast<const std::string*>(lParam);
                            if (name != nullptr) view.OnHtmlButton(*name, script != nullptr ? *script : std::string());
                            return 1;
                        })
            .ON_MESSAGE(WindowMessage::BeforeNavigate,
                        [](CTaxView& view, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            const auto* url = reinterpret_cast<const std::string*>(wParam);
                            return url != nullptr ? view.OnPageNavigation(*url, lParam != 0) : 0;
                        })
            .ON_MESSAGE(WindowMessage::PageLink,
                        [](CTaxView& view, WPARAM wParam, LPARAM) -> LRESULT {
                            const auto* link = reinterpret_cast<const char*>(wParam);
                            return link != nullptr ? view.OnPageLink(link) : 1;
                        })
            // The copy the page's fields belong to.
            .ON_MESSAGE(WindowMessage::CurrentFormRec,
                        [](CTaxView& view, WPARAM, LPARAM) -> LRESULT {
                            const QRMLInterview* model = view.PageHost().Model();
                            return reinterpret_cast<LRESULT>(model != nullptr ? &model->CurrentFormRec()
                                                                              : &view.ViewFormRec());
                        })
            .ON_MESSAGE(WindowMessage::CurrentModule,
                        [](CTaxView& view, WPARAM, LPARAM) -> LRESULT {
                            if (view.Host() == nullptr) return 0;
                            const FormRec& shown = view.ViewFormRec();
                            return reinterpret_cast<LRESULT>(
                                view.Host()->GetModuleAt(shown.formId != 0 ? shown.moduleIndex : 1));
                        })
            // A page in a dialog over the view (a question, the correction
            // center) changed a field: the form window's open entry takes the
            // new text (its own record, not the page's), the form and the
            // refund box show the figures at once, as for the view's page.
            .ON_MESSAGE(WindowMessage::FieldChanged,
                        [](CTaxView& view, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            const auto* notice = reinterpret_cast<const FieldChangeNotice*>(lParam);
                            if (notice == nullptr) return 0;
                            FormFieldEntry::ChangeRecord change;
                            change.field = notice->field;
                            change.text = notice->value;
                            change.listIndex = notice->listChoice;
                            change.formId = notice->formId;
                            const LRESULT shown = view.FormPane().Forward(
                                WindowMessage::FieldChanged, wParam, reinterpret_cast<LPARAM>(&change));
                            view.PageHost().FieldChanged(*notice, static_cast<int>(wParam));
                            return shown;
                        })
            // Only while the interview is what the main window shows.
            .ON_MESSAGE(WindowMessage::GoToField,
                        [](CTaxView& view, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            if (dynamic_cast<CTaxView*>(CMainFrame::GetCurrentView()) == nullptr) return 0;
                            return view.FormPane().Forward(WindowMessage::GoToField, wParam, lParam);
                        })
            // A bitmap button of the view asks for what lies under it.
            .ON_MESSAGE(WindowMessage::PaintChildBackground,
                        [](CTaxView& view, WPARAM wParam, LPARAM) -> LRESULT {
                            if (auto* painter = reinterpret_cast<QPainter*>(wParam)) {
                                painter->save();
                                view.WindowLayout().Paint(*painter, false);
                                painter->restore();
                            }
                            return 1;
                        })
            .ON_MESSAGE(WindowMessage::FieldDecimals,
                        [](CTaxView& view, WPARAM wParam, LPARAM lParam) {
                            return view.FormPane().Forward(WindowMessage::FieldDecimals, wParam, lParam);
                        })
            .ON_MESSAGE(WindowMessage::AnsweredZeroFirst, [](CTaxView&, WPARAM, LPARAM) -> LRESULT { return 0; })
            .ON_MESSAGE(WindowMessage::AnsweredZeroSecond, [](CTaxView&, WPARAM, LPARAM) -> LRESULT { return 0; })
            .ON_MESSAGE(WindowMessage::TaxCalculator,
                        [](CTaxView&, WPARAM, LPARAM) { return SendFrameCommand(ProgramCommand::TaxCalculator); })
            .ON_MESSAGE(WindowMessage::AnsweredOne, [](CTaxView&, WPARAM, LPARAM) -> LRESULT { return 1; })
            .ON_MESSAGE(WindowMessage::StockAssistant,
                        [](CTaxView&, WPARAM, LPARAM) -> LRESULT {
                            SendFrameCommand(ProgramCommand::StockAssistant);
                            return 1;
                        })
            // The page asks for its question again.
            .ON_MESSAGE(WindowMessage::RefreshQuestion,
                        [](CTaxView& view, WPARAM, LPARAM) -> LRESULT {
                            view.RefreshQuestion();
                            return 1;
                        })
            .ON_MESSAGE(WindowMessage::HelpLink, [](CTaxView&, WPARAM wParam, LPARAM) { return OpenHelpLink(wParam); })
            .ON_MESSAGE(WindowMessage::PageLoaded, &CTaxView::OnDocumentComplete)
            .ON_MESSAGE(WindowMessage::OpenSearchTopic,
                        [](CTaxView& view, WPARAM, LPARAM lParam) { return OpenSearchTopic(view, lParam); })
            .ON_MESSAGE(WindowMessage::ReviewCapitalGain,
                        [](CTaxView& view, WPARAM wParam, LPARAM) { return ReviewCapitalGain(view, wParam); })
            .Build();
    return map;
}

bool CTaxView::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    // The main menu's field and clipboard commands act on the page's field,
    // as its own menu and keys do, unless the user is in the form under it.
    if (MainViewFieldCommands::IsFieldCommand(static_cast<int>(id)) && pageHost_.Browser() != nullptr && !formPane_.HasKeyboard()) {
        switch (code) {
        case platform::ui::CmdCode::UpdateUI:
            if (ui != nullptr) fieldCommands_.UpdateFieldCommand(static_cast<int>(id), *ui);
            return true;
        case platform::ui::CmdCode::FindHandler: return true;
        case platform::ui::CmdCode::Command: fieldCommands_.OnFieldCommand(static_cast<int>(id)); return true;
        }
    }
    if (MainViewFieldCommands::IsViewCommand(id)) {
        switch (code) {
        case platform::ui::CmdCode::UpdateUI:
            if (ui != nullptr) ui->Enable(fieldCommands_.CommandEnabled(id).value_or(true));
            return true;
        case platform::ui::CmdCode::FindHandler: return true;
        case platform::ui::CmdCode::Command:
            if (!formPane_.OnCommand(id)) OnViewCommand(id);
            return true;
        }
    }
    return View::OnCmdMsg(id, code, ui);
}

LRESULT CTaxView::OnDocumentComplete(WPARAM, LPARAM)
{
    // The form pane and the tabs follow the question on screen; the details
    // button waits for a field of the new page.
    formPane_.PageLoaded();
    if (detailsWnd_ != nullptr) detailsWnd_->hide();
    stepBar_.RecheckSubStepTab();
    update();
    // A plain list's stored choice is its module value, which the page
    // cannot match to the list's texts: the program puts every choice in.
    QRMLInterviewBrowser* browser = pageHost_.Browser();
    if (browser != nullptr && !shownQuestion_.empty()) browser->RefreshLoadedPageValues();
    // The keyboard goes to the page, out of the form under it; the page has
    // put it in its first control as it showed.
    if (browser != nullptr && IsCurrentView()) browser->setFocus(Qt::OtherFocusReason);
    // The page that sends the return goes on by Submit: the keyboard is on
    // it (the page's own controls cannot reach it by Tab), Enter presses it.
    if (submitButton_->isVisible() && IsCurrentView()) submitButton_->setFocus(Qt::OtherFocusReason);
    // The help pane's page loads once the page has returned from this call.
    if (helpPane_.Due())
        QTimer::singleShot(0, this, [this] {
            if (const stQuestion* question = manager_ != nullptr ? manager_->GetCurrentQuestion() : nullptr)
                helpPane_.RebuildIfDue(*question);
        });
    return 1;
}

