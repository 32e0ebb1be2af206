#pragma once

#include <string>
#include <string_view>

// The renderer's handlers of the text, layout, button, title, copy list and
// link elements, the review and summary layouts and the e-file page
// elements: declared in Quorin::ParseQuorinQRML, defined one family to
// a file (QRMLTextElements.cpp, QRMLButtonElements.cpp, QRMLTitleElement.cpp,
// QRMLCopyList.cpp, QRMLLinkElement.cpp,
// QRMLReviewElements.cpp, QRMLEfileElements.cpp).
#define QUORIN_QRML_PAGE_ELEMENT_HANDLERS(X) \
    X(Break)                                 \
    X(EndBreak)                              \
    X(ParagraphBreak)                        \
    X(EndParagraphBreak)                     \
    X(Captcha)                               \
    X(EndCaptcha)                            \
    X(DiyIraLayout)                          \
    X(EndDiyIraLayout)                       \
    X(EndProductBox)                         \
    X(ChecklistLayout)                       \
    X(ChecklistItem)                         \
    X(CollapsibleList)                       \
    X(Popup)                                 \
    X(SocialShareLayout)                     \
    X(QnaLayout)                             \
    X(Image)                                 \
    X(ProductBox)                            \
    X(Button)                                \
    X(ButtonPanel)                           \
    X(ButtonLayout)                          \
    X(ContinueLayout)                        \
    X(Title)                                 \
    X(CopyList)                              \
    X(Link)                                  \
    X(ExaminerLayout)                        \
    X(TopicSummaryLayout)                    \
    X(SummaryLayout)                         \
    X(ExaminerItem)                          \
    X(SummaryItem)                           \
    X(TopicSummaryItem)                      \
    X(EfProgressBar)                         \
    X(EndEfProgressBar)                      \
    X(RefundTrackerLayout)                   \
    X(RefundTrackerItem)                     \
    X(ConsentLayout)                         \
    X(MefSubmitLayout)                       \
    X(EndMefSubmitLayout)                    \
    X(EfPrintLayout)                         \
    X(EndEfPrintLayout)

namespace Quorin::ElementText {

// One blank, the name, '=' and the value in double quotes, even when empty.
inline std::string Always(std::string_view name, std::string_view value)
{
    std::string text = " ";
    text += name;
    text += "=\"";
    text += value;
    text += '"';
    return text;
}

// As Always, but nothing for an empty value.
inline std::string IfSet(std::string_view name, std::string_view value)
{
    return value.empty() ? std::string() : Always(name, value);
}

}  // namespace Quorin::ElementText

namespace Quorin {

// Appends "name":"value" to a JSON object being written, after a comma
// unless it is the first member (the text empty or ending with '{'). The
// value goes in as given: callers encode it for where the JSON goes.
void AppendJsonMember(std::string& json, std::string_view name, std::string_view value);

}  // namespace Quorin
