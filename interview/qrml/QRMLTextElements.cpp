// The text and layout elements of a question page: line and paragraph
// breaks, the captcha, the layouts the page script draws from a rewritten
// opening tag, images and topic tiles. The elements that only style their
// content pass through as written (QUORIN_QRML_PASS_THROUGH_HANDLERS).

#include "interview/qrml/ParseQuorinQRML.h"

namespace Quorin {

using ElementText::Always;
using ElementText::IfSet;

// Breaks and the captcha are always written bare: their attributes are
// dropped and a closing tag of the source is removed.
std::string ParseQuorinQRML::Break()
{
    return "<qr-break></qr-break>";
}

std::string ParseQuorinQRML::EndBreak()
{
    return {};
}

std::string ParseQuorinQRML::ParagraphBreak()
{
    return "<qr-paragraph-break></qr-paragraph-break>";
}

std::string ParseQuorinQRML::EndParagraphBreak()
{
    return {};
}

std::string ParseQuorinQRML::Captcha()
{
    return "<qr-captcha ></qr-captcha>";
}

std::string ParseQuorinQRML::EndCaptcha()
{
    return {};
}

// The desktop program has no IRA assistant: the layout goes, its content stays.
std::string ParseQuorinQRML::DiyIraLayout()
{
    return {};
}

std::string ParseQuorinQRML::EndDiyIraLayout()
{
    return {};
}

// The product box's opening tag writes the whole element.
std::string ParseQuorinQRML::EndProductBox()
{
    return {};
}

std::string ParseQuorinQRML::ChecklistLayout()
{
    const std::string visited = ReadAttribute("visited");
    return "<qr-checklist-layout" + Always("visited", visited) + ">";
}

std::string ParseQuorinQRML::ChecklistItem()
{
    const std::string required = ReadAttribute("required");
    const std::string targetField = ReadAttribute("target-field");
    const std::string completed = ReadAttribute("completed");
    return "<qr-checklist-item" + Always("required", required) + Always("target-field", targetField) +
           Always("completed", completed) + ">";
}

std::string ParseQuorinQRML::CollapsibleList()
{
    const std::string header = ReadAttribute("header");
    const std::string formField = ReadAttribute("form-field");
    const std::string type = ReadAttribute("type");
    std::string element = "<qr-collapsible-list" + IfSet("header", header) + IfSet("type", type);
    if (!formField.empty())
        element += Always("form-field", formField) + " priv-attrs='" + FieldLocationData(formField) + "'";
    return element + ">";
}

std::string ParseQuorinQRML::Popup()
{
    const std::string linkText = ReadAttribute("link-text");
    return "<qr-popup" + Always("link-text", linkText) + ">";
}

// Read as written: the header is not rendered.
std::string ParseQuorinQRML::SocialShareLayout()
{
    return "<qr-social-share-layout" + Always("header", parser.GetAttribute("header")) + ">";
}

// Read as written; the attributes follow the blank after the tag name.
std::string ParseQuorinQRML::QnaLayout()
{
    const std::string showGuidance = parser.GetAttribute("show-guidance");
    const std::string qnaName = parser.GetAttribute("qna-name");
    const std::string guidanceButton = parser.GetAttribute("guidance-button-field");
    std::string element = "<qr-qna-layout ";
    if (!showGuidance.empty())
        element += "show-guidance=\"" + showGuidance + "\" ";
    if (!qnaName.empty())
        element += "qna-name=\"" + qnaName + "\" ";
    if (!guidanceButton.empty())
        element += "guidance-button-field=\"" + guidanceButton + "\"";
    return element + ">";
}

std::string ParseQuorinQRML::Image()
{
    const std::string source = ReadAttribute("source");
    const std::string altText = ReadAttribute("alt-text");
    return "<qr-image" + Always("source", source) + Always("alt-text", altText) + "></qr-image>";
}

// A topic tile leading to the interview of its field; the page asks the
// field's state itself, so no field data is written.
std::string ParseQuorinQRML::ProductBox()
{
    const std::string lifeEvent = ReadAttribute("is-life-event");
    const std::string formField = ReadAttribute("form-field");
    const std::string complete = ReadAttribute("complete");
    const std::string description = ReadAttribute("product-description");
    const std::string icon = ReadAttribute("icon");
    return "<qr-product-box" + Always("form-field", formField) + Always("complete", complete) +
           Always("product-description", description) + IfSet("is-life-event", lifeEvent) + IfSet("icon", icon) +
           "></qr-product-box>";
}

}  // namespace Quorin
