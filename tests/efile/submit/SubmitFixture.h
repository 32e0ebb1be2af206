// A stand-in 1040 return saved in a private folder, with what the filing
// road asks of the program answered by the test.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "efile/submit/Submission.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"

class ICalcForm;

namespace EfileTest {

// The stand-in 1040 modules of the build's program folder, loaded for a new
// return over their own store.
class StandIn1040 {
public:
    StandIn1040();
    ~StandIn1040();
    StandIn1040(const StandIn1040&) = delete;
    StandIn1040& operator=(const StandIn1040&) = delete;

    bool Loaded() const { return loaded; }
    ICalcForm* AddCopy(const char* formName);
    // A field of the federal form's copy at the 1-based position, as the user enters it.
    void Enter(const char* formName, int position, const char* fieldName, const char* text);

    CTaxAppObject app;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;

private:
    std::filesystem::path folder;
    bool loaded = false;
};

// Replaces the record's items with these, each selected for filing:
// name and ReturnType.
void SetSelectedItems(Quorin::TransactionManager& record,
                      std::initializer_list<std::pair<const char*, std::int32_t>> items);

class FakeRoad : public Efile::ISubmissionHost {
public:
    void PrepareRecord() override { ++prepared; }
    Quorin::TransactionManager& Record() override { return record; }
    std::string EFileName() override { return fileName; }
    void SetItemStatus(const Quorin::TransactionModule& item, int status) override
    {
        statuses.push_back(item.GetName() + "=" + std::to_string(status));
    }
    void AppendSubmissionHistory() override { ++history; }
    bool IsTransferServiceOffline() override { return offline; }
    bool SaveReturn() override;
    std::string ReturnPath() override { return returnPath; }
    void StampSentStateItems() override { ++stateStamps; }
    void MarkClientEFiled(const std::string& path) override { markedFiled.push_back(path); }
    bool AskRetry(const std::string& question) override
    {
        questions.push_back(question);
        return retries-- > 0;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    int RunUpload(const std::string& localPath, const std::string& remotePath,
                  const Misc::EFUploadSettings& settings) override;
    void Pause(int) override {}

    Tax::DesktopDataManager* store = nullptr;
    Quorin::TransactionManager record;
    std::string fileName = "1040_ABCDEF_6_FEDNY.efr";
    std::string returnPath;
    bool offline = false;
    // Upload answers in turn (0 refused); the copy's bytes are kept.
    std::vector<int> uploadAnswers;
    std::vector<std::string> uploads;
    std::vector<std::string> uploadedBytes;
    int retries = 0;

    int prepared = 0;
    int history = 0;
    int stateStamps = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> markedFiled;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

// A 1040 with New York, Fed and NY chosen for e-filing, saved to its file.
class SavedReturn {
public:
    SavedReturn();
    ~SavedReturn();

    bool Save();
    std::string FileBytes() const;
    // A field of a federal form's first copy as the user enters it.
    void Enter(const char* form, const char* field, const char* text);
    std::string Text(const char* form, const char* field) const;
    // A PDF of that many bytes that do not compress, kept as a federal MeF
    // attachment.
    bool AttachPdf(std::size_t size);

    TestSupport::FakeAppServices app;
    std::filesystem::path folder;
    std::string path;
    std::unique_ptr<StandIn1040> ret;
    FakeRoad road;
};

}  // namespace EfileTest
