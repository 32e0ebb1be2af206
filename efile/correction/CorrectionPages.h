// The pages of the correction center: Welcome, one page per rejection whose
// question and form copy were found, Complete; where the user stands among
// them, the hidden inputs that tell the page script so, and the Welcome and
// Complete texts (interview mark-up). Also the correction-mode flag, true
// while the correction center is open, which the interview's "!IFCORRECTION"
// reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "efile/status/EFileStatusRequest.h"

namespace Efile {

bool InCorrection();
void SetInCorrection(bool on);

struct CorrectionPage {
    std::string script;    // empty on Welcome and Complete
    std::string question;  // "firstQuestion", "lastQuestion" on those
    std::string title;     // the description link (escaped) of a rejection's page
    std::string description;  // as the service sent it
    std::string code;
    std::uint16_t copyNumber = 0;
    // The module has a correction assistant question for the code.
    bool assistant = false;
};

class CorrectionPages {
public:
    static constexpr const char* kScript = "CorrectionCenter";
    static constexpr const char* kResubmitButton = "IDC_RESUBMIT";
    static constexpr const char* kResubmitLaterButton = "IDC_RESUBMITLATER";
    // The link that opens a rejection's correction assistant: this and the
    // page's index.
    static constexpr const char* kAssistantLink = "assistant:fix|";

    CorrectionPages();

    // A rejection's page, before Complete; its title links to its
    // description by the page's index, and with `assistant` its row has a
    // Fix link to the rejection's correction assistant.
    void AddError(const Quorin::EFModuleError& error, const std::string& script, const std::string& question,
                  bool assistant = false);

    std::size_t Count() const { return pages_.size(); }
    std::size_t Current() const { return current_; }
    const CorrectionPage& Page(std::size_t index) const { return pages_.at(index); }
    const CorrectionPage& CurrentPage() const { return pages_[current_]; }
    bool OnWelcome() const { return current_ == 0; }
    bool OnComplete() const { return current_ + 1 == pages_.size(); }

    // On from Complete is Welcome again; back from Welcome stays there.
    void Next();
    void Back();

    // The description for the pop-up, escaped for a page; empty for an index
    // that names no page.
    std::string DescriptionHtml(std::size_t index) const;

    // The page script's hidden inputs: page number (from 1), page count, the
    // page's script and question, and whether Back is off (on Welcome).
    std::string PageState() const;
    // The classic page mark-up of the Welcome page with the bullet list of
    // the rejections' links, and of the Complete page, whose choice is its
    // two page buttons.
    std::string ErrorListMarkup() const;
    // The Fix link of the page at `index`; empty when it has no assistant.
    std::string AssistantLinkMarkup(std::size_t index) const;
    std::string WelcomeMarkup() const;
    static std::string CompleteMarkup();

private:
    std::vector<CorrectionPage> pages_;
    std::size_t current_ = 0;
};

}  // namespace Efile
