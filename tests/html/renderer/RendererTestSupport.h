// Helpers of the renderer's tests: a page parsed from mark-up, a short
// picture of the page's objects, and the fixed font measures.
#pragma once

#include <memory>
#include <string>

#include "html/renderer/HTMLParser.h"
#include "html/renderer/HtmlTable.h"
#include "html/renderer/LayoutTree.h"
#include "tests/view/draw/FixedFontMetrics.h"

namespace RendererTest {

// Base size 12: text is 16 pixels high (12 above the baseline, 4 below) and
// every character of "Arial" 8 pixels wide, of "Courier New" 3/5 of its em.
inline const Draw::IFontMetrics& Fixed()
{
    static const DrawTest::FixedFontMetrics metrics;
    return metrics;
}

struct ParsedPage {
    std::unique_ptr<Render::CSectionList> page = std::make_unique<Render::CSectionList>();
    Render::AnchorMap anchors;
    int links = 0;
};

inline std::unique_ptr<ParsedPage> Parse(const std::string& markup)
{
    auto parsed = std::make_unique<ParsedPage>();
    Render::HTMLParser parser;
    parser.ParseBuffer(*parsed->page, parsed->anchors, markup.data(), markup.size());
    parsed->links = parser.LinkCounter();
    return parsed;
}

// One letter per object: S section, R preformatted, U bulleted item, O
// numbered item, D definition item, H heading space, P paragraph space,
// L rule, G page break, T table; a section's text follows in brackets with
// '@' for an image and '#' for a form control. Empty sections are left out.
inline std::string Describe(const Render::CCell& cell)
{
    std::string out;
    for (std::size_t i = 0; i < cell.Count(); ++i) {
        const Render::CSectionBase* o = cell.At(i);
        std::string letter;
        if (dynamic_cast<const Render::COListItem*>(o)) letter = "O";
        else if (dynamic_cast<const Render::CDListItem*>(o)) letter = "D";
        else if (dynamic_cast<const Render::CUListItem*>(o)) letter = "U";
        else if (dynamic_cast<const Render::CPreformated*>(o)) letter = "R";
        else if (dynamic_cast<const Render::CSection*>(o)) letter = "S";
        else if (dynamic_cast<const Render::CHeadingSpace*>(o)) letter = "H";
        else if (dynamic_cast<const Render::CParagraphSpace*>(o)) letter = "P";
        else if (dynamic_cast<const Render::CHorzLine*>(o)) letter = "L";
        else if (dynamic_cast<const Render::CPage*>(o)) letter = "G";
        else if (dynamic_cast<const Render::CHTMLTable*>(o)) letter = "T";
        if (auto* s = dynamic_cast<const Render::CSection*>(o)) {
            if (s->Text().empty()) continue;
            std::string text;
            for (char c : s->Text()) text += c == 4 ? '@' : c == 2 ? '#' : c;
            letter += "[" + text + "]";
        }
        if (!out.empty()) out += ' ';
        out += letter;
    }
    return out;
}

// The n-th section of a container (0-based, empty ones counted).
inline Render::CSection* SectionAt(const Render::CCell& cell, std::size_t n)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < cell.Count(); ++i)
        if (auto* s = dynamic_cast<Render::CSection*>(cell.At(i))) {
            if (s->Text().empty()) continue;
            if (seen++ == n) return s;
        }
    return nullptr;
}

inline Render::CHTMLTable* TableAt(const Render::CCell& cell, std::size_t n = 0)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < cell.Count(); ++i)
        if (auto* t = dynamic_cast<Render::CHTMLTable*>(cell.At(i)))
            if (seen++ == n) return t;
    return nullptr;
}

// Lays the page out at top 0 for a width with the fixed measures.
inline int LayOut(Render::CSectionList& page, int width)
{
    Render::RenderDevice device(Fixed());
    int outWidth = 0, pos = 0;
    return page.Layout(device, 0, width, outWidth, pos);
}

}  // namespace RendererTest
