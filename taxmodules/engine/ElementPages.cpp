/*
 * Lays out a return's own pages as lists of positioned elements, filled from the form manager's
 * named values. ForReturn decides which pages apply, and an ElementPrintItem takes one such page
 * over and serves its elements by index. Picture draws the image that the cover page refers to by
 * name, so both use the same constant.
 */
#include "taxmodules/engine/ElementPages.h"

#include <cinttypes>
#include <cstdio>

#include "foundation/strings/StrHelpers.h"
#include "modules/formats/MetafileWriter.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/EngineText.h"

namespace Engine {

ElementPrintItem::ElementPrintItem(IPrintManager& owner, ElementPage page, std::string watermark)
    : owner_(owner), name_(std::move(page.name)), flags_(page.flags), pages_(page.pages),
      watermark_(std::move(watermark))
{
    // The flag goes with the text, so a caller that tests HasFlag learns there is a watermark to
    // fetch.
    if (!watermark_.empty())
        flags_ |= CalcModule::PrintItemFlag::Watermark;
    // The page is the constructor's own copy, so its elements can be moved; their order becomes
    // the index that GetElement takes.
    for (ElementSpec& e : page.elements)
        elements_.emplace_back(std::move(e));
}

// The pointer aims into elements_, which does not change after construction, so it stays valid as
// long as the item does. An index out of range gives null.
IPrintElement* ElementPrintItem::GetElement(std::int32_t index)
{
    return index >= 0 && index < GetElementCount() ? &elements_[static_cast<std::size_t>(index)] : nullptr;
}

// Returns the bytes written, which may be fewer than GetFileNameLength reports: a buffer of 8 gets
// "US_2016" and the result 7. The whole name needs one byte more than its length.
std::int32_t ElementPrintItem::GetFileName(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(name_, buffer, size);
}

std::int32_t ElementPrintItem::GetWatermark(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(watermark_, buffer, size);
}

namespace ElementPages {

namespace {

constexpr const char kSeal[] = "US_2016_SEAL";

std::string Named(IFormManager& forms, const char* name)
{
    ICalcField* field = forms.GetNameValuePair(name);
    if (field == nullptr)
        return {};
    // Zeroed so that the result is empty if GetText writes nothing.
    char text[256] = {};
    field->GetText(text, sizeof text);
    return text;
}

std::int64_t NamedCents(IFormManager& forms, const char* name)
{
    ICalcField* field = forms.GetNameValuePair(name);
    return field != nullptr ? field->GetAmount() : 0;
}

// Whole dollars, as the scan lines carry amounts.
std::string Dollars(std::int64_t cents)
{
    // The division drops the cents without rounding: 12399 gives "123" and -50 gives "0".
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, cents / 100);
    return text;
}

std::string DigitsOf(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

bool HasFirstCopy(IFormManager& forms, const char* form)
{
    // Id 0 means the form is not in the module, so its copies are not counted.
    const std::uint16_t id = forms.GetFormId(form);
    return id != 0 && forms.GetCopyCount(id) > 0;
}

ElementPage FilingCover(IFormManager& forms)
{
    ElementPage page;
    page.name = "US_2016_FILING_COVER";
    page.beforeForms = true;
    // Both spouses of a joint return, as the return's first lines name them.
    std::string name = Named(forms, "PrintClientName");
    if (name.empty())
        name = Named(forms, "TaxpayerFName") + " " + Named(forms, "TaxpayerLName");
    // The values follow the member order of ElementSpec: type, row, column, width, text, flags.
    // The page number stays at its default of 1.
    page.elements = {
        {43, 3, 5, 0, kSeal},
        {27, 5, 20, 60, "2016 Federal Income Tax Return"},
        {21, 9, 20, 60, "Prepared for " + name},
        {11, 12, 20, 60, "Keep this copy with your records."},
        {20, 14, 20, 60, "Sign and date the return before you mail it.", CalcModule::PrintElementFlag::Italic},
        {7, 1, 1, 0, ""},
    };
    return page;
}

ElementPage ScanPage(IFormManager& forms)
{
    ElementPage page;
    page.name = "NY_2016_IT201_SCAN";
    page.elements = {
        {27, 4, 10, 60, "New York State IT-201 Scan Page"},
        {21, 7, 10, 60, "Mail this page with your return; it holds the return's figures."},
        {40, 1, 1, 0, ""},
    };
    const std::vector<std::string> lines = ScanLines(forms);
    // The row carries the position of the data line, counted from 1.
    for (std::size_t i = 0; i < lines.size(); ++i)
        page.elements.push_back({42, static_cast<std::int32_t>(i + 1), 1, 0, lines[i]});
    // With no text GetText returns null here, unlike the "" elements, which return an empty
    // string.
    page.elements.push_back({41, 12, 10, 0, std::nullopt});
    page.elements.push_back({7, 1, 1, 0, ""});
    return page;
}

}  // namespace

std::vector<std::string> ScanLines(IFormManager& forms)
{
    // A missing value still yields its line, empty or "0", so the later lines keep their
    // positions.
    return {"NYIT201",
            "2016",
            DigitsOf(Named(forms, "TaxpayerSSN")),
            Dollars(NamedCents(forms, "StateAGI")),
            Dollars(NamedCents(forms, "StateTax")),
            Dollars(NamedCents(forms, "RefundOwe"))};
}

std::vector<ElementPage> ForReturn(IFormManager& forms)
{
    std::vector<ElementPage> pages;
    if (HasFirstCopy(forms, "USF1040"))
        pages.push_back(FilingCover(forms));
    if (HasFirstCopy(forms, "NYIT201"))
        pages.push_back(ScanPage(forms));
    return pages;
}

std::vector<std::uint8_t> Picture(const std::string& name)
{
    if (!StrEqualNoCase(name, kSeal))
        return {};
    // A seal one inch across: a ring, a band and the year.
    PictureFormat::MetafileWriter seal(1000, 1000);
    seal.SetWindowOrg(0, 0);
    seal.SetWindowExt(1000, 1000);
    // SelectObject takes objects by their order of creation: pen 0, brush 1, font 2. Creating
    // another one in between shifts the numbers after it.
    seal.CreatePen(0, 30, 0x000000);
    seal.SelectObject(0);
    seal.CreateBrush(1, 0);
    seal.SelectObject(1);
    // The pen is 30 wide, so the outer ring reaches 15 units past its box, to 5 and 995, and stays
    // inside the window.
    seal.Ellipse(20, 20, 980, 980);
    seal.Ellipse(120, 120, 880, 880);
    seal.MoveTo(120, 500);
    seal.LineTo(880, 500);
    seal.CreateFont(-220, 700, false, "Arial");
    seal.SelectObject(2);
    // Must come before TextOut, as it governs the text drawn after it.
    seal.Record(PictureFormat::MetaRecord::SetTextAlign, {6});
    seal.TextOut(500, 540, "2016");
    return seal.Finish();
}

}  // namespace ElementPages

}  // namespace Engine
