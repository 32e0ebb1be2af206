#include "clientmgr/prepimport/PriorYearPracticeStartup.h"

#include "prepdata/master/MasterDataFactory.h"

namespace PrepImport {

PriorYearPracticeStartup::PriorYearPracticeStartup(Tax::IPracticeStartup& inner, IImportEnvironment& env,
                                                   PrepImportSource::Hooks sourceHooks,
                                                   PrepImportWizard::ChooseFile chooseFile)
    : inner_(inner), env_(env), sourceHooks_(std::move(sourceHooks)), chooseFile_(std::move(chooseFile))
{
}

PriorYearPracticeStartup::~PriorYearPracticeStartup() = default;

bool PriorYearPracticeStartup::ShouldImportMasterData() { return shouldImportMasterData(env_); }

bool PriorYearPracticeStartup::RunImportWizard()
{
    wizard_ = std::make_unique<PrepImportWizardBrowserDlg>(env_, chooseFile_);
    wizard_->DoModal();
    return wizard_->Logic().isFinished();
}

void PriorYearPracticeStartup::ImportPriorYearPreferences(std::optional<int> wizardChoice)
{
    if (wizardChoice && wizard_) {
        doImportPYPreferences(env_, wizard_->Logic().getImportClient(), wizard_->Logic().files());
        return;
    }
    doImportPYPreferences(env_, nullptr, PriorYearFiles::Default());
    // The wizard's session has served its last purpose.
    wizard_.reset();
}

void PriorYearPracticeStartup::ImportPriorYearMasterForms(int fallBackToLocal, int useWizardSession)
{
    PrepApiClient* session = (useWizardSession != 0 && wizard_) ? wizard_->Logic().getImportClient() : nullptr;
    doImportPYMasterForms(env_, fallBackToLocal != 0, session, PriorYearFiles::Default());
}

void PriorYearPracticeStartup::CreateDefaultStatuses()
{
    const std::unique_ptr<Tax::MasterDataMan> current =
        Tax::CreateMasterDataMan(2, "CMainFrame::DoPrepStartup", false);
    addDefaultStatuses(*current);
}

int PriorYearPracticeStartup::ChooseImportSource()
{
    source_ = std::make_unique<PrepImportSourceBrowserDlg>(env_, sourceHooks_);
    source_->DoModal();
    return source_->Logic().getImportType();
}

PrepApiClient* PriorYearPracticeStartup::ImportSourceClient() const
{
    return source_ ? source_->Logic().getClient() : nullptr;
}

}  // namespace PrepImport
