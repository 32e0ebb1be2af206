// The Help menu, the About box and Options: the help context of what is on
// screen, the help commands, and the settings Options edits.

#include <QApplication>
#include <QWidget>
#include <array>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/PageStyleSheets.h"
#include "app/core/StartupObjects.h"
#include "app/dialogs/COptionsDlg.h"
#include "app/dialogs/CSplashDlg.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/Misc.h"
#include "help/context/HelpContext.h"
#include "html/browser/BrowserServices.h"
#include "html/renderer/CDebugScriptView.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// Works out the help topic, instructions book and guidance link for what is on screen and opens
// the matching help, or says it is not available; it also runs the About box and Options. Commands
// that depend on the screen first call RememberHelpContext, which fills the shared helpMemory, and
// then open from that record. Anything a command wants different, such as another return type's
// book, has to be written after that call, since the call overwrites those fields. Options copies
// settings into a values record, writes them back only on OK, and then refreshes the active view.
constexpr std::size_t kTopicBufferSize = 255;

void NotAvailable(const std::string& what)
{
    platform::MessageBox(what + " is not available yet in this version of the program.", "Quorin",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The class of a window as the help context names it: a dialog of the
// program by its name, any other window by its class, without namespace.
std::string WindowClassName(QWidget& window)
{
    std::string name;
    // A dialog gives its own name because Qt's metaObject reports the nearest base class that has
    // meta-object data, which need not be the dialog's own class.
    if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(&window))
        name = dialog->DialogName();
    else
        name = window.metaObject()->className();
    // The last "::" counts, so nested namespaces go too: in "Render::CHelpTopicWnd" it is found at
    // 6 and the name is taken from 8, "CHelpTopicWnd".
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Guidance wins over the field: with guidance true, fieldId is ignored. Otherwise a nonzero
// fieldId asks for the field's instructions and 0 for the form's. A module without a form manager
// gives an empty topic.
std::string FormTopic(CTaxModule& module, std::uint16_t formId, std::uint16_t fieldId, bool guidance)
{
    IFormManager* forms = module.GetFormManager();
    if (forms == nullptr) return {};
    // One byte longer than the size passed on and filled with zeros, so a call that writes nothing
    // yields an empty topic and one that fills all 255 bytes still ends in a terminator.
    std::array<char, kTopicBufferSize + 1> buffer{};
    if (guidance)
        forms->GetFormGuidanceTopic(buffer.data(), kTopicBufferSize, formId);
    else if (fieldId != 0)
        forms->GetFieldInstructionTopic(buffer.data(), kTopicBufferSize, formId, fieldId);
    else
        forms->GetFormInstructionTopic(buffer.data(), kTopicBufferSize, formId);
    buffer.back() = '\0';
    return buffer.data();
}

// The program's topics ship beside the program; a topic with a page of its
// own opens there, any other at the contents.
void OpenProgramTopics(QWidget* parent, const std::string& topic)
{
    const std::string folder = platform::ProgramDirectory() + "help";
    Render::CHelpTopicWnd* window =
        Render::CHelpTopicWnd::Open(parent, folder + "/ProgramTopics.dat", folder, "Topics.htm");
    // The window already opens at Topics.htm, so the default topic needs no second step. Another
    // topic is a page name without extension: "Contact Us" shows "Contact Us.htm".
    if (window != nullptr && topic != HelpContext::kDefaultTopic) window->ShowTopic(topic + ".htm");
}

struct HelpItem {
    platform::ui::CommandId id;
    const char* link;  // a help link; null: not available yet
    // Read only when link is null, as the start of the notice's sentence.
    const char* what;
};

// Help pages reached by their help link, and help that waits for its
// subsystem.
constexpr HelpItem kHelpItems[] = {
    {ProgramCommand::IrsPublications, "program help/additionalpubs.htm", "IRS Publications"},
    {ProgramCommand::AccuracyGuarantee, "Program Help/accuracy.htm", "The Accuracy Guarantee"},
    {ProgramCommand::SystemInformation, nullptr, "The system information page"},
    {ProgramCommand::TipOfTheDay, nullptr, "The tip of the day"},
};

}  // namespace

// --- the help context ---

std::string CTaxApp::GetProgramHelpTopic()
{
    std::string topic;
    // The order of the tests below is the order of precedence: a modal dialog hides the view
    // behind it, so it decides the topic before any view is looked at.
    QWidget* main = GetMainWnd() != nullptr ? GetMainWnd()->GetWidget() : nullptr;
    QWidget* front = QApplication::activeModalWidget();
    // Qt's active window is asked only when there is neither a modal window nor a main window;
    // with a main window present, the views decide.
    if (front == nullptr && main == nullptr) front = QApplication::activeWindow();
    platform::ui::View* view = GetActiveView();
    if (front != nullptr && front != main) {
        topic = HelpContext::TopicForDialog(WindowClassName(*front));
    } else if (view != nullptr && IsFormsViewActive()) {
        // With no form shown (formId 0) or no module at its index, the name stays empty and the
        // forms view's topic is looked up with an empty name.
        const FormRec shown = Views().ShownForm(*view);
        Tax::xstring name;
        if (CTaxModule* module = shown.formId != 0 ? theModuleManager.GetModuleAt(shown.moduleIndex) : nullptr)
            ModuleAccess::GetFormName(*module, name, shown.formId);
        topic = HelpContext::TopicForFormsView(name.c_str());
    } else if (view != nullptr && IsInterviewViewActive()) {
        topic = HelpContext::TopicForInterviewStep(Views().CurrentStep(*view), Is1040Return());
    } else if (IsReportViewActive()) {
        topic = HelpContext::kReportsTopic;
    } else if (IsClientManagerActive()) {
        topic = HelpContext::kClientManagerTopic;
    }
    // Covers both a screen that no branch matched and a lookup that found nothing, so callers
    // never get an empty topic.
    return topic.empty() ? HelpContext::kDefaultTopic : topic;
}

// Gathers facts about the screen and leaves the choice of book and topic to InstructionsFor. Form
// facts and question facts can both be set, as the interview view may also have a current form.
void CTaxApp::GetInstructionsContext(std::string& book, std::string& topic)
{
    HelpContext::InstructionsFacts facts;
    platform::ui::View* view = GetActiveView();
    // The view answers with a pointer packed in the message result. Only the forms and interview
    // views are asked, since the result is cast without a check of its type; null means no form.
    const auto* shown = view != nullptr && (IsFormsViewActive() || IsInterviewViewActive())
                            ? reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec))
                            : nullptr;
    CTaxModule* module = shown != nullptr && shown->formId != 0 ? theModuleManager.GetModuleAt(shown->moduleIndex)
                                                                : nullptr;
    if (module != nullptr) {
        facts.hasForm = true;
        facts.moduleName = module->GetName().c_str();
        facts.formTopic = FormTopic(*module, shown->formId, 0, false);
        // Left unset for field 0, because FormTopic would then return the form's topic a second
        // time.
        if (shown->fieldId != 0) facts.fieldTopic = FormTopic(*module, shown->formId, shown->fieldId, false);
        // Module index 1 is the federal module, so it reads FederalInstructions; any other index,
        // such as 3, reads StateInstructions.
        facts.variant = module->GetNamedInt(shown->moduleIndex == 1 ? "FederalInstructions" : "StateInstructions");
    }
    if (IsInterviewViewActive()) {
        facts.interview = true;
        if (const stQuestion* question = theInterviewManager.GetCurrentQuestion())
            facts.questionEntry = question->m_strInstructions;
    }
    const HelpContext::Instructions found = HelpContext::InstructionsFor(facts);
    book = found.book;
    topic = found.topic;
}

// The current question's own topics come first, then the guidance of the current form. The form is
// also the fallback inside the interview, when the question has no topic that passes the filter.
std::string CTaxApp::GetGuidanceLink()
{
    platform::ui::View* view = GetActiveView();
    std::string topic;
    if (view != nullptr && IsInterviewViewActive()) {
        if (const stQuestion* question = theInterviewManager.GetCurrentQuestion();
            question != nullptr && question->m_guidanceTopics != nullptr) {
            const SiteMap::RecordFilter filter = FederalMarkupFilter(theModuleManager);
            for (const std::string& line : *question->m_guidanceTopics) {
                // The first line that the filter does not empty wins: results of "", "A" and "B"
                // give "A".
                topic = filter(line);
                if (!topic.empty()) break;
            }
        }
    }
    if (topic.empty() && view != nullptr && (IsFormsViewActive() || IsInterviewViewActive())) {
        const auto* shown = reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec));
        if (CTaxModule* module = shown != nullptr && shown->formId != 0 ? theModuleManager.GetModuleAt(shown->moduleIndex)
                                                                         : nullptr)
            topic = FormTopic(*module, shown->formId, 0, true);
    }
    return HelpContext::GuidanceLink(topic);
}

// Returns false, with helpMemory untouched, when a help dialog is in front, so the context
// remembered before it opened survives. Otherwise every field set below is replaced. A nonempty
// instructionsTopic takes the place of the screen's topic, but the book still comes from the
// screen.
bool CTaxApp::RememberHelpContext(const std::string& instructionsTopic)
{
    // The help index and search dialogs are help themselves.
    QWidget* front = QApplication::activeModalWidget();
    if (front != nullptr) {
        const std::string name = WindowClassName(*front);
        if (name == "CHelpIndexDlg" || name == "CHelpSearchDlg" || name == "CHelpCenterDlg") return false;
    }
    helpMemory.programTopic = GetProgramHelpTopic();
    std::string book;
    std::string topic;
    GetInstructionsContext(book, topic);
    helpMemory.book = HelpContext::InstructionsBook(book);
    helpMemory.topic = instructionsTopic.empty() ? topic : instructionsTopic;
    helpMemory.guidanceLink = GetGuidanceLink();
    helpMemory.secondTopic = HelpContext::kDefaultTopic;
    // Clears the type that ShowFormInstructionsForType may have left from an earlier command.
    helpMemory.returnType = 0;
    return true;
}

// --- the help commands ---

void CTaxApp::ShowProgramHelp()
{
    // Reads only what is already in helpMemory, so the caller has to fill programTopic first.
    OpenProgramTopics(GetMainWnd(), helpMemory.programTopic);
}

void CTaxApp::OnProgramHelp()
{
    if (!RememberHelpContext({})) return;
    ShowProgramHelp();
}

void CTaxApp::OnTaxGlossary()
{
    // The glossary's topic is remembered even though only a notice follows.
    if (!RememberHelpContext("Tax Glossary")) return;
    NotAvailable("The Tax Glossary");
}

void CTaxApp::OnSpanishGlossary()
{
    if (!RememberHelpContext("EnglishSpanish")) return;
    NotAvailable("The Spanish Tax Glossary");
}

void CTaxApp::OnGuidanceHelp()
{
    // HasGuidance is tested first, so a screen without guidance leaves the remembered context as
    // it was.
    if (!HasGuidance() || !RememberHelpContext({})) return;
    HtmlBrowser::BrowserServices().HandleHelpLink(helpMemory.guidanceLink);
}

// These items do not depend on the screen, so helpMemory is neither read nor changed. An id that
// is not in the table does nothing.
void CTaxApp::OnHelpPage(platform::ui::CommandId id)
{
    for (const HelpItem& item : kHelpItems) {
        if (item.id != id) continue;
        if (item.link != nullptr)
            HtmlBrowser::BrowserServices().HandleHelpLink(item.link);
        else
            NotAvailable(item.what);
        return;
    }
}

void CTaxApp::OnSupportHelp()
{
    // The answer is ignored because the topic is fixed: support help opens from a help dialog too.
    // The topic is set after the call, which would otherwise overwrite it.
    RememberHelpContext({});
    helpMemory.programTopic = "Contact Us";
    ShowProgramHelp();
}

int CTaxApp::ReturnTypeOfInstructionsItem(platform::ui::CommandId id)
{
    // Runs parallel to kFormInstructionsItems: the command at position 2 there means k1065 here.
    // Reordering or extending one list requires the same change in the other.
    constexpr int kTypes[6] = {k1040, k1041, k1065, k1120, k1120S, k990};
    for (int i = 0; i < 6; ++i)
        if (kFormInstructionsItems[i] == id) return kTypes[i];
    return kNone;
}

void CTaxApp::OnFormInstructions()
{
    if (!RememberHelpContext({})) return;
    OpenInstructions();
}

void CTaxApp::OpenInstructions()
{
    // Counted here so that both ways in, the command for the screen and the one for another type,
    // are included.
    InterfaceStats::Increment(&theDataManager, InterfaceStats::FormInstructions);
    // The help window that shows instruction books is not built yet.
    NotAvailable("The help window with the form instructions");
}

void CTaxApp::ShowFormInstructionsForType(int returnType)
{
    // The open return's type: the instructions of what is on screen, through
    // the view that shows it.
    if (returnType == CurrentReturnType()) {
        // The command goes through the frame instead of a direct call, so the usual command
        // routing applies. Without a frame nothing happens.
        if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FormInstructions);
        return;
    }
    // Another type's book, at its start. The open return keeps its modules:
    // the instructions window loads what it needs of the other type itself.
    if (!RememberHelpContext({})) return;
    // These three lines must follow RememberHelpContext, which sets the type to 0 and the book and
    // topic to those of the screen.
    helpMemory.returnType = returnType;
    helpMemory.book = HelpContext::kFederalInstructions;
    helpMemory.topic = HelpContext::kDefaultTopic;
    OpenInstructions();
}

void CTaxApp::OnFormInstructionsItem(platform::ui::CommandId id)
{
    const int type = ReturnTypeOfInstructionsItem(id);
    if (type != kNone) ShowFormInstructionsForType(type);
}

void CTaxApp::OnUpdateFormInstructionsItem(platform::ui::CmdUI& ui)
{
    const int type = ReturnTypeOfInstructionsItem(ui.Id());
    // An entry that opens a submenu stays; a plain item is removed when the federal module for its
    // type is not installed.
    if (!ui.IsSubMenu() && !ModuleDesktop::IsCalcModuleInstalled("FED", type)) ui.Remove();
}

// --- About and Options ---

namespace {

// Keeps a reference to the application, which must outlive it.
class AboutActions final : public CSplashDlg::IActions {
public:
    explicit AboutActions(CTaxApp& app) : app_(app) {}
    void ShowLicense() override { OpenProgramTopics(app_.GetMainWnd(), "License Agreement"); }

private:
    CTaxApp& app_;
};

}  // namespace

void CTaxApp::OnAbout()
{
    // Declared before the dialog, so it is destroyed after the dialog that was given its address.
    AboutActions actions(*this);
    CSplashDlg dialog(nullptr, &actions);
    dialog.SetAboutMode(true);
    dialog.DoModal();
}

void CTaxApp::OnOptions()
{
    // Some values come from members the program keeps at hand, others straight from the stored
    // settings, with the last argument used when a key is absent.
    OptionsValues values;
    values.updateCheck = GetProfileInt("SETTINGS", "CHECKFORUPDATES", 1);
    values.welcomeBack = GetProfileInt("SETTINGS", "SHOWWELCOMEBACK", 1);
    values.autoSave = autoSave;
    values.autoBackup = autoBackup;
    values.calendar = calendarEnabled;
    values.attachStates = GetProfileInt("SETTINGS", "AUTOATTACHSTATE", 0);
    values.formsTree = showFormsTree;
    values.formColor = static_cast<unsigned int>(formBackgroundColor);
    values.interviewSize = interviewResize;
    std::string dataFolder;
    Misc::GetClientDataPath(dataFolder);
    // The client data path is only the default. After OK the directory is stored under MAINDATADIR
    // even if it was not edited, so later calls read it from there.
    values.dataDirectory = GetProfileString("SETTINGS", "MAINDATADIR", dataFolder);

    COptionsDlg dialog(values, GetMainWnd());
    // Nothing has been written up to here, so any answer but OK leaves members and settings as
    // they were.
    if (dialog.DoModal() != platform::IDOK) return;
    const OptionsValues& chosen = dialog.Values();
    WriteProfileInt("SETTINGS", "CHECKFORUPDATES", chosen.updateCheck);
    WriteProfileString("SETTINGS", "MAINDATADIR", chosen.dataDirectory);
    WriteProfileInt("SETTINGS", "SHOWWELCOMEBACK", chosen.welcomeBack);
    autoSave = chosen.autoSave;
    WriteProfileInt("SETTINGS", "AUTOSAVE", autoSave);
    autoBackup = chosen.autoBackup;
    WriteProfileInt("SETTINGS", "AUTOBACKUP", autoBackup);
    // Kept before the member is overwritten; the calendar command further down is sent only if the
    // value changed.
    const int calendarBefore = calendarEnabled;
    calendarEnabled = chosen.calendar;
    WriteProfileInt("SETTINGS", "CALENDAR", calendarEnabled);
    WriteProfileInt("SETTINGS", "AUTOATTACHSTATE", chosen.attachStates);
    formBackgroundColor = static_cast<int>(chosen.formColor);
    WriteProfileInt("FORMSTREE", "FORMBGCOLOR", formBackgroundColor);
    // Compared as on or off and before the member is assigned: going from 1 to 2 would not count
    // as a change.
    const bool treeChanged = (chosen.formsTree != 0) != (showFormsTree != 0);
    showFormsTree = chosen.formsTree;
    WriteProfileInt("FORMSTREE", "SHOWFORMSTREE", showFormsTree);
    const bool sizeChanged = chosen.interviewSize != interviewResize;
    if (sizeChanged) ApplyInterviewSize(chosen.interviewSize);

    platform::ui::View* view = GetActiveView();
    // Everything is stored by now; without a view only the refresh is skipped.
    if (view == nullptr) return;
    if (IsInterviewViewActive()) {
        if (theInterviewManager.GetCurrentQuestion() != nullptr && calendarBefore != calendarEnabled)
            view->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ShowCalendar, 0);
        // Comes after ApplyInterviewSize has written the style sheets, so the question is
        // refreshed with the new size in place.
        if (sizeChanged) {
            Views().RefreshStepTabs(*view);
            view->SendMessage(WindowMessage::RefreshQuestion);
        }
        view->GetWidget()->update();
    } else if (IsFormsViewActive()) {
        Views().RefreshFormDisplay(*view);
        // The message takes 1 to show the tree and 2 to hide it, not 0.
        if (treeChanged) view->SendMessage(WindowMessage::ShowFormsTree, showFormsTree ? 1 : 2, 0);
        view->GetWidget()->update();
    }
}

void CTaxApp::ApplyInterviewSize(int size)
{
    // The member is set first because WritePageStyleSheets is not passed the size.
    interviewResize = size;
    WriteProfileInt("SETTINGS", "IVRESIZE", size);
    WritePageStyleSheets();
}
