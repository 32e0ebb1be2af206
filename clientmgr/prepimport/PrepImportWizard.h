// The import wizard's logic: at the first start of the year it finds last
// year's master information (this computer's files or the online practice),
// previews it and imports it, skips it, or signs in to another account that
// holds it. Each posted form is answered with the fields of the page's
// hidden data frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/prepimport/PriorYearImport.h"
#include "html/browser/DataFrame.h"

namespace PrepImport {

class PrepImportWizard {
public:
    enum Type { kNoChoice = 0, kNone = 1, kLocal = 2, kOnline = 3, kOnlineAccount = 4 };

    struct PreviewData {
        std::string practiceID;
        std::string practiceLocation;
        std::vector<std::string> preparers;
    };
    struct Answer {
        // False: the dialog closes.
        bool keepOpen = true;
        Html::DataFrameFields fields;
    };
    // Asks for a pr15master.dat, starting in `folder`; empty when cancelled.
    using ChooseFile = std::function<std::string(const std::string& folder)>;

    PrepImportWizard(IImportEnvironment& env, ChooseFile chooseFile,
                     PriorYearFiles files = PriorYearFiles::Default());
    ~PrepImportWizard();
    PrepImportWizard(const PrepImportWizard&) = delete;
    PrepImportWizard& operator=(const PrepImportWizard&) = delete;

    // "none", "local", "online", "onlineacct"; empty for no choice or
    // another number.
    static std::string importTypeName(int type);

    // The first answer: the source found, previewed.
    Html::DataFrameFields initDataFrame();
    Answer onPostForm(const std::map<std::string, std::string>& posted);

    bool isFinished() const { return finished_; }
    int importType() const { return type_; }
    // The session last year's data is read through (online types), else null.
    PrepApiClient* getImportClient() const;
    // The local files an import reads (the chosen file's folder after a browse).
    const PriorYearFiles& files() const { return files_; }
    const ImportReport& report() const { return report_; }

    bool hasPYLocalData();
    bool hasPYOnlineData();
    PreviewData getPYPreviewData();

private:
    Html::DataFrameFields showPreview();
    Html::DataFrameFields onContinueImport();
    Html::DataFrameFields onImportOnlineAcct();
    Html::DataFrameFields onImportLocalBrowse();

    IImportEnvironment& env_;
    ChooseFile chooseFile_;
    PriorYearFiles files_;
    bool finished_ = false;
    int type_ = kNoChoice;
    std::unique_ptr<PrepApiClient> owned_;
    PrepApiClient* session_ = nullptr;
    ImportReport report_;
};

// The preview's texts of last year's master data.
PrepImportWizard::PreviewData PreviewOf(Tax::MasterDataMan& store);

}  // namespace PrepImport
