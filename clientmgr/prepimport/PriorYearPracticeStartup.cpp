#include "clientmgr/prepimport/PriorYearPracticeStartup.h"

#include "platform/core/Prompt.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/masterforms/MasterFormsFactory.h"

namespace PrepImport {

PriorYearPracticeStartup::PriorYearPracticeStartup(Tax::IPracticeStartup& inner, IImportEnvironment& env,
                                                   PrepImportSource::Hooks sourceHooks,
                                                   PrepImportWizard::ChooseFile chooseFile)
    : inner_(inner), env_(env), sourceHooks_(std::move(sourceHooks)), chooseFile_(std::move(chooseFile))
{
}

PriorYearPracticeStartup::~PriorYearPracticeStartup() = default;

bool PriorYearPracticeStartup::ShouldImportMasterData()
{
    // Offered where last year left a practice to show; a new practice
    // without one goes on to the set-up pages when they ask for it.
    offerImport_ = false;
    if (shouldImportMasterData(env_)) {
        PrepImportWizard probe(env_, nullptr);
        offerImport_ = probe.hasPYLocalData() || probe.hasPYOnlineData();
    }
    return offerImport_ || inner_.ShouldImportMasterData();
}

bool PriorYearPracticeStartup::RunImportWizard()
{
    if (!offerImport_) return inner_.RunImportWizard();
    wizard_ = std::make_unique<PrepImportWizardBrowserDlg>(env_, chooseFile_);
    wizard_->DoModal();
    env_.PracticeDataWritten();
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
    // A practice on this computer without its master file yet keeps none.
    if (!Tax::MasterFormsMayBeStored()) return;
    PrepApiClient* session = (useWizardSession != 0 && wizard_) ? wizard_->Logic().getImportClient() : nullptr;
    doImportPYMasterForms(env_, fallBackToLocal != 0, session, PriorYearFiles::Default());
}

void PriorYearPracticeStartup::CreateDefaultStatuses()
{
    if (!Tax::MasterFormsMayBeStored()) return;
    const std::unique_ptr<Tax::MasterDataMan> current =
        Tax::CreateMasterDataMan(2, "CMainFrame::DoPrepStartup", false);
    // Offline the practice's lists wait for the next online start: nothing to say.
    if (!addDefaultStatuses(*current) && !env_.IsPrepOfflineMode())
        platform::MessageBox(kStatusesUnreadableText, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
}

int PriorYearPracticeStartup::ChooseImportSource()
{
    source_ = std::make_unique<PrepImportSourceBrowserDlg>(env_, sourceHooks_);
    source_->DoModal();
    const int type = source_->Logic().getImportType();
    // Only an online type's session is wanted afterwards; the window goes now.
    if (source_->Logic().getClient() == nullptr) source_.reset();
    return type;
}

PrepApiClient* PriorYearPracticeStartup::ImportSourceClient()
{
    return source_ ? source_->Logic().getClient() : nullptr;
}

}  // namespace PrepImport
