// What the attachment pages send: the import review's posted body (its rows
// in "formData") and, after a NUL, a pane call's argument. Rows and edits
// land on attachments held in memory, whose pages must then still hold no
// markup of the sender's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageFragments.h"
#include "attachments/pages/PageProtocol.h"
#include "fuzz/FuzzSupport.h"
#include "html/browser/PostedForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const std::string_view body = input.substr(0, split);
    const std::string argument(split < input.size() ? input.substr(split + 1) : std::string_view());

    Attachments::DocumentManager manager(nullptr, nullptr, "fuzz.mf", false);
    for (const char* key : {"DOCATTACH_A", "DOCATTACH_A_0"}) {
        manager.AddAttachmentRecord(key, "a", "");
        manager.FindAttachment(key)->addTag("2016 Taxes");
        manager.AddAssociation(key, "Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    }

    const HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);
    const auto formData = fields.find(Tax::xstring("formData"));
    const std::string rows = formData == fields.end() ? std::string() : static_cast<const std::string&>(formData->second);
    for (const Attachments::ReviewRow& row : Attachments::ReadReviewPost(rows)) {
        // Every row names a whole key: its two halves joined at one '_'.
        if (row.key.find('_') == std::string::npos || row.key.front() == '_')
            __builtin_trap();
        Attachments::UpdateFromReview(manager, row);
    }

    const Attachments::PaneArgument parts = Attachments::SplitPaneArgument(argument);
    for (const char* name : {"saveTitle", "saveNotes", "saveTag", "deleteTag", "goToAssoc", "deleteAssociation"}) {
        const std::string answer = Attachments::AnswerPaneCall(manager, name, argument);
        if (!answer.empty() && answer != "fail")
            __builtin_trap();
    }
    Attachments::DoAction(manager, "DOCATTACH_A", "saveTitle", parts.value);
    Attachments::DoAction(manager, "DOCATTACH_A", "saveTag", parts.value);

    for (const Attachments::ImageAttachment& attachment : manager.List()) {
        std::ostringstream details;
        Attachments::BuildDetailsPane(details, manager, attachment.id);
        if (details.str().find("<script") != std::string::npos)
            __builtin_trap();
    }
    // The panel's own two scripts, none of the sender's.
    if (FuzzSupport::CountOf(Attachments::BuildImagesPanel(manager, false), "<script") > 2)
        __builtin_trap();
    return 0;
}
