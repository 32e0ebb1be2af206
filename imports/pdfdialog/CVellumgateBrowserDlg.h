// The PDF Import dialog: the user picks last year's return as a PDF and the
// software that made it (or chooses to type the figures), the program
// uploads it for conversion, shows what came back for review and writes the
// reviewed values into the open return.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "imports/pdfconvert/PdfConvertClient.h"

class CTaxModuleManager;

namespace ImportModel {
class PdfImportDataSet;
}

// The page's posts. "VGPDFIMPORT" and "VGDATAIMPORT" arrive on a worker
// (their form's action is "[async]"): the worker reads, checks and uploads
// the PDF and reads the reply into a data set, never touching a module; the
// dialog then prepares the review's values on the user-interface thread.
// "VGPDFSUCCESS" (the review) arrives on the user-interface thread and
// writes the reviewed values into the return.
class VellumgateBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    VellumgateBrowser(CTaxModuleManager& host, const ImportModel::ConvertLimits& limits);
    ~VellumgateBrowser() override;

    void OnPostForm(HtmlBrowser::PostedFields fields) override;

    // Hands the dialog a notification (PdfImportPage.h's bits; text the
    // result form of bit 2). On the user-interface thread it is handled at
    // once; from a worker it is posted and the worker waits until the
    // dialog has handled it (or has gone).
    void NotifyDialog(unsigned bits, const std::string& text);
    // The dialog has handled a notification.
    void SignalReply();
    // The dialog is going: a waiting worker goes on and nothing more is sent.
    void Abandon();
    // The dialog's window, where notifications go (set on the user-interface thread).
    void SetDialogHandle(platform::ui::WindowHandle handle) { dialog_ = handle; }

    // The file the picker gave (or the batch named); the only one a post may upload.
    void SetChosenFile(const std::string& path);
    std::string ChosenFile() const;

    // The worker's import as the review's result form: the importer
    // prepares its values from the data set (module calls: user-interface
    // thread only). Empty when no import waits.
    std::string TakePreparedResultForm();

    bool WasPdfImportHandled() const { return pdfImportHandled_; }
    bool WasDataImportHandled() const { return dataImportHandled_; }
    bool WasReviewSubmitted() const { return reviewSubmitted_; }

private:
    void ImportPdf(const HtmlBrowser::PostedFields& fields);
    void ImportFromReturn(const HtmlBrowser::PostedFields& fields);
    void SubmitReview(const HtmlBrowser::PostedFields& fields);
    // Keeps the data set for the user-interface thread and asks it to write the result form.
    void HandOver(std::unique_ptr<ImportModel::PdfImportDataSet> dataSet, int status, int batch);

    CTaxModuleManager& host_;
    ImportModel::ConvertLimits limits_;
    std::atomic<platform::ui::WindowHandle> dialog_{platform::ui::WindowHandle::None};
    std::atomic<bool> pdfImportHandled_{false};
    std::atomic<bool> dataImportHandled_{false};
    std::atomic<bool> reviewSubmitted_{false};

    mutable std::mutex mutex_;
    std::condition_variable replied_;
    bool replySet_ = false;
    bool abandoned_ = false;
    bool pendingImport_ = false;
    std::string chosenFile_;
    // The import a worker finished, waiting for the user-interface thread.
    std::unique_ptr<ImportModel::PdfImportDataSet> pendingDataSet_;
    int pendingStatus_ = 0;
    // -1: the post named no batch.
    int pendingBatch_ = -1;
};

// Modal; always ends with 0. The caller learns the outcome from
// WasReviewSubmitted and GetSkipReview. No Print or Close button; Enter does
// nothing; closing while an import runs is ignored, otherwise the page
// decides (it asks before dropping an import).
class CVellumgateBrowserDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    explicit CVellumgateBrowserDlg(CTaxModuleManager& host, QWidget* parent = nullptr,
                                   ImportModel::ConvertLimits limits = {});
    ~CVellumgateBrowserDlg() override;

    // A batch file: imported without asking, with its source software; the
    // skip flag carried from the previous file. Before the dialog is shown.
    void SetBatchImport(const std::string& path, const std::string& sourceSoftware, bool skipReview);
    bool GetSkipReview() const { return skipReview_; }
    void SetSkipReview(bool skip) { skipReview_ = skip; }

    VellumgateBrowser* Browser();
    bool WasReviewSubmitted();

    // The data frame's document around `text`, replacing the previous one.
    void WriteDataFrame(const std::string& text);
    // The page asks to be closed (close box, Escape): ignored while a post
    // is handled, else the page's own close logic.
    virtual void OnCloseRequest();

    void OnOK() override {}
    void OnCancel() override { OnCloseRequest(); }
    int OnBeforeNavigate(const std::string& address, int frame) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // The user chose a PDF with the Choose button (the program's picker).
    void ChooseFile();
    // The data frame loads its page file again, which the page then reads.
    void ReloadDataFrame();

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    platform::ui::LRESULT OnVellumgateNotify(platform::ui::WPARAM bits, platform::ui::LPARAM text);
    platform::ui::LRESULT OnAsyncPostDone(platform::ui::WPARAM pending, platform::ui::LPARAM);
    std::string BuildPage();

    CTaxModuleManager& host_;
    ImportModel::ConvertLimits limits_;
    std::string batchFile_;
    std::string sourceSoftware_ = "NOT_SET";
    bool skipReview_ = false;
    Html::HtmlPageFile siteSheet_;
    Html::HtmlPageFile bootstrapSheet_;
    Html::HtmlPageFile dataFrame_;
};

// Lists the conversion's reply file with the open return's temporary files,
// so a program that ends before the upload deleted it still cleans it away.
class OpenReturnReplyRecord final : public ImportModel::IReplyFileRecord {
public:
    void RecordTempFile(const std::string& fileName) override;
};
