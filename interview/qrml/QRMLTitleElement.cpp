// The question's title: alert prefixes removed, the category icon and
// caption in front of a review alert's title, and the bookmark button.

#include "interview/qrml/ParseQuorinQRML.h"

#include <array>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/TagParser.h"

namespace Quorin {

namespace {

// images holds resource names that must be spelled in upper case, because the type is upper-cased
// before it is compared. caption is finished mark-up, so it goes in front of the title as it
// stands.
struct AlertCategory {
    std::vector<const char*> images;
    const char* caption;
};

// Each image name carries its IDB_ prefix, so a form-specific variant needs an entry of its own:
// IDB_1040SSREDALERT does not contain IDB_REDALERT. The rows are searched from top to bottom and
// the first hit decides the caption.
const std::array<AlertCategory, 3>& AlertCategories()
{
    static const std::array<AlertCategory, 3> categories = {{
        {{"IDB_REDALERT", "IDB_EFALERT", "IDB_OVERRIDE", "IDB_EFQUALALERT", "IDB_EXTENSIONALERT", "IDB_HSBCALERT",
          "IDB_1040SSREDALERT", "IDB_1040SSEFALERT", "IDB_1040SSEFQUALALERT", "IDB_1040NRREDALERT",
          "IDB_1040NREFALERT", "IDB_1040NREFQUALALERT", "IDB_1040NREXTENSIONALERT", "IDB_F990TEXTENSIONALERT",
          "IDB_F990PFEFALERT", "IDB_F990PFQUALALERT", "IDB_F990NEFALERT", "IDB_F990NQUALALERT"},
         "<qr-image source=\"icon-alert-error\"></qr-image>Error or Omission: "},
        {{"IDB_YELLOWALERT", "IDB_1040SSYELLOWALERT", "IDB_1040NRYELLOWALERT"},
         "<qr-image source=\"icon-alert-warning\"></qr-image>Warning: "},
        {{"IDB_GREENALERT", "IDB_TAXSAVINGALERT", "IDB_1040NRGREENALERT"},
         "<qr-image source=\"icon-alert-explanation\"></qr-image>Explanation: "},
    }};
    return categories;
}

void RemoveAll(std::string& text, std::string_view what)
{
    // The search resumes where the text was cut and does not look back: taking "ab" out of "aabb"
    // leaves "ab". The searched text must not be empty, as it would be found at the same place
    // without end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// The icon and caption of an alert type, matched as a substring of the
// upper-cased type; empty when it names none of the alert images.
std::string AlertCaption(std::string alertType)
{
    // The search below is case-sensitive and the table is in upper case.
    AsciiMakeUpper(alertType);
    for (const AlertCategory& category : AlertCategories()) {
        for (const char* image : category.images) {
            if (alertType.find(image) != std::string::npos)
                return category.caption;
        }
    }
    return {};
}

}  // namespace

// The title's attributes are dropped; with no current question the title
// is written without icon and bookmark.
std::string ParseQuorinQRML::Title()
{
    std::string content = ReadElementContent("<qr-title", "</qr-title", true);
    // The prefixes are matched with exact case and removed wherever they occur, not just at the
    // start. This happens before a caption is added, so only the document's own title text is
    // affected.
    for (const char* prefix : {"Red Alert - ", "Yellow Alert - ", "Green Alert - ", "TaxSaving Alert - "})
        RemoveAll(content, prefix);

    std::string bookmark;
    PageQuestion question;
    IInterviewState* interview = GetInterviewManager();
    // The question is used only when the manager reports that it filled it in.
    if (interview != nullptr && interview->GetPageQuestion(question)) {
        const bool reviewAlert = StrStartsWithNoCase(question.script, "AD_");
        // A type without a known image gives an empty caption and leaves the title unchanged. With
        // IDB_REDALERT, "Red Alert - Check income" has already become "Check income" and now gets
        // the error icon and "Error or Omission: " in front.
        if (reviewAlert && !interview->TaxSummaryOpen())
            content = AlertCaption(question.alertType) + content;
        if (interview->CanBookmark(question)) {
            // Slot 0 means not bookmarked. Other slots become part of the button's id, so slot 3
            // gives bkBtn3, while an unmarked question gets plain bkBtn.
            const int slot = interview->FindBookmark(question);
            if (slot != 0) {
                bookmark = "<button type=\"button\" id=\"bkBtn" + std::to_string(slot) +
                           "\" class=\"btn btn-bookmark active\" data-toggle=\"button\" aria-pressed=\"true\" "
                           "onclick=\"toggleBookmark();\" title=\"This question has been bookmarked\">"
                           "<span class=\"description\">Bookmarked</span></button>";
            } else {
                bookmark = "<button type=\"button\" id=\"bkBtn\" class=\"btn btn-bookmark\" data-toggle=\"button\" "
                           "aria-pressed=\"false\" onclick=\"toggleBookmark();\" "
                           "title=\"Bookmark this question to review later\">"
                           "<span class=\"description\">Bookmark</span></button>";
            }
        }
    }
    return "<qr-title>" + bookmark + content + "</qr-title>";
}

}  // namespace Quorin
