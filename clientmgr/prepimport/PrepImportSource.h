// The import source page's logic: before the client manager imports last
// year's clients the user says where they are (this computer or the
// network, the practice's online account, another online account); the page
// checks what it can before the import starts and hands over the type and,
// for the online types, the session to read through.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "clientmgr/prepimport/PriorYearImport.h"
#include "html/browser/DataFrame.h"

namespace PrepImport {

class PrepImportSource {
public:
    enum Type { kNoChoice = 0, kNone = 1, kLocal = 2, kOnline = 3, kOnlineAccount = 4 };

    struct Hooks {
        // Last year's PREPONLINE when it was kept as a number.
        std::function<std::optional<int>()> priorYearOnline;
        // The number of 2015 clients the session's account holds (a failed
        // read counts as none).
        std::function<std::size_t(PrepApiClient&)> priorYearClientCount;
        // A message with an OK button.
        std::function<void(const std::string&)> tell;
    };
    struct Answer {
        bool keepOpen = true;
        Html::DataFrameFields fields;
    };

    static constexpr const char* kOfflineText =
        "You are currently in offline mode. To import online data, you will need to restart your software and sign "
        "in online.";

    PrepImportSource(IImportEnvironment& env, Hooks hooks);
    ~PrepImportSource();
    PrepImportSource(const PrepImportSource&) = delete;
    PrepImportSource& operator=(const PrepImportSource&) = delete;

    Html::DataFrameFields initDataFrame();
    Answer handlePost(const std::map<std::string, std::string>& posted);

    int getImportType() const { return type_; }
    PrepApiClient* getClient() const { return (type_ == kOnline || type_ == kOnlineAccount) ? client_ : nullptr; }

private:
    Answer onContinueImport(const std::map<std::string, std::string>& posted);
    Answer onCheckClientData();

    IImportEnvironment& env_;
    Hooks hooks_;
    int type_ = kNoChoice;
    std::unique_ptr<PrepApiClient> owned_;
    PrepApiClient* client_ = nullptr;
};

}  // namespace PrepImport
