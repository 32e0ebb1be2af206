// Form records and the inline text area of a renderer page. A text area
// is a window of the page's host placed at a marker in its section's text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "html/renderer/LayoutTree.h"

namespace Render {

class CFormControl {
public:
    CFormControl(CSectionList& page, int position, const CAttributeList& attributes, HTMLForm* form);
    virtual ~CFormControl() = default;
    virtual void PrintTo(RenderDevice&, int /*x*/, int /*y*/) {}
    virtual void Reset() {}
    virtual void SizeToContent(RenderDevice&) {}

    int position = 0;
    CSectionList* page = nullptr;
    HTMLForm* form = nullptr;
    std::string value;
    std::string name;
    int baseline = 0;
    std::unique_ptr<IControlWindow> window;
    bool placed = false;
};

class CTextAreaFormControl : public CFormControl {
public:
    static constexpr int kMaxRows = 200;
    static constexpr int kMaxCols = 400;
    static constexpr int kMaxLines = 5000;
    CTextAreaFormControl(CSectionList& page, int position, const CAttributeList& attributes, HTMLForm* form);
    void AddLine(const std::string& text);
    void Reset() override;
    void SizeToContent(RenderDevice& device) override;
    void PrintTo(RenderDevice& device, int x, int y) override;

    int rows = 5;
    int cols = 30;
    std::vector<std::string> lines;
};

class HTMLForm {
public:
    HTMLForm(CSectionList& page, const CAttributeList* attributes);
    ~HTMLForm();
    HTMLForm(const HTMLForm&) = delete;
    HTMLForm& operator=(const HTMLForm&) = delete;
    void AddControl(std::unique_ptr<CFormControl> control) { controls_.push_back(std::move(control)); }
    void SizeControls(RenderDevice& device);
    void MarkUnplaced();
    const std::vector<std::unique_ptr<CFormControl>>& Controls() const { return controls_; }

    std::string method = "Get";
    std::string action;

private:
    CSectionList* page_;
    std::vector<std::unique_ptr<CFormControl>> controls_;
};

// Lookups over a section's controls by text position.
CFormControl* FindControlAt(const CFormControlList& list, int pos);
int DistanceToNextControl(const CFormControlList& list, int pos);
int ControlHeightAt(const CFormControlList& list, int pos, int& baseline);
int ControlWidthAt(const CFormControlList& list, int pos);

// White box with a two-tone sunken frame.
void DrawSunkenFrame(RenderDevice& device, int left, int top, int right, int bottom, bool flag);
// Left-aligned text broken at spaces inside a rectangle, line height of "X".
void DrawWrappedText(RenderDevice& device, const FontDesc& font, COLORREF colour, const RRect& rect,
                     const std::string& text);

}  // namespace Render
