/*
 * Runs the copy of master form data behind an HTML page. The shared copy object writes the page's
 * data frame, takes in the fields the page posts, and then holds the chosen clients, the steps
 * done and the outcome, so the methods here pass nothing else between them. A post that names
 * clients and forms runs the whole copy inside OnSubmit, and the dialog ends only after it.
 */
#include "clientmgr/tools/ui/CopyMasterDataBrowserDlg.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QProgressDialog>

#include "clientmgr/tools/ui/PageResourceIds.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"

namespace ClientMgr {

namespace {

constexpr ClientEdit::ClientFormPage kCopyMasterDataPage = {
    PageIds::kCopyMasterDataPage, PageIds::kCopyMasterDataScript, PageIds::kCopyMasterDataStyles, "copymasterdata.htm",
    "CopyMasterData.css"};

}  // namespace

CopyMasterDataBrowserDlg::CopyMasterDataBrowserDlg(CopyMasterData& copyData, ICopyMasterDataRun& run,
                                                   std::vector<std::string> installedTypes, std::string selectedType,
                                                   QWidget* parent)
    : ClientFormDlg(kCopyMasterDataPage, parent),
      data_(copyData),
      run_(run),
      installedTypes_(std::move(installedTypes)),
      selectedType_(std::move(selectedType))
{
    m_strTitle = kCopyMasterDataTitle;
    SetMinTrackSize(525, 545);
}

CopyMasterDataBrowserDlg::~CopyMasterDataBrowserDlg() = default;

void CopyMasterDataBrowserDlg::PreparePage(Html::HtmlPageFile&)
{
    for (const int sheet : {Html::SharedPageIds::kQuorinStyles, Html::SharedPageIds::kNoResponsivenessStyles,
                            Html::SharedPageIds::kBootstrapStyles})
        WriteSharedSheet(sheet);
}

std::string CopyMasterDataBrowserDlg::DataFrame()
{
    return data_.writeDataFrame(installedTypes_, selectedType_);
}

std::optional<std::string> CopyMasterDataBrowserDlg::OnSubmit(const std::map<std::string, std::string>& fields)
{
    data_.onPostForm(fields);
    // A returned text refuses the post and skips EndDialog, so the dialog stays open; nullopt at
    // the end means the post was accepted.
    if (data_.Selected().empty()) return std::string(kCopyMasterNoneSelectedText);
    if (!data_.ChargeBy() && !data_.BillingInvoice() && !data_.InstructionLetter() && !data_.PsLetter())
        return std::string(kCopyMasterNoFormsText);
    RunCopy();
    EndDialog(platform::IDOK);
    return std::nullopt;
}

void CopyMasterDataBrowserDlg::RunCopy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run_.BeginRun();
    // Events run during the loop, so the pointer is guarded: it turns null if the window is
    // destroyed early, and deleting null does nothing.
    QPointer<QProgressDialog> progress =
        new QProgressDialog(QString::fromUtf8(kCopyMasterDataProgressTitle), QStringLiteral("Cancel"), 0,
                            static_cast<int>(data_.Selected().size()), this);
    progress->setObjectName(QStringLiteral("CopyMasterDataProgress"));
    progress->setWindowTitle(QString::fromUtf8(kCopyMasterDataProgressTitle));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    // With auto close and reset left on, reaching the maximum, say 3 of 3, would hide the window
    // before the loop is through.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    connect(progress, &QProgressDialog::canceled, this, [this] { data_.Cancel(); });
    // Cancel is looked at between steps, so no further client is begun after it.
    while (!data_.Done() && !data_.Cancelled()) {
        data_.RunStep(run_);
        if (progress) progress->setValue(static_cast<int>(data_.StepsDone()));
        // The windows repaint between clients and a click on Cancel is taken.
        QApplication::processEvents();
    }
    delete progress.data();
    run_.EndRun();
    // Restored before the outcome is told, so the message shows without the wait cursor.
    QApplication::restoreOverrideCursor();
    run_.Tell(data_.OutcomeText(), !data_.Succeeded());
}

}  // namespace ClientMgr
