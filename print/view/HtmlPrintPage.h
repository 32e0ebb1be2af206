// HTML items of a print job drawn by the program's own renderer: a page the
// renderer window holds, laid out again for letter paper (one-inch margins,
// shrunk when wider), cut into pages the renderer's way and drawn page by
// page into the 300-dots-per-inch page space.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "html/renderer/PagePrinting.h"

class QPainter;

namespace Render {
class CHTMLWnd;
class CSectionList;
}  // namespace Render

namespace PrintView {

// The texts around a printed page: a band above the body (left and right)
// and a line under it (left and right); empty texts are not drawn.
struct PageMargins {
    std::string headerLeft;
    std::string headerRight;
    std::string footerLeft;
    std::string footerRight;
};

class HtmlPrintPage {
public:
    HtmlPrintPage(const Render::CSectionList& source, bool landscape, std::string title = {});
    ~HtmlPrintPage();
    HtmlPrintPage(const HtmlPrintPage&) = delete;
    HtmlPrintPage& operator=(const HtmlPrintPage&) = delete;

    int PageCount() const { return static_cast<int>(tops_.size()); }
    const std::string& Title() const { return title_; }
    // Draws page k (from 1) onto a painter mapped to the page space; nothing
    // past the last page.
    void Draw(QPainter& painter, int k, const PageMargins& margins);

private:
    std::unique_ptr<Render::CSectionList> page_;
    Render::PrintGeometry geometry_;
    std::vector<int> tops_;
    std::string title_;
};

// A hidden renderer window holding the page text (a fragment is wrapped in
// a body); images and links resolve inside the folders.
std::unique_ptr<Render::CHTMLWnd> LoadHtmlWindow(const std::string& text, std::vector<std::string> folders);

}  // namespace PrintView
