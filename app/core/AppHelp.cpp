// The Help menu, the About box and Options: the help context of what is on
// screen, the help commands, and the settings Options edits.

#include "app/core/AppHelp.h"

#include <QApplication>
#include <QWidget>
#include <array>
#include <string>

#include "app/core/PageStyleSheets.h"
#include "app/core/StartupObjects.h"
#include "app/dialogs/COptionsDlg.h"
#include "app/dialogs/CSplashDlg.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"
#include "help/center/HelpCenter.h"
#include "help/context/HelpContext.h"
#include "help/links/PrepFeatureReports.h"
#include "help/sysinfo/SystemFacts.h"
#include "help/tips/CPrepTipDlg.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "practice/services/ReturnRecords.h"
#include "print/jobs/DirectPrint.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/ui/CReportDlg.h"
#include "reports/ui/CReportView.h"
#include "prepdata/helpers/UserSecurity.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/WaitCursor.h"

namespace {

constexpr std::size_t kTopicBufferSize = 255;
// The program help's license page.
constexpr const char* kLicenseTopic = "License Agreement";
// The glossaries' topics in the federal instructions.
constexpr const char* kGlossaryTopic = "glossary";
constexpr const char* kSpanishGlossaryTopic = "englishtospanishglossary";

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
    if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(&window))
        name = dialog->DialogName();
    else
        name = window.metaObject()->className();
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// A report's topic in the program help is its name; the Reports topic
// for a page that is none of the catalogue's.
std::string ReportTopic(int reportId)
{
    const Reports::ReportEntry* entry = Reports::FindReport(reportId);
    return entry != nullptr && *entry->name != '\0' ? entry->name : HelpContext::kReportsTopic;
}

std::string FormTopic(CTaxModule& module, std::uint16_t formId, std::uint16_t fieldId, bool guidance)
{
    IFormManager* forms = module.GetFormManager();
    if (forms == nullptr) return {};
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

struct HelpItem {
    platform::ui::CommandId id;
    const char* link;  // a help link; null: not available yet
    const char* what;
};

// Help pages reached by their help link.
constexpr HelpItem kHelpItems[] = {
    {ProgramCommand::IrsPublications, "program help/additionalpubs.htm", "IRS Publications"},
    {ProgramCommand::AccuracyGuarantee, "Program Help/accuracy.htm", "The Accuracy Guarantee"},
};

}  // namespace

// What the help center asks of the program: the open return's books,
// states and edition, the forms view, the update check, the help context
// of what is on screen.
class AppHelp::CenterHost final : public HelpCenter::IHelpCenterHost {
public:
    explicit CenterHost(AppHelp& help) : help_(help) {}

    QWidget* Owner() override
    {
        platform::ui::FrameWindow* main = help_.app_.GetMainWnd();
        QWidget* front = QApplication::activeModalWidget();
        return front != nullptr ? front : (main != nullptr ? main->GetWidget() : nullptr);
    }
    std::string ModulePrefix() override
    {
        // Another return type's instructions come from that type's books.
        if (help_.helpMemory_.returnType != 0) {
            Tax::ProductInfo other;
            other.setReturnType(help_.helpMemory_.returnType);
            return other.getModulePrefix();
        }
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        return product != nullptr ? product->getModulePrefix() : std::string();
    }
    bool HasGuidance() override { return help_.return_.HasGuidance(); }
    bool IsFreeEdition() override
    {
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        return product != nullptr && product->isEdition(12);
    }
    bool ProgramHelpSwitchedOff() override
    {
        return theModuleManager.GetDisabledFeatures()->isFeatureDisabled("PROGRAMHELP");
    }
    std::vector<State> States() override
    {
        std::vector<State> states;
        for (int i = 1; i <= theModuleManager.GetModuleCount(); ++i) {
            CTaxModule* module = theModuleManager.GetModuleAt(i);
            if (module == nullptr || !module->IsStateModule()) continue;
            State state;
            state.code = module->GetName().c_str();
            Misc::StateAbbreviationToName(state.title, state.code.c_str());
            if (state.title.empty()) state.title = state.code;
            state.active = module->IsActive() != 0;
            states.push_back(std::move(state));
        }
        return states;
    }
    void OpenTaxForm(const HelpLinks::TaxFormLink& form) override
    {
        CTaxModule* module = form.module == "US" ? theModuleManager.GetFederalModule()
                                                 : theModuleManager.FindModule(form.module.c_str());
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        if (forms == nullptr) return;
        FormRec copy;
        copy.formId = forms->GetFormId(form.form.c_str());
        if (copy.formId == 0 || form.copy <= 0) return;
        copy.copyNumber = static_cast<std::uint16_t>(form.copy);
        copy.moduleIndex = static_cast<std::uint8_t>(
            forms->IsFederal() != 0 ? 1 : theModuleManager.GetModuleIndex(module->GetName().c_str()));
        help_.roles_.Views().OpenForm(copy, true, 0, false);
    }
    void CheckForUpdates() override { help_.roles_.Online().CheckForUpdates(); }
    // A preparer report of the practice: the user needs the right to print
    // client data, and the open return's client record is brought up to
    // date first so the report counts it as it stands.
    void RunPrepFeature(const std::string& name) override
    {
        if (!PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true)) return;
        Tax::ReturnRecords().UpdateClientInfo("", "", 0);
        const HelpLinks::PrepReport report = HelpLinks::PrepFeatureReport(name);
        if (report.reportId == 0) return;
        if (report.feature != nullptr && !help_.roles_.Online().FeatureAvailable(report.feature)) return;
        help_.roles_.Program().ReturnPages().ShowPracticeReport(report.reportId);
    }
    void CountGuidanceView() override
    {
        InterfaceStats::Increment(&theDataManager, InterfaceStats::GuidanceCommands);
    }
    void RefreshHelpContext() override
    {
        // The books stay those of the return type the help was asked for.
        const int returnType = help_.helpMemory_.returnType;
        if (help_.RememberHelpContext({})) help_.PublishHelpContext();
        help_.helpMemory_.returnType = returnType;
    }
    std::string SystemInformationPage() override
    {
        return SysInfo::BuildSystemInformationPage(theModuleManager.GetProductInfo(), &theModuleManager);
    }

private:
    AppHelp& help_;
};

AppHelp::AppHelp(const TaxApp::RoleContext& context)
    : app_(context.app), services_(context.services), settings_(context.settings), return_(context.openReturn),
      roles_(context.roles), centerHost_(std::make_unique<CenterHost>(*this))
{
    HelpCenter::SetHost(centerHost_.get());
}

AppHelp::~AppHelp()
{
    HelpCenter::Close();
    HelpCenter::SetHost(nullptr);
}

void AppHelp::PublishHelpContext()
{
    HelpContext::SetProgramHelpTopic(helpMemory_.programTopic);
    HelpContext::SetHelpContext(helpMemory_.book, helpMemory_.topic);
    HelpContext::SetTaxGuideTopic(helpMemory_.secondTopic);
    HelpContext::SetGuidanceLink(helpMemory_.guidanceLink);
}

// --- the help context ---

std::string AppHelp::GetProgramHelpTopic()
{
    std::string topic;
    QWidget* main = app_.GetMainWnd() != nullptr ? app_.GetMainWnd()->GetWidget() : nullptr;
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr && main == nullptr) front = QApplication::activeWindow();
    TaxApp::IViewsRole& views = roles_.Views();
    platform::ui::View* view = views.GetActiveView();
    if (front != nullptr && front != main) {
        // A report in the report dialog has its own topic, as in the view.
        if (const auto* report = dynamic_cast<const Reports::CReportDlg*>(front))
            topic = ReportTopic(report->ReportId());
        else
            topic = HelpContext::TopicForDialog(WindowClassName(*front));
    } else if (view != nullptr && views.IsFormsViewActive()) {
        const FormRec shown = roles_.Program().Views().ShownForm(*view);
        Tax::xstring name;
        if (CTaxModule* module = shown.formId != 0 ? theModuleManager.GetModuleAt(shown.moduleIndex) : nullptr)
            ModuleAccess::GetFormName(*module, name, shown.formId);
        topic = HelpContext::TopicForFormsView(name.c_str());
    } else if (view != nullptr && views.IsInterviewViewActive()) {
        topic = HelpContext::TopicForInterviewStep(roles_.Program().Views().CurrentStep(*view), return_.Is1040Return());
    } else if (views.IsReportViewActive()) {
        const auto* report = dynamic_cast<const Reports::CReportView*>(view);
        topic = ReportTopic(report != nullptr ? report->ReportId() : 0);
    } else if (views.IsClientManagerActive()) {
        topic = HelpContext::kClientManagerTopic;
    }
    return topic.empty() ? HelpContext::kDefaultTopic : topic;
}

void AppHelp::GetInstructionsContext(std::string& book, std::string& topic)
{
    HelpContext::InstructionsFacts facts;
    TaxApp::IViewsRole& views = roles_.Views();
    platform::ui::View* view = views.GetActiveView();
    const auto* shown = view != nullptr && (views.IsFormsViewActive() || views.IsInterviewViewActive())
                            ? reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec))
                            : nullptr;
    CTaxModule* module = shown != nullptr && shown->formId != 0 ? theModuleManager.GetModuleAt(shown->moduleIndex)
                                                                : nullptr;
    if (module != nullptr) {
        facts.hasForm = true;
        facts.moduleName = module->GetName().c_str();
        facts.formTopic = FormTopic(*module, shown->formId, 0, false);
        if (shown->fieldId != 0) facts.fieldTopic = FormTopic(*module, shown->formId, shown->fieldId, false);
        facts.variant = module->GetNamedInt(shown->moduleIndex == 1 ? "FederalInstructions" : "StateInstructions");
    }
    if (views.IsInterviewViewActive()) {
        facts.interview = true;
        if (const stQuestion* question = theInterviewManager.GetCurrentQuestion())
            facts.questionEntry = question->m_strInstructions;
    }
    const HelpContext::Instructions found = HelpContext::InstructionsFor(facts);
    book = found.book;
    topic = found.topic;
}

std::string AppHelp::GetGuidanceLink()
{
    TaxApp::IViewsRole& views = roles_.Views();
    platform::ui::View* view = views.GetActiveView();
    std::string topic;
    if (view != nullptr && views.IsInterviewViewActive()) {
        if (const stQuestion* question = theInterviewManager.GetCurrentQuestion();
            question != nullptr && question->m_guidanceTopics != nullptr) {
            const SiteMap::RecordFilter filter = FederalMarkupFilter(theModuleManager);
            for (const std::string& line : *question->m_guidanceTopics) {
                topic = filter(line);
                if (!topic.empty()) break;
            }
        }
    }
    if (topic.empty() && view != nullptr && (views.IsFormsViewActive() || views.IsInterviewViewActive())) {
        const auto* shown = reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec));
        if (CTaxModule* module = shown != nullptr && shown->formId != 0 ? theModuleManager.GetModuleAt(shown->moduleIndex)
                                                                         : nullptr)
            topic = FormTopic(*module, shown->formId, 0, true);
    }
    return HelpContext::GuidanceLink(topic);
}

bool AppHelp::RememberHelpContext(const std::string& instructionsTopic)
{
    // The help index and search dialogs are help themselves.
    QWidget* front = QApplication::activeModalWidget();
    if (front != nullptr) {
        const std::string name = WindowClassName(*front);
        if (name == "CHelpIndexDlg" || name == "CHelpSearchDlg" || name == "CHelpCenterDlg") return false;
    }
    helpMemory_.programTopic = GetProgramHelpTopic();
    std::string book;
    std::string topic;
    GetInstructionsContext(book, topic);
    helpMemory_.book = HelpContext::InstructionsBook(book);
    helpMemory_.topic = instructionsTopic.empty() ? topic : instructionsTopic;
    helpMemory_.guidanceLink = GetGuidanceLink();
    helpMemory_.secondTopic = HelpContext::kDefaultTopic;
    helpMemory_.returnType = 0;
    return true;
}

// --- the help commands ---

void AppHelp::ShowProgramHelp()
{
    PublishHelpContext();
    HelpCenter::ShowProgramHelp();
}

void AppHelp::ShowProgramHelpAt(const std::string& topic)
{
    RememberHelpContext({});
    helpMemory_.programTopic = topic;
    ShowProgramHelp();
}

void AppHelp::OnProgramHelp()
{
    if (!RememberHelpContext({})) return;
    ShowProgramHelp();
}

// The glossaries are pages of the federal instructions.
void AppHelp::OnTaxGlossary()
{
    if (!RememberHelpContext(kGlossaryTopic)) return;
    helpMemory_.book = HelpContext::kFederalInstructions;
    PublishHelpContext();
    HelpCenter::ShowInstructions();
}

void AppHelp::OnSpanishGlossary()
{
    if (!RememberHelpContext(kSpanishGlossaryTopic)) return;
    helpMemory_.book = HelpContext::kFederalInstructions;
    PublishHelpContext();
    HelpCenter::ShowInstructions();
}

void AppHelp::OnGuidanceHelp()
{
    if (!return_.HasGuidance() || !RememberHelpContext({})) return;
    PublishHelpContext();
    HelpCenter::ShowGuidance();
}

void AppHelp::OnHelpPage(platform::ui::CommandId id)
{
    for (const HelpItem& item : kHelpItems) {
        if (item.id != id) continue;
        if (item.link != nullptr)
            HelpCenter::ShowHelpLink(item.link);
        else
            NotAvailable(item.what);
        return;
    }
}

void AppHelp::OnSystemInformation()
{
    // The page (its secure connection tested first) is a page of the help center.
    Controls::WaitCursor wait;
    HelpCenter::ShowSystemInformation();
}

void AppHelp::OnTipOfTheDay()
{
    CPrepTipDlg::Run(theModuleManager.GetProductInfo(), app_.GetMainWnd());
}

void AppHelp::OnSupportHelp()
{
    ShowProgramTopic("Contact Us");
}

int AppHelp::ReturnTypeOfInstructionsItem(platform::ui::CommandId id)
{
    constexpr int kTypes[6] = {TaxApp::IAppReturn::k1040, TaxApp::IAppReturn::k1041, TaxApp::IAppReturn::k1065,
                               TaxApp::IAppReturn::k1120, TaxApp::IAppReturn::k1120S, TaxApp::IAppReturn::k990};
    for (int i = 0; i < 6; ++i)
        if (kFormInstructionsItems[i] == id) return kTypes[i];
    return TaxApp::IAppReturn::kNone;
}

void AppHelp::OnFormInstructions()
{
    if (!RememberHelpContext({})) return;
    OpenInstructions();
}

void AppHelp::OpenInstructions()
{
    InterfaceStats::Increment(&theDataManager, InterfaceStats::FormInstructions);
    PublishHelpContext();
    HelpCenter::ShowInstructions();
}

void AppHelp::ShowFormInstructionsForType(int returnType)
{
    // The open return's type: the instructions of what is on screen, through
    // the view that shows it.
    if (returnType == return_.CurrentReturnType()) {
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd()) frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FormInstructions);
        return;
    }
    // Another type's book, at its start. The open return keeps its modules:
    // the instructions window loads what it needs of the other type itself.
    if (!RememberHelpContext({})) return;
    helpMemory_.returnType = returnType;
    helpMemory_.book = HelpContext::kFederalInstructions;
    helpMemory_.topic = HelpContext::kDefaultTopic;
    OpenInstructions();
}

void AppHelp::OnFormInstructionsItem(platform::ui::CommandId id)
{
    const int type = ReturnTypeOfInstructionsItem(id);
    if (type != TaxApp::IAppReturn::kNone) ShowFormInstructionsForType(type);
}

void AppHelp::OnUpdateFormInstructionsItem(platform::ui::CmdUI& ui)
{
    const int type = ReturnTypeOfInstructionsItem(ui.Id());
    if (!ui.IsSubMenu() && !ModuleDesktop::IsCalcModuleInstalled("FED", type)) ui.Remove();
}

// --- About and Options ---

namespace {

class AboutActions final : public CSplashDlg::IActions {
public:
    explicit AboutActions(AppHelp& help) : help_(help) {}
    void ShowLicense() override { help_.ShowProgramTopic(kLicenseTopic); }

private:
    AppHelp& help_;
};

}  // namespace

void AppHelp::OnAbout()
{
    AboutActions actions(*this);
    CSplashDlg dialog(nullptr, &actions);
    dialog.SetAboutMode(true);
    dialog.DoModal();
}

void AppHelp::OnOptions()
{
    OptionsValues values;
    AppSettings& settings = settings_;
    values.updateCheck = services_.GetProfileInt("SETTINGS", "CHECKFORUPDATES", 1);
    values.welcomeBack = services_.GetProfileInt("SETTINGS", "SHOWWELCOMEBACK", 1);
    values.autoSave = settings.autoSave;
    values.autoBackup = settings.autoBackup;
    values.calendar = settings.calendarEnabled;
    values.attachStates = services_.GetProfileInt("SETTINGS", "AUTOATTACHSTATE", 0);
    values.formsTree = settings.showFormsTree;
    values.formColor = static_cast<unsigned int>(settings.formBackgroundColor);
    values.interviewSize = settings.interviewResize;
    std::string dataFolder;
    Misc::GetClientDataPath(dataFolder);
    values.dataDirectory = services_.GetProfileString("SETTINGS", "MAINDATADIR", dataFolder);

    COptionsDlg dialog(values, app_.GetMainWnd());
    if (dialog.DoModal() != platform::IDOK) return;
    const OptionsValues& chosen = dialog.Values();
    services_.WriteProfileInt("SETTINGS", "CHECKFORUPDATES", chosen.updateCheck);
    services_.WriteProfileString("SETTINGS", "MAINDATADIR", chosen.dataDirectory);
    services_.WriteProfileInt("SETTINGS", "SHOWWELCOMEBACK", chosen.welcomeBack);
    settings.autoSave = chosen.autoSave;
    services_.WriteProfileInt("SETTINGS", "AUTOSAVE", settings.autoSave);
    settings.autoBackup = chosen.autoBackup;
    services_.WriteProfileInt("SETTINGS", "AUTOBACKUP", settings.autoBackup);
    const int calendarBefore = settings.calendarEnabled;
    settings.calendarEnabled = chosen.calendar;
    services_.WriteProfileInt("SETTINGS", "CALENDAR", settings.calendarEnabled);
    services_.WriteProfileInt("SETTINGS", "AUTOATTACHSTATE", chosen.attachStates);
    settings.formBackgroundColor = static_cast<int>(chosen.formColor);
    services_.WriteProfileInt("FORMSTREE", "FORMBGCOLOR", settings.formBackgroundColor);
    const bool treeChanged = (chosen.formsTree != 0) != (settings.showFormsTree != 0);
    settings.showFormsTree = chosen.formsTree;
    services_.WriteProfileInt("FORMSTREE", "SHOWFORMSTREE", settings.showFormsTree);
    const bool sizeChanged = chosen.interviewSize != settings.interviewResize;
    if (sizeChanged) ApplyInterviewSize(chosen.interviewSize);

    TaxApp::IViewsRole& views = roles_.Views();
    platform::ui::View* view = views.GetActiveView();
    if (view == nullptr) return;
    if (views.IsInterviewViewActive()) {
        if (theInterviewManager.GetCurrentQuestion() != nullptr && calendarBefore != settings.calendarEnabled)
            view->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ShowCalendar, 0);
        if (sizeChanged) {
            roles_.Program().Views().RefreshStepTabs(*view);
            view->SendMessage(WindowMessage::RefreshQuestion);
        }
        view->GetWidget()->update();
    } else if (views.IsFormsViewActive()) {
        roles_.Program().Views().RefreshFormDisplay(*view);
        if (treeChanged) view->SendMessage(WindowMessage::ShowFormsTree, settings.showFormsTree ? 1 : 2, 0);
        view->GetWidget()->update();
    }
}

void AppHelp::ApplyInterviewSize(int size)
{
    settings_.interviewResize = size;
    services_.WriteProfileInt("SETTINGS", "IVRESIZE", size);
    WritePageStyleSheets();
}

void AppHelp::WritePageStyleSheets()
{
    if (!pageStyleSheets_) pageStyleSheets_ = std::make_unique<PageStyleSheets>();
    pageStyleSheets_->Write(settings_.interviewResize);
}

void AppHelp::ReleasePageStyleSheets()
{
    pageStyleSheets_.reset();
}

std::string& AppHelp::GetDefaultHelpTopic(std::string& out)
{
    out = "default";
    return out;
}

void AppHelp::OnHelpSearch()
{
    if (!RememberHelpContext({})) return;
    PublishHelpContext();
    HelpCenter::ShowHelpSearch();
}

void AppHelp::OnHelpTopics()
{
    ShowProgramTopic(HelpContext::kDefaultTopic);
}

void AppHelp::ShowProgramTopic(const std::string& topic)
{
    if (!RememberHelpContext({})) return;
    helpMemory_.programTopic = topic;
    ShowProgramHelp();
}

const platform::ui::MessageMap& AppHelp::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppHelp>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::HelpSearch, &AppHelp::OnHelpSearch)
            .ON_COMMAND(ProgramCommand::HelpTopics, &AppHelp::OnHelpTopics)
            .ON_COMMAND(ProgramCommand::ProgramHelp, &AppHelp::OnProgramHelp)
            .ON_COMMAND(ProgramCommand::TaxGlossary, &AppHelp::OnTaxGlossary)
            .ON_COMMAND(ProgramCommand::SpanishGlossary, &AppHelp::OnSpanishGlossary)
            .ON_COMMAND(ProgramCommand::GuidanceHelp, &AppHelp::OnGuidanceHelp)
            .ON_COMMAND_RANGE(ProgramCommand::IrsPublications, ProgramCommand::IrsPublications, &AppHelp::OnHelpPage)
            .ON_COMMAND_RANGE(ProgramCommand::AccuracyGuarantee, ProgramCommand::AccuracyGuarantee, &AppHelp::OnHelpPage)
            .ON_COMMAND(ProgramCommand::SystemInformation, &AppHelp::OnSystemInformation)
            .ON_COMMAND(ProgramCommand::TipOfTheDay, &AppHelp::OnTipOfTheDay)
            .ON_COMMAND(ProgramCommand::SupportHelp, &AppHelp::OnSupportHelp)
            .ON_COMMAND(platform::ui::ID_APP_ABOUT, &AppHelp::OnAbout)
            .ON_COMMAND(ProgramCommand::Options, &AppHelp::OnOptions)
            .ON_COMMAND(ProgramCommand::FormInstructions, &AppHelp::OnFormInstructions)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions1040, ProgramCommand::FormInstructions1040, &AppHelp::OnFormInstructionsItem)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions1041, ProgramCommand::FormInstructions1041, &AppHelp::OnFormInstructionsItem)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions1065, ProgramCommand::FormInstructions1120S, &AppHelp::OnFormInstructionsItem)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions990, ProgramCommand::FormInstructions990, &AppHelp::OnFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions1040, ProgramCommand::FormInstructions1040, &AppHelp::OnUpdateFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions1041, ProgramCommand::FormInstructions1041, &AppHelp::OnUpdateFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions1065, ProgramCommand::FormInstructions1120S, &AppHelp::OnUpdateFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions990, ProgramCommand::FormInstructions990, &AppHelp::OnUpdateFormInstructionsItem)
            .Build();
    return map;
}
