/*
 * Builds form controls from tag attributes, sizes and prints text areas, and answers the layout's
 * questions about controls by text position. A form owns its controls, while the lookup functions
 * walk a separate list of plain pointers to them. A text area collects lines first; Reset then
 * joins them into its window, and SizeToContent and PrintTo work from that window. The two drawing
 * functions at the end are used by PrintTo, but take all they need as arguments.
 */
#include "html/renderer/FormControls.h"

#include <algorithm>
#include <sstream>

#include "foundation/strings/StrHelpers.h"

namespace Render {

namespace {
constexpr COLORREF kButtonShadow = 0x808080;
constexpr COLORREF kSilver = 0xC0C0C0;
}  // namespace

CFormControl::CFormControl(CSectionList& p, int pos, const CAttributeList& attributes, HTMLForm* f)
    : position(pos), page(&p), form(f)
{
    CAttribute a;
    if (attributes.Find(kAttrValue, a)) value = a.text;
    if (attributes.Find(kAttrName, a)) name = a.text;
}

CTextAreaFormControl::CTextAreaFormControl(CSectionList& p, int pos, const CAttributeList& attributes,
                                           HTMLForm* f)
    : CFormControl(p, pos, attributes, f)
{
    CAttribute a;
    // A zero or negative ROWS or COLS keeps the defaults of 5 and 30; larger values are capped, so
    // ROWS=1000 gives 200.
    if (attributes.Find(kAttrRows, a) && a.number > 0) rows = std::min(a.number, kMaxRows);
    if (attributes.Find(kAttrCols, a) && a.number > 0) cols = std::min(a.number, kMaxCols);
    window = p.host ? p.host->CreateEdit() : std::make_unique<PlainControlWindow>();
    // Only a FIELD that is not blank binds the window. Its text is taken first because the later
    // lookups reuse the same variable.
    if (attributes.Find(kAttrField, a) && !StrTrimmed(a.text).empty()) {
        PageField field;
        field.field = StrTrimmed(a.text);
        if (attributes.Find(kAttrForm, a)) field.form = StrTrimmed(a.text);
        if (attributes.Find(kAttrCopy, a)) field.copy = std::clamp(a.number, 0, 0xFFFF);
        if (attributes.Find(kAttrIndex, a)) field.row = std::clamp(a.number, 0, 0xFFFF);
        window->Bind(field);
    }
}

void CTextAreaFormControl::AddLine(const std::string& text)
{
    // Lines past kMaxLines are dropped and noted on the page, which bounds the text that Reset
    // joins.
    if (static_cast<int>(lines.size()) >= kMaxLines) {
        page->NoteLimit("text area lines");
        return;
    }
    lines.push_back(text);
}

void CTextAreaFormControl::Reset()
{
    if (!window) return;
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes between lines only: "a" and "b" give "a\r\nb", with nothing after the
        // last line.
        if (i) joined += "\r\n";
        joined += lines[i];
    }
    window->SetText(joined);
}

void CTextAreaFormControl::SizeToContent(RenderDevice& device)
{
    if (!window) return;
    const FontDesc& font = page->controlFont;
    const int width = cols * device.TextWidth(font, "A", 1);
    const int height = rows * device.Metrics(font).height;
    // The border is added on both sides: 30 columns of 8 units with a border of 2 make 30 * 8 + 2
    // * 2 = 244.
    const int border = window->BorderWidth();
    window->Resize(width + 2 * border, height + 2 * border);
}

void CTextAreaFormControl::PrintTo(RenderDevice& device, int x, int y)
{
    if (!window) return;
    const int w = window->Width(), h = window->Height();
    // The frame fills its box with white, so it has to be drawn before the text.
    DrawSunkenFrame(device, x, y, x + w, y + h, false);
    // The edit's own line breaks first, then words within each line.
    std::string text = window->Text();
    std::string flat;
    for (char c : text) flat += (c == '\r' || c == '\n') ? ' ' : c;
    DrawWrappedText(device, page->controlFont, 0, RRect{x + 2, y + 2, x + w - 4, y + h - 4}, flat);
}

// A null attribute list is allowed and leaves method at "Get" and action empty.
HTMLForm::HTMLForm(CSectionList& page, const CAttributeList* attributes) : page_(&page)
{
    CAttribute a;
    if (attributes && attributes->Find(kAttrMethod, a)) method = a.text;
    if (attributes && attributes->Find(kAttrAction, a)) action = a.text;
}

// Controls are destroyed last added first.
HTMLForm::~HTMLForm()
{
    while (!controls_.empty()) controls_.pop_back();
}

void HTMLForm::SizeControls(RenderDevice& device)
{
    for (auto& c : controls_) c->SizeToContent(device);
}

void HTMLForm::MarkUnplaced()
{
    for (auto& c : controls_) c->placed = false;
}

CFormControl* FindControlAt(const CFormControlList& list, int pos)
{
    for (CFormControl* c : list)
        if (c->position == pos) return c;
    return nullptr;
}

// Takes the first control at or after pos, so the list must be in ascending position order. With
// controls at 4 and 10, pos 5 gives 5; a control exactly at pos gives 0, and 9999 stands for none
// left.
int DistanceToNextControl(const CFormControlList& list, int pos)
{
    for (CFormControl* c : list)
        if (c->position >= pos) return c->position - pos;
    return 9999;
}

// Returns -1 and leaves baseline untouched when there is no control at pos or it has no window.
int ControlHeightAt(const CFormControlList& list, int pos, int& baseline)
{
    CFormControl* c = FindControlAt(list, pos);
    if (!c || !c->window) return -1;
    baseline = c->baseline;
    return c->window->Height();
}

int ControlWidthAt(const CFormControlList& list, int pos)
{
    CFormControl* c = FindControlAt(list, pos);
    return c && c->window ? c->window->Width() : -1;
}

void DrawSunkenFrame(RenderDevice& device, int left, int top, int right, int bottom, bool flag)
{
    device.FillRect(RRect{left, top, right, bottom}, 0xFFFFFF);
    // A monochrome device gets a plain one-unit outline, since the frame's effect depends on two
    // grey tones.
    if (device.IsMonochrome()) {
        device.DrawLine(left, bottom - 1, left, top, 0, 1);
        device.DrawLine(left, top, right - 1, top, 0, 1);
        device.DrawLine(right - 1, top, right - 1, bottom - 1, 0, 1);
        device.DrawLine(right - 1, bottom - 1, left, bottom - 1, 0, 1);
        return;
    }
    const COLORREF first = flag ? kSilver : kButtonShadow;
    const COLORREF second = flag ? kButtonShadow : kSilver;
    device.DrawLine(left, bottom - 1, left, top, first, 2);
    device.DrawLine(left, top, right - 1, top, first, 2);
    device.DrawLine(right - 1, top, right - 1, bottom - 1, second, 2);
    device.DrawLine(right - 1, bottom - 1, left, bottom - 1, second, 2);
}

void DrawWrappedText(RenderDevice& device, const FontDesc& font, COLORREF colour, const RRect& rect,
                     const std::string& text)
{
    const FontMetrics m = device.Metrics(font);
    // At least 1, so that y advances with each flush even if the font reports no height.
    const int lineHeight = std::max(1, m.height);
    const int width = rect.right - rect.left;
    std::istringstream words(text);
    std::string word, line;
    int y = rect.top;
    auto flush = [&] {
        if (!line.empty())
            device.DrawText(font, colour, rect.left, y + m.height - m.descent, line.data(),
                            static_cast<int>(line.size()), &rect);
        y += lineHeight;
        line.clear();
    };
    // The test comes down to y + lineHeight <= rect.bottom, so a word is read only while a full
    // line still fits. With lines of 10 in a rectangle from 0 to 25, lines start at 0 and 10 and
    // the rest is not drawn.
    while (y + 2 * lineHeight <= rect.bottom + lineHeight && words >> word) {
        const std::string candidate = line + word;
        // The first word of a line is accepted whatever its width, so a word wider than the
        // rectangle is never split.
        if (line.empty() || device.TextWidth(font, candidate.data(), static_cast<int>(candidate.size())) <= width) {
            line = candidate + " ";
            continue;
        }
        flush();
        if (y + lineHeight > rect.bottom) return;
        line = word + " ";
    }
    if (!line.empty() && y + lineHeight <= rect.bottom) flush();
}

}  // namespace Render
