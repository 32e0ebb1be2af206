/*
 * Carries one PDF at a time into the program's return and reports back what came of it. The data
 * lands in the return held by theModuleManager: Convert runs the import dialog against it and
 * TaxpayerNames reads the names out of it, so the names belong to the last conversion.
 * NewIndividualReturn has to come first, or the conversion would write into the return before it.
 */
#include "app/program/ProgramPdfBatch.h"

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/services/AppServices.h"
#include "imports/pdfconvert/PdfImportSwitches.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "imports/pdfdialog/PDFCompanySelectBrowserDialog.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/OnlineSession.h"
#include "view/controls/WaitCursor.h"

namespace ProgramClientManager {

namespace {

constexpr const char* kFolderSection = "SETTINGS";
constexpr const char* kFolderKey = "LAST PREP PDF FILE OPENED";

// With no federal module loaded the answer is an empty string.
std::string FederalText(const char* name)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    return federal != nullptr ? std::string(federal->GetNamedTextString(name).c_str()) : std::string();
}

}  // namespace

bool BatchPdfReturns::Available()
{
    if (ImportModel::IsPdfImportEnabled()) return true;
    platform::MessageBox(ImportModel::kPdfImportWithdrawnText, app_.GetAppName(), platform::MB_OK);
    return false;
}

bool BatchPdfReturns::ChooseSoftware(std::string& software)
{
    PDFCompanySelectBrowserDialog dialog(app_.GetMainWnd());
    if (dialog.DoModal() != 1) return false;
    // Written only after the dialog ends with 1; a cancelled picker leaves the caller's string as
    // it was.
    software = dialog.GetSourceSoftware();
    return true;
}

std::string BatchPdfReturns::LastFolder()
{
    return Tax::AppServices().GetProfileString(kFolderSection, kFolderKey);
}

void BatchPdfReturns::RememberFolder(const std::string& source)
{
    const auto slash = source.find_last_of('/');
    // The closing slash is kept: "/home/a/x.pdf" stores "/home/a/". A name without a slash leaves
    // the stored folder as it was.
    if (slash != std::string::npos)
        Tax::AppServices().WriteProfileString(kFolderSection, kFolderKey, source.substr(0, slash + 1));
}

ClientMgr::IPdfBatchReturns::Replace BatchPdfReturns::AskReplace(const std::string& target)
{
    switch (batch_.AskReplace(target)) {
    case ClientMgr::IBatchImportReturns::Replace::Yes: return Replace::Yes;
    case ClientMgr::IBatchImportReturns::Replace::No: return Replace::No;
    case ClientMgr::IBatchImportReturns::Replace::Cancel: break;
    }
    // Reached by Cancel and by any value outside the three, so an unknown answer is never taken as
    // leave to overwrite.
    return Replace::Cancel;
}

bool BatchPdfReturns::NewIndividualReturn()
{
    const Controls::WaitCursor waiting;
    return batch_.NewReturn(CTaxApp::k1040);
}

ClientMgr::IPdfBatchReturns::Conversion BatchPdfReturns::Convert(const std::string& source,
                                                                 const std::string& software, bool& skipReview)
{
    // The inner block destroys the dialog before the main window is tested.
    bool converted = false;
    {
        CVellumgateBrowserDlg dialog(theModuleManager, app_.GetMainWnd());
        dialog.SetBatchImport(source, software, skipReview);
        dialog.DoModal();
        // A sign-in of the online practice asked for meanwhile ends before
        // anything is saved.
        Tax::OnlineSession().WaitForSignIn();
        // The flag goes both ways: it sets up the dialog and brings back the user's choice, which
        // the caller can hand to the next file.
        skipReview = dialog.GetSkipReview();
        // A submitted review is what the user took or typed: kept also when
        // the service could not convert the file and the review came empty.
        converted = dialog.WasReviewSubmitted();
    }
    // Tested first, so a main window that went away during the dialog stops the batch even when a
    // review was submitted.
    if (app_.GetMainWnd() == nullptr) return Conversion::Stopped;
    return converted ? Conversion::Converted : Conversion::Failed;
}

ClientMgr::IPdfBatchReturns::Names BatchPdfReturns::TaxpayerNames()
{
    return {FederalText("TaxpayerFName"), FederalText("TaxpayerMName"), FederalText("TaxpayerLName")};
}

bool BatchPdfReturns::IsReadOnly(const std::string& path)
{
    // A path whose state cannot be read counts as writable.
    return platform::IsReadOnly(path).value_or(false);
}

void BatchPdfReturns::MakeReadOnly(const std::string& path)
{
    platform::SetReadOnly(path, true);
}

}  // namespace ProgramClientManager
