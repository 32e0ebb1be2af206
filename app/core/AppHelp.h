// The application's help: the Help menu, About and Options. Help commands
// first work out what the user is looking at (the program-help topic, the
// instructions book and topic, the guidance link), then open that help, or
// say that this help is not available yet. Options also sets the
// interview's size, at which the pages' shared style sheets are written.
#pragma once

#include <memory>
#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "foundation/constants/CommandIds.h"
#include "help/context/HelpContext.h"
#include "platform/ui/CmdTarget.h"

class PageStyleSheets;
namespace platform::ui {
class CmdUI;
}

// Commands: Program Help (F1), the glossaries, Guidance (F3), the help pages
// (IRS publications, the accuracy guarantee, system information, tip of the
// day), Contact Us, About, Options, Form Instructions (F2) and its item per
// return type, the answer center's search and the program topics.
class AppHelp final : public TaxApp::IHelpRole, public platform::ui::CmdTarget {
public:
    explicit AppHelp(const TaxApp::RoleContext& context);
    ~AppHelp() override;

    void ShowFormInstructionsForType(int returnType) override;
    void ShowProgramHelpAt(const std::string& topic) override;
    const HelpContext::HelpMemory& GetHelpMemory() const override { return helpMemory_; }
    void WritePageStyleSheets() override;
    const PageStyleSheets* GetPageStyleSheets() const override { return pageStyleSheets_.get(); }
    void ApplyInterviewSize(int size) override;
    // The page files go while the page folder they were written to is known.
    void ReleasePageStyleSheets();

    // Help > Form Instructions, one item per return type (1040, 1041, 1065,
    // 1120, 1120S, 990).
    static constexpr platform::ui::CommandId kFormInstructionsItems[6] = {
        ProgramCommand::FormInstructions1040, ProgramCommand::FormInstructions1041,
        ProgramCommand::FormInstructions1065, ProgramCommand::FormInstructions1120,
        ProgramCommand::FormInstructions1120S, ProgramCommand::FormInstructions990};
    static int ReturnTypeOfInstructionsItem(platform::ui::CommandId id);
    // The help topic "default"; also left in `out`.
    static std::string& GetDefaultHelpTopic(std::string& out);
    // The program help at `topic` in the help center (Program Topics, Technical
    // Support, About's License).
    void ShowProgramTopic(const std::string& topic);

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    std::string GetProgramHelpTopic();
    std::string GetGuidanceLink();
    void GetInstructionsContext(std::string& book, std::string& topic);
    // Fills the remembered help context; false when the help index or search
    // dialog is in front (the command then does nothing).
    bool RememberHelpContext(const std::string& instructionsTopic);
    // The help window on the program's topics, at the remembered topic's
    // page when there is one.
    void ShowProgramHelp();
    void OnProgramHelp();
    void OnTaxGlossary();
    void OnSpanishGlossary();
    void OnGuidanceHelp();
    void OnHelpPage(platform::ui::CommandId id);
    // The System Information page, its secure connection tested first.
    void OnSystemInformation();
    void OnTipOfTheDay();
    void OnSupportHelp();
    void OnFormInstructionsItem(platform::ui::CommandId id);
    // Command 148 (F2) wherever no view takes it: the instructions of what
    // is on screen.
    void OnFormInstructions();
    // Opens the remembered instructions (counted in the open return).
    void OpenInstructions();
    void OnUpdateFormInstructionsItem(platform::ui::CmdUI& ui);
    void OnAbout();
    void OnOptions();
    void OnHelpSearch();
    void OnHelpTopics();

    // The remembered help context handed to the help center.
    void PublishHelpContext();

    class CenterHost;
    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    AppSettings& settings_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IOnlineRole, TaxApp::IProgram, TaxApp::IViewsRole> roles_;
    HelpContext::HelpMemory helpMemory_;
    std::unique_ptr<CenterHost> centerHost_;
    std::unique_ptr<PageStyleSheets> pageStyleSheets_;
};
