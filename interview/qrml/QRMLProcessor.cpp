/*
 * Replaces one QRML tag at the parser's cursor. ProcessTag looks the tag up in the ordered table,
 * calls the handler through its member pointer, which lands in the derived renderer because the
 * handlers are virtual, and passes the answer to Emit. The table is constant and shared by all
 * processors, while the cursor belongs to each processor's parser. A handler reads its attributes
 * at that cursor, so the cursor may leave the tag only after the handler has answered.
 */
#include "interview/qrml/QRMLProcessor.h"

#include <array>

#include "foundation/strings/StrHelpers.h"

namespace Quorin {

namespace {

using P = QRMLProcessor;

// Lookup order: where one tag text begins another ("<qr-button" and
// "<qr-button-panel"), the longer stands first, since a '-' after the
// shorter one does not stop it from matching.
const std::array<QRMLProcessor::TagEntry, QRMLProcessor::kTagCount> kQRMLTagTable = {{
    {"<qr-add-more-block", &P::AddMoreBlock},
    {"<qr-add-more-layout", &P::AddMoreLayout},
    {"<qr-alert", &P::Alert},
    {"<qr-bold", &P::Bold},
    {"</qr-break", &P::EndBreak},
    {"<qr-break", &P::Break},
    {"<qr-button-panel", &P::ButtonPanel},
    {"<qr-button-layout", &P::ButtonLayout},
    {"<qr-button", &P::Button},
    {"</qr-captcha", &P::EndCaptcha},
    {"<qr-captcha", &P::Captcha},
    {"<qr-checklist-item", &P::ChecklistItem},
    {"<qr-checklist-layout", &P::ChecklistLayout},
    {"<qr-collapsible-item", &P::CollapsibleItem},
    {"<qr-collapsible-list", &P::CollapsibleList},
    {"<qr-color", &P::Color},
    {"<qr-column-layout", &P::ColumnLayout},
    {"<qr-conditional", &P::Conditional},
    {"<qr-consent-layout", &P::ConsentLayout},
    {"<qr-continue-layout", &P::ContinueLayout},
    {"<qr-copylist", &P::CopyList},
    {"<qr-custom", &P::Custom},
    {"<qr-diy-ira-layout", &P::DiyIraLayout},
    {"</qr-diy-ira-layout", &P::EndDiyIraLayout},
    {"</qr-ef-print-layout", &P::EndEfPrintLayout},
    {"<qr-ef-print-layout", &P::EfPrintLayout},
    {"</qr-ef-progress-bar", &P::EndEfProgressBar},
    {"<qr-ef-progress-bar", &P::EfProgressBar},
    {"<qr-examiner-item", &P::ExaminerItem},
    {"<qr-examiner-layout", &P::ExaminerLayout},
    {"<qr-free-text", &P::FreeText},
    {"<qr-image", &P::Image},
    {"<qr-info", &P::Info},
    {"<qr-input-group-layout", &P::InputGroupLayout},
    {"<qr-input-dynamic-block", &P::InputDynamicBlock},
    {"<qr-input", &P::Input},
    {"<qr-italic", &P::Italic},
    {"<qr-layout-text", &P::LayoutText},
    {"<qr-link", &P::Link},
    {"<qr-list-item", &P::ListItem},
    {"<qr-list", &P::List},
    {"<qr-main-text", &P::MainText},
    {"</qr-mef-submit-layout", &P::EndMefSubmitLayout},
    {"<qr-mef-submit-layout", &P::MefSubmitLayout},
    {"<qr-more-info-block", &P::MoreInfoBlock},
    {"<qr-outline", &P::Outline},
    {"<qr-popup", &P::Popup},
    {"</qr-product-box", &P::EndProductBox},
    {"<qr-product-box", &P::ProductBox},
    {"</qr-paragraph-break", &P::EndParagraphBreak},
    {"<qr-paragraph-break", &P::ParagraphBreak},
    {"<qr-qna-item", &P::QnaItem},
    {"<qr-qna-layout", &P::QnaLayout},
    {"<qr-radio-group-layout", &P::RadioGroupLayout},
    {"<qr-refund-tracker-item", &P::RefundTrackerItem},
    {"<qr-refund-tracker-layout", &P::RefundTrackerLayout},
    {"<qr-show-field", &P::ShowField},
    {"<qr-show-text", &P::ShowText},
    {"<qr-social-share-layout", &P::SocialShareLayout},
    {"<qr-sub-text", &P::SubText},
    {"<qr-subscript", &P::Subscript},
    {"<qr-summary-item", &P::SummaryItem},
    {"<qr-summary-layout", &P::SummaryLayout},
    {"<qr-superscript", &P::Superscript},
    {"<qr-tip-box", &P::TipBox},
    {"<qr-title", &P::Title},
    {"<qr-topic-summary-item", &P::TopicSummaryItem},
    {"<qr-topic-summary-layout", &P::TopicSummaryLayout},
    {"<qr-underline", &P::Underline},
    {"<qr-upload-file", &P::UploadFile},
}};

}  // namespace

const QRMLProcessor::TagEntry* QRMLProcessor::FindTagEntry(const char* position)
{
    // A linear scan in which the first hit wins, so the order of the table decides between tags
    // with a common beginning.
    for (const TagEntry& entry : kQRMLTagTable) {
        // The character after the match must end the name: "<qr-listing" is refused by "<qr-list"
        // because an 'i' follows. The index stays within the text, since the whole tag text has
        // just matched.
        if (StrStartsWithNoCase(position, entry.tag) && !AsciiIsLetterOrDigit(position[entry.tag.size()]))
            return &entry;
    }
    return nullptr;
}

const QRMLProcessor::TagEntry& QRMLProcessor::TagEntryAt(int index)
{
    // A negative index becomes a huge unsigned value, so at() throws std::out_of_range for it just
    // as for one past the end.
    return kQRMLTagTable.at(static_cast<std::size_t>(index));
}

bool QRMLProcessor::ProcessTag(bool live)
{
    const TagEntry* entry = FindTagEntry(parser.GetCursor());
    if (entry == nullptr)
        return false;
    // In a dead stretch the handler is not run at all, so no field is looked up and nothing is
    // written for the tag.
    if (!live) {
        parser.SkipTag(true);
        return true;
    }
    const std::string replacement = (this->*entry->handler)();
    // An unchanged tag is not copied whole: writing only its '<' lets tags nested in its attribute
    // values still be found by the scan.
    if (replacement == parser.GetTag()) {
        // A handler that ran to the end of the text leaves nothing to copy.
        if (*parser.GetCursor() != '\0')
            Emit(std::string_view(parser.GetCursor(), 1));
        parser.Advance();
    } else {
        // An empty answer, such as that of EndBreak, removes the source tag from the page.
        Emit(replacement);
        parser.SkipTag(true);
    }
    return true;
}

}  // namespace Quorin
