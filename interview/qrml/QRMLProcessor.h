#pragma once

#include <string>
#include <string_view>

#include "interview/qrml/TagParser.h"

// One handler per QRML tag, in handler order: X(handler name). The tag texts
// and the lookup order are in QRMLProcessor.cpp.
#define QUORIN_QRML_HANDLERS(X) \
    X(AddMoreBlock) \
    X(AddMoreLayout) \
    X(Alert) \
    X(Bold) \
    X(Break) \
    X(EndBreak) \
    X(Button) \
    X(ButtonLayout) \
    X(ButtonPanel) \
    X(EndCaptcha) \
    X(Captcha) \
    X(ChecklistItem) \
    X(ChecklistLayout) \
    X(CollapsibleList) \
    X(CollapsibleItem) \
    X(Color) \
    X(ColumnLayout) \
    X(Conditional) \
    X(ConsentLayout) \
    X(ContinueLayout) \
    X(CopyList) \
    X(Custom) \
    X(DiyIraLayout) \
    X(EndDiyIraLayout) \
    X(EfPrintLayout) \
    X(EndEfPrintLayout) \
    X(EfProgressBar) \
    X(EndEfProgressBar) \
    X(FreeText) \
    X(Image) \
    X(Info) \
    X(Input) \
    X(InputDynamicBlock) \
    X(InputGroupLayout) \
    X(Italic) \
    X(LayoutText) \
    X(Link) \
    X(List) \
    X(ListItem) \
    X(MainText) \
    X(EndMefSubmitLayout) \
    X(MefSubmitLayout) \
    X(Outline) \
    X(Popup) \
    X(ProductBox) \
    X(EndProductBox) \
    X(ParagraphBreak) \
    X(EndParagraphBreak) \
    X(QnaItem) \
    X(QnaLayout) \
    X(RadioGroupLayout) \
    X(RefundTrackerItem) \
    X(RefundTrackerLayout) \
    X(ShowField) \
    X(MoreInfoBlock) \
    X(ShowText) \
    X(SocialShareLayout) \
    X(SubText) \
    X(Subscript) \
    X(Superscript) \
    X(TopicSummaryLayout) \
    X(TopicSummaryItem) \
    X(TipBox) \
    X(Title) \
    X(Underline) \
    X(UploadFile) \
    X(ExaminerLayout) \
    X(SummaryLayout) \
    X(ExaminerItem) \
    X(SummaryItem)

#define QUORIN_DECLARE_QRML_HANDLER(Name) virtual std::string Name() = 0;

namespace Quorin {

// The dispatch of QRML elements: at a '<' that the earlier processors left,
// the text is looked up in one process-wide table of tag texts, and the
// matching handler answers the replacement of the source tag. The page
// renderer derives from this class and implements Emit and the handlers.
class QRMLProcessor {
public:
    using Handler = std::string (QRMLProcessor::*)();
    struct TagEntry {
        std::string_view tag;
        Handler handler;
    };
    static constexpr int kTagCount = 70;

    explicit QRMLProcessor(const char** cursor) : parser(cursor) {}
    virtual ~QRMLProcessor() = default;
    QRMLProcessor(const QRMLProcessor&) = delete;
    QRMLProcessor& operator=(const QRMLProcessor&) = delete;

    // With the cursor on a '<': false (nothing written, cursor unchanged)
    // when no table entry matches. Otherwise true: in a dead stretch the tag
    // is passed over unseen; in a live one the handler's answer replaces the
    // tag, except an answer equal to the whole tag, after which only the '<'
    // is written and the scan goes on inside the tag.
    bool ProcessTag(bool live);

    // The first entry whose tag text begins the text at position (case
    // ignored) and is not followed by an ASCII letter or digit; null if none.
    static const TagEntry* FindTagEntry(const char* position);
    // The table entry at index (0 to kTagCount - 1), in lookup order.
    static const TagEntry& TagEntryAt(int index);

    virtual void Emit(std::string_view text) = 0;
    QUORIN_QRML_HANDLERS(QUORIN_DECLARE_QRML_HANDLER)

protected:
    TagParser parser;
};

}  // namespace Quorin
