/*
 * Builds, copies, styles and searches the tree of objects that makes up an HTML page. A text
 * section keeps one string in which an image or form control takes one marker character, with font
 * runs keyed by positions in that string. Containers own their objects and pass searches and style
 * changes down to them. The page at the root holds the style, limits, forms, maps and image cache,
 * which objects reach through their page pointer. Searches work in page-wide positions, offset by
 * the firstPos of each object, so they depend on positions having been assigned first.
 */
#include "html/renderer/LayoutTree.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/renderer/FormControls.h"
#include "view/controls/CDIBitmap.h"

namespace Render {

// Computes a * b / c rounded to nearest, halves away from zero, by adding half of c before the
// division. MulDiv(8, 96, 72) is (768 + 36) / 72 = 11. The product is formed in 64 bits so it
// cannot overflow; a divisor of 0 gives -1, and the result is clamped to the int range.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = p >= 0 ? (p + std::llabs(c) / 2) / c : (p - std::llabs(c) / 2) / c;
    return static_cast<int>(std::clamp<long long>(q, -2147483647LL, 2147483647LL));
}

// Points are 1/72 inch and the result is for 96 pixels per inch, so 12 points give 16 pixels.
int FontSpec::PixelHeight() const { return MulDiv(pointSize, 96, 72); }

FontDesc FontSpec::Desc(bool printing) const
{
    FontDesc d;
    d.face = face;
    // Keeps the request to the device between 1 and 400 pixels, even for a point size of zero or
    // below.
    d.pixelHeight = std::clamp(PixelHeight(), 1, 400);
    d.flags = flags;
    d.printing = printing;
    return d;
}

void FontRun::Measure(RenderDevice& device, bool printing)
{
    const FontMetrics m = device.Metrics(font.Desc(printing));
    // Lines are spaced with the external leading included, while charHeight keeps the bare height
    // of the font.
    lineHeight = m.height + m.externalLeading;
    charHeight = m.height;
    descent = m.descent;
    overhang = m.overhang;
}

// ---- Base objects -------------------------------------------------------

int CSectionBase::Layout(RenderDevice&, int, CIndentManager& indent, int& width, int& pos)
{
    // pos is recorded but not advanced: an object without text takes no character positions, so
    // the next one starts at the same number.
    firstPos = pos;
    boxHeight = height;
    width = indent.layoutWidth;
    return height;
}

int CSectionBase::Paint(RenderDevice&, const RRect&, CIndentManager&, int, int y)
{
    top = y;
    return y + height;
}

std::unique_ptr<CSectionBase> CHeadingSpace::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CHeadingSpace>(level_);
    copy->height = height;
    copy->page_ = page;
    return copy;
}

void CHeadingSpace::UpdateMetrics()
{
    static constexpr int kByLevel[] = {8, 16, 12, 10, 8, 6, 4};
    // Entry 0 of the table is never read, because a level outside 1 to 6 takes 8 here. The value
    // is for a base size of 12 and is scaled to the page: level 1 at base size 9 gives 16 * 9 / 12
    // = 12. Without a page it stays unscaled.
    const int n = level_ >= 1 && level_ <= 6 ? kByLevel[level_] : 8;
    height = MulDiv(n, page_ ? page_->baseSize : 12, 12);
}

std::unique_ptr<CSectionBase> CParagraphSpace::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CParagraphSpace>();
    copy->height = height;
    copy->page_ = page;
    return copy;
}

void CParagraphSpace::UpdateMetrics() { height = MulDiv(14, page_ ? page_->baseSize : 12, 12); }

// Values out of range are ignored and leave the member defaults. SIZE must be 1 to 20, and a
// percentage above 100 still switches percent on but does not change width.
CHorzLine::CHorzLine(const CAttributeList& attributes)
{
    CAttribute a;
    if (attributes.Find(kAttrSize, a) && a.number >= 1 && a.number <= 20) size = a.number;
    if (attributes.Find(kAttrWidth, a) && a.number > 0) {
        if (a.text.find('%') != std::string::npos) {
            percent = true;
            if (a.number <= 100) width = a.number;
        } else {
            width = std::min(a.number, PageLimits::kMaxPixels);
        }
    }
    if (attributes.Find(kAttrColor, a) && ParseColor(a.text, color)) hasColor = true;
}

std::unique_ptr<CSectionBase> CHorzLine::Clone(CSectionList* page) const
{
    // The empty attribute list makes the constructor keep its defaults; the parsed values are then
    // copied one by one, so a new field must be added here too.
    auto copy = std::make_unique<CHorzLine>(CAttributeList());
    copy->size = size;
    copy->width = width;
    copy->percent = percent;
    copy->color = color;
    copy->hasColor = hasColor;
    copy->height = height;
    copy->page_ = page;
    return copy;
}

// The space around the rule scales with the base size, its thickness does not: at base size 12 a
// rule of size 2 takes 20 pixels and one of size 6 takes 24.
void CHorzLine::UpdateMetrics() { height = MulDiv(20, page_ ? page_->baseSize : 12, 12) + size - 2; }

std::unique_ptr<CSectionBase> CPage::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CPage>();
    copy->page_ = page;
    return copy;
}

// ---- Sections -----------------------------------------------------------

CSection::CSection(int level, const FontSpec& font, const CUrlTarget* link, int align, int flags)
    : level_(level), indentPixels_(CIndentManagerBase::kIndentStep * level), baseFont_(font), align_(align)
{
    // The run list starts with one entry and nothing here removes any, which is what lets PushFont
    // call runs_.back() and RunIndexAt fall back to index 0. The extra flags go into the run only,
    // not into baseFont_.
    FontRun run;
    run.font = font;
    run.font.flags |= flags;
    if (link) run.link = *link;
    runs_.push_back(run);
}

void CSection::CopySectionFrom(const CSection& s, CSectionList* page)
{
    page_ = page;
    height = s.height;
    text_ = s.text_;
    runs_ = s.runs_;
    // Images are appended while the text and runs are replaced, so this must be called once, on a
    // newly made section. Each image is copied because it carries its own page pointer.
    for (const auto& image : s.images_) {
        auto copy = std::make_unique<ImageObject>(*image);
        copy->page = page;
        images_.push_back(std::move(copy));
    }
    // Copies plain pointers: the controls remain the property of the source page's forms, so the
    // copy must not outlive them.
    controls_ = s.controls_;
    level_ = s.level_;
    indentPixels_ = s.indentPixels_;
    itemNumber_ = s.itemNumber_;
    baseFont_ = s.baseFont_;
    listKind_ = s.listKind_;
    align_ = s.align_;
    clear_ = s.clear_;
}

std::unique_ptr<CSectionBase> CSection::Clone(CSectionList* page) const
{
    // The null link and zero flags don't matter, since CopySectionFrom replaces the run that the
    // constructor makes.
    auto copy = std::make_unique<CSection>(level_, baseFont_, nullptr, align_, 0);
    copy->CopySectionFrom(*this, page);
    return copy;
}

std::unique_ptr<CSectionBase> CPreformated::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CPreformated>(level_, baseFont_, nullptr, align_, 0);
    copy->CopySectionFrom(*this, page);
    return copy;
}

CUListItem::CUListItem(int level, const FontSpec& font, const CUrlTarget* link, int flags)
    : CSection(level, font, link, 1, flags)
{
    listKind_ = kBulleted;
}

std::unique_ptr<CSectionBase> CUListItem::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CUListItem>(level_, baseFont_, nullptr, 0);
    copy->CopySectionFrom(*this, page);
    // bulletHidden belongs to the list item, not to CSection, so CopySectionFrom does not carry
    // it.
    copy->bulletHidden = bulletHidden;
    return copy;
}

COListItem::COListItem(int level, int number, char style, const FontSpec& font, const CUrlTarget* link, int flags)
    : CUListItem(level, font, link, flags), numberStyle(style)
{
    itemNumber_ = number;
    // The base constructor has already set kBulleted; this has to come after it to take effect.
    listKind_ = kNumbered;
}

std::unique_ptr<CSectionBase> COListItem::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<COListItem>(level_, itemNumber_, numberStyle, baseFont_, nullptr, 0);
    copy->CopySectionFrom(*this, page);
    copy->bulletHidden = bulletHidden;
    return copy;
}

CDListItem::CDListItem(int level, const FontSpec& font, const CUrlTarget* link, int flags)
    : CUListItem(level, font, link, flags)
{
    listKind_ = kDefinition;
}

std::unique_ptr<CSectionBase> CDListItem::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CDListItem>(level_, baseFont_, nullptr, 0);
    copy->CopySectionFrom(*this, page);
    return copy;
}

// Letters stop at the 26th and Roman numerals at XX, so item 30 in style 'A' is "Z." and item 25
// in style 'i' is "xx.". Numbers below 1 give the first letter or numeral. Other styles print the
// number as it is.
std::string COListItem::Label(int n, char style)
{
    static const char* const kRoman[] = {"I",   "II",   "III",   "IV",  "V",  "VI",  "VII",
                                         "VIII", "IX",  "X",     "XI",  "XII", "XIII", "XIV",
                                         "XV",  "XVI",  "XVII",  "XVIII", "XIX", "XX"};
    std::string label;
    switch (style) {
    case 'A':
        label = std::string(1, static_cast<char>('A' + std::clamp(n - 1, 0, 25)));
        break;
    case 'a':
        label = std::string(1, static_cast<char>('a' + std::clamp(n - 1, 0, 25)));
        break;
    case 'I':
    case 'i':
        label = kRoman[std::clamp(n, 1, 20) - 1];
        if (style == 'i') label = AsciiLower(label);
        break;
    default:
        label = std::to_string(n);
        break;
    }
    return label + ".";
}

bool CSection::AcceptsMoreText() const
{
    // The length is tested before the new text is added, so one append may carry the section past
    // the bound; the next one is then refused.
    if (static_cast<int>(text_.size()) < PageLimits::kMaxSectionText) return true;
    if (page_) page_->NoteLimit("section text");
    return false;
}

// Collapses white space across calls: "Hello " followed by " world" is stored with one space. Only
// the first character is examined, so runs of spaces inside the text must have been reduced by the
// caller. A leading space is also dropped at the start of the section.
void CSection::AppendText(const char* text, int count)
{
    if (count <= 0 || !AcceptsMoreText()) return;
    if (text[0] == ' ') {
        bool drop = text_.empty() || text_.back() == ' ';
        if (!drop && !text_.empty()) {
            // Only the markers of floating images so far.
            drop = std::all_of(text_.begin(), text_.end(), [](char c) { return c == kImageMarker; }) &&
                   std::all_of(images_.begin(), images_.end(), [](const auto& i) { return i->IsFloating(); });
        }
        if (drop) {
            ++text;
            --count;
        }
    }
    text_.append(text, static_cast<std::size_t>(count));
}

void CPreformated::AppendText(const char* text, int count)
{
    // Unlike in CSection, a leading space is kept, since spacing is significant in preformatted
    // text.
    if (count <= 0 || !AcceptsMoreText()) return;
    text_.append(text, static_cast<std::size_t>(count));
}

// Starts a font at the current end of the text. If the last run begins there it has no text yet,
// so its font is overwritten instead of leaving an empty run: with 5 characters stored, a run at 5
// is reused, while one at 0 is followed by a new run at 5. This keeps run positions strictly
// rising, which RunIndexAt needs.
void CSection::PushFont(CSectionList& page, const FontSpec& font, int flags, int script)
{
    const int at = static_cast<int>(text_.size());
    if (runs_.back().pos == at) {
        runs_.back().font = font;
    } else {
        FontRun run;
        run.pos = at;
        run.font = font;
        // Carries the link over, so a font change inside a link does not end it.
        if (runs_.back().link.HasUrl()) run.link = runs_.back().link;
        runs_.push_back(run);
    }
    FontRun& run = runs_.back();
    run.font.flags |= flags;
    run.script = script;
    if (script == 1 || script == 2) {
        // Scripts are set at three quarters size. relSize must change first, since pointSize is
        // derived from it: relSize 12 becomes 9, and with base size 10 the point size is 7.5,
        // rounded to 8. ApplyPageStyle later repeats the same formula from relSize.
        run.font.relSize = MulDiv(run.font.relSize, 3, 4);
        run.font.pointSize = MulDiv(page.baseSize, run.font.relSize, 12);
    }
}

void CSection::PushLinkFont(int code, CSectionList& page, const CUrlTarget& link, const FontSpec& font, int flags,
                            int script)
{
    PushFont(page, font, flags, script);
    // PushFont may have carried over the previous link, so it is cleared first; any code but
    // kAttrHref thereby ends the link.
    runs_.back().link.Clear();
    if (code == kAttrHref) runs_.back().link = link;
}

int CSection::EnsureText()
{
    // A section with no text gets one space, so that it has a character to lay out.
    if (text_.empty()) text_ = " ";
    return align_;
}

void CSection::SetClear(const CAttributeList& attributes)
{
    CAttribute a;
    if (!attributes.Find(kAttrClear, a)) return;
    const std::string v = AsciiLower(a.text);
    // Any value other than left or right, an empty one included, counts as clearing both sides.
    clear_ = v == "left" ? 1 : v == "right" ? 2 : 3;
}

// Returns null if the section has no page or a bound is reached, so the caller must check. The
// image bound is counted per section. The returned pointer stays owned by the section.
ImageObject* CSection::AddImage(const CAttributeList& attributes, CCell* container)
{
    if (!page_) return nullptr;
    int total = 0;
    for (const auto& i : images_) (void)i, ++total;
    if (total >= PageLimits::kMaxImages || !AcceptsMoreText()) {
        page_->NoteLimit("images");
        return nullptr;
    }
    // The image records the text length before its marker is appended, so its position is the
    // index of that marker; ImageAt relies on this.
    auto image = std::make_unique<ImageObject>(attributes, static_cast<int>(text_.size()), container);
    image->page = page_;
    ImageObject* raw = image.get();
    images_.push_back(std::move(image));
    text_ += kImageMarker;
    return raw;
}

CFormControl* CSection::AddFormControl(CSectionList& page, const CAttributeList& attributes, HTMLForm* form)
{
    int total = 0;
    // Counts the controls of all forms, so this bound applies to the whole page rather than to one
    // section.
    for (const auto& f : page.Forms()) total += static_cast<int>(f->Controls().size());
    if (total >= PageLimits::kMaxControls || !AcceptsMoreText()) {
        page.NoteLimit("form controls");
        return nullptr;
    }
    auto control = std::make_unique<CTextAreaFormControl>(page, static_cast<int>(text_.size()), attributes, form);
    CFormControl* raw = control.get();
    // The form owns the control and the section keeps only the raw pointer, taken before the move.
    // form must not be null.
    form->AddControl(std::move(control));
    controls_.push_back(raw);
    text_ += kControlMarker;
    return raw;
}

void CSection::ApplyPageStyle()
{
    if (!page_) return;
    auto style = [this](FontSpec& f, bool link) {
        f.face = f.fixedPitch ? page_->fixedFace : page_->face;
        // Point sizes are derived from relSize each time, not from the previous point size, so
        // repeated style changes do not accumulate rounding.
        f.pointSize = MulDiv(page_->baseSize, f.relSize, 12);
        f.flags = page_->defaultFlags;
        f.color = (link ? page_->linkColor : page_->textColor) | kPaletteFlag;
    };
    for (FontRun& r : runs_) style(r.font, r.link.HasUrl());
    style(baseFont_, false);
    // Comes last because heights are computed from the page's new base size.
    UpdateMetrics();
}

const FontRun& CSection::RunAt(int pos) const { return runs_[static_cast<std::size_t>(RunIndexAt(pos))]; }

// Finds the last run that starts at or before pos, relying on runs being sorted by position. With
// runs at 0, 5 and 9, position 7 gives index 1.
int CSection::RunIndexAt(int pos) const
{
    int index = 0;
    for (std::size_t i = 0; i < runs_.size() && runs_[i].pos <= pos; ++i) index = static_cast<int>(i);
    return index;
}

// Finds how far text from pos can be handled as one piece: up to the next run or the next marker,
// whichever is first. With runs at 0 and 5 and a marker at 3, PieceEnd(0, 10) is 3 and PieceEnd(4,
// 10) is 5. If pos is itself a marker the result is pos, an empty piece, so callers must deal with
// markers separately to move on. end must not exceed the text length.
int CSection::PieceEnd(int pos, int end) const
{
    const int runIndex = RunIndexAt(pos);
    if (static_cast<std::size_t>(runIndex + 1) < runs_.size()) end = std::min(end, runs_[runIndex + 1].pos);
    for (int i = pos; i < end; ++i)
        if (text_[i] == kImageMarker || text_[i] == kControlMarker) return i;
    return end;
}

ImageObject* CSection::ImageAt(int pos) const
{
    for (const auto& i : images_)
        if (i->position == pos) return i.get();
    return nullptr;
}

CFormControl* CSection::ControlAt(int pos) const { return FindControlAt(controls_, pos); }

int CSection::FindText(int start, const std::string& text, bool matchCase)
{
    if (text.empty()) return -1;
    const std::string hay = matchCase ? text_ : AsciiUpper(text_);
    const std::string needle = matchCase ? text : AsciiUpper(text);
    // Converts the page-wide start into an index in this section. With firstPos 100, start 110
    // searches from 10, and a match at 15 is returned as 115. A start before the section searches
    // from its beginning.
    const int from = std::max(0, start - firstPos);
    const std::size_t at = hay.find(needle, static_cast<std::size_t>(from));
    return at == std::string::npos ? -1 : firstPos + static_cast<int>(at);
}

bool CSection::GetCharAt(int pos, char& out)
{
    // Positions outside this section return false and leave out untouched, which lets
    // CCell::GetCharAt ask its objects in turn.
    if (pos < firstPos || pos >= firstPos + static_cast<int>(text_.size())) return false;
    out = text_[static_cast<std::size_t>(pos - firstPos)];
    return true;
}

void CSection::CopySelectedText(CSelTextCount& sink)
{
    for (const LineBox& line : lines_) sink.AppendLine(text_.data() + line.start, line.count);
}

// y is relative to the top of the section. With lines of 10 and 12 pixels, y 15 gives 10; below
// the last line the full height, 22, is returned.
int CSection::LineTopAt(int y) const
{
    int lineTop = 0;
    for (const LineBox& line : lines_) {
        if (y < lineTop + line.Height()) return lineTop;
        lineTop += line.Height();
    }
    return lineTop;
}

// ---- Containers ---------------------------------------------------------

CCell::~CCell()
{
    while (!objects_.empty()) objects_.pop_back();
}

void CCell::AddSection(std::unique_ptr<CSectionBase> object)
{
    if (!object) return;
    // Once the page has reached its object bound the new object is destroyed on return, so a
    // caller must not go on using a raw pointer to it without knowing that it was added.
    if (page_ && !page_->CountObject()) return;
    if (auto* section = dynamic_cast<CSection*>(object.get())) {
        // An empty preformatted section would have no line; the space keeps it visible as a blank
        // one.
        if (section->IsPreformatted() && section->Text().empty()) section->AppendText(" ", 1);
    }
    object->SetPage(page_);
    objects_.push_back(std::move(object));
}

// Appends clones to whatever this container already holds. They go straight into objects_, so they
// are not counted by CountObject.
void CCell::CopyObjectsFrom(const CCell& source, CSectionList* page)
{
    for (const auto& object : source.objects_) {
        auto copy = object->Clone(page);
        if (!copy) continue;
        copy->SetPage(page);
        objects_.push_back(std::move(copy));
    }
    hasBackground = source.hasBackground;
    background = source.background;
}

int CCell::FindText(int start, const std::string& text, bool matchCase)
{
    // Objects are asked in order, so the first hit is the earliest one. Each object searches its
    // own text, so a phrase that runs across two objects is not found.
    for (auto& o : objects_) {
        const int at = o->FindText(start, text, matchCase);
        if (at >= 0) return at;
    }
    return -1;
}

bool CCell::GetCharAt(int pos, char& out)
{
    for (auto& o : objects_)
        if (o->GetCharAt(pos, out)) return true;
    return false;
}

void CCell::ApplyPageStyle()
{
    for (auto& o : objects_) o->ApplyPageStyle();
}

// Objects are stacked, so the widest one decides each measure: (30, 200) and (50, 120) give 50 and
// 200. An empty container gives 0 and 0.
void CCell::GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum)
{
    minimum = maximum = 0;
    for (auto& o : objects_) {
        int mn = 0, mx = 0;
        o->GetMinMaxWidth(device, mn, mx);
        minimum = std::max(minimum, mn);
        maximum = std::max(maximum, mx);
    }
}

CSectionBase* CCell::ObjectAtY(int y, int& outTop) const
{
    int at = 0;
    for (const auto& o : objects_) {
        // An object of height 0 can still be hit at its own y, though it does not push the next
        // one down. With heights 20 and 30, y 25 finds the second object and asks it for the line
        // at 5. outTop is set only when an object is found.
        if (y < at + std::max(o->height, 1) || (o->height == 0 && y == at)) {
            outTop = at + o->LineTopAt(y - at);
            return o.get();
        }
        at += o->height;
    }
    return nullptr;
}

// ---- The page -----------------------------------------------------------

CSectionList::CSectionList() : CCell(this) {}

// The bool only sets this apart from a copy constructor. Objects are cloned with this page as
// theirs, but forms, maps, the background image and the cache are not copied. Cloned sections
// still point at controls of the source page, so that page must live longer.
CSectionList::CSectionList(const CSectionList& s, bool) : CCell(this)
{
    imagesEnabled = s.imagesEnabled;
    printing = s.printing;
    scroll = s.scroll;
    scrollChanged = s.scrollChanged;
    defaultFlags = s.defaultFlags;
    face = s.face;
    fixedFace = s.fixedFace;
    textColor = s.textColor;
    linkColor = s.linkColor;
    baseSize = s.baseSize;
    backgroundColor = s.backgroundColor;
    controlFont = s.controlFont;
    title = s.title;
    folders = s.folders;
    CopyObjectsFrom(s, this);
}

CSectionList::~CSectionList()
{
    // Objects refer to forms' controls: drop them first.
    objects_.clear();
    forms_.clear();
}

void CSectionList::SetStyle(const std::string& f, const std::string& fixed, int size, int flags, COLORREF text,
                            COLORREF link, COLORREF backgroundColour)
{
    face = f;
    fixedFace = fixed;
    baseSize = size;
    defaultFlags = flags;
    textColor = text;
    linkColor = link;
    SetBackgroundColor(backgroundColour);
    // Must follow the assignments, since the sections read face, size and colours back from the
    // page.
    ApplyPageStyle();
}

void CSectionList::SetBackgroundColor(COLORREF colour)
{
    backgroundColor = colour;
    if (onBackgroundColor) onBackgroundColor(colour);
}

void CSectionList::SetBackgroundImage(const std::string& name)
{
    backgroundImage = name;
    // Dropping the old bitmap and the flag makes the next GetBackgroundBitmap load the new name.
    backgroundBitmap_.reset();
    backgroundLoaded_ = false;
}

std::shared_ptr<CDIBitmap> CSectionList::GetBackgroundBitmap()
{
    if (!backgroundLoaded_ && imagesEnabled && !backgroundImage.empty()) {
        bool fromCache = false;
        backgroundBitmap_ = LoadImage(backgroundImage, fromCache);
        // The flag is set only on success, so a failed load is tried again at the next call.
        backgroundLoaded_ = backgroundBitmap_ != nullptr;
    }
    return backgroundBitmap_;
}

void CSectionList::SetControlFont(const std::string& f, int pointSize, int flags)
{
    controlFont.face = f;
    controlFont.pixelHeight = MulDiv(pointSize, 96, 72);
    controlFont.flags = flags;
}

void CSectionList::SetScrollPos(int y)
{
    if (y == scroll) return;
    scroll = y;
    scrollChanged = true;
    // Scrolling moves the content under the window, so controls placed for the old position must
    // be placed again.
    for (auto& form : forms_) form->MarkUnplaced();
}

void CSectionList::Reset()
{
    if (!backgroundImage.empty()) cache_.Release(AsciiUpper(StrTrimmed(backgroundImage)));
    backgroundBitmap_.reset();
    backgroundLoaded_ = false;
    // Sections hold raw pointers to controls owned by the forms, so the objects must go before
    // forms_.
    objects_.clear();
    forms_.clear();
    maps_.clear();
    cache_.RemoveAll();
    limitsNoted_.clear();
    objectCount_ = 0;
    title.clear();
}

int CSectionList::Layout(RenderDevice& device, int topY, int width, int& outWidth, int& pos)
{
    // Controls stand in the line like characters, so their sizes must be known before the text is
    // broken into lines.
    for (auto& form : forms_) form->SizeControls(device);
    return CCell::Layout(device, topY, width, outWidth, pos);
}

int CSectionList::Paint(RenderDevice& device, const RRect& clip, int width, int x, int y)
{
    pageBreakLimit = clip.bottom;
    return CCell::Paint(device, clip, width, x, y);
}

CMapItem* CSectionList::FindMap(const std::string& name) const
{
    for (const auto& m : maps_)
        if (m->Name() == name) return m.get();
    return nullptr;
}

void CSectionList::AddMap(std::unique_ptr<CMapItem> map)
{
    if (static_cast<int>(maps_.size()) >= PageLimits::kMaxMaps) {
        NoteLimit("image maps");
        return;
    }
    maps_.push_back(std::move(map));
}

HTMLForm* CSectionList::AddForm(std::unique_ptr<HTMLForm> form)
{
    forms_.push_back(std::move(form));
    // Forms are held through unique_ptr, so this pointer stays valid when more forms are added,
    // until Reset or the end of the page.
    return forms_.back().get();
}

void CSectionList::NoteLimit(const char* what)
{
    // Each kind of limit is logged once until Reset clears the list; otherwise a large page would
    // write a line for every refused item.
    if (std::find(limitsNoted_.begin(), limitsNoted_.end(), what) != limitsNoted_.end()) return;
    limitsNoted_.push_back(what);
    const std::string line = std::string("CSectionList page exceeds the renderer's bound on ") + what +
                             "; the rest is not shown";
    Tax::Log(2, line.c_str());
}

bool CSectionList::CountObject()
{
    if (objectCount_ >= PageLimits::kMaxObjects) {
        NoteLimit("layout objects");
        return false;
    }
    ++objectCount_;
    return true;
}

namespace {

// The entry of `folder` whose name equals `name` without regard to ASCII case.
std::string FindEntryNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    const std::string wanted = AsciiUpper(name);
    // If several entries differ only in case, the first one the directory listing yields is used.
    while (dirent* e = readdir(dir)) {
        if (AsciiUpper(e->d_name) == wanted) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

// A page names files relative to its folders, in any case and with either
// slash; names that climb out (".."), absolute paths and drive letters find
// nothing, so a page never reads outside the program's folders.
std::string ResolvePageFile(const std::vector<std::string>& folders, const std::string& name)
{
    std::string path = UrlToFilePath(name);
    // Slashes are unified before the checks below, so a leading backslash or a ".." between
    // backslashes is caught as well.
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos) return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits the path and drops empty and "." parts: "a//b/./c" becomes a, b, c. The condition
    // includes start == size, so a trailing slash gives one last empty part and the loop then
    // ends.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.empty()) return {};
    // Folders are tried in order and the first that holds a regular file wins. Each part is
    // matched against the real directory entries, so the path returned has the spelling found on
    // disk.
    for (const std::string& root : folders) {
        std::string at = root;
        if (!at.empty() && at.back() == '/') at.pop_back();
        bool ok = true;
        for (const std::string& part : parts) {
            const std::string entry = FindEntryNoCase(at, part);
            if (entry.empty()) {
                ok = false;
                break;
            }
            at += "/" + entry;
        }
        struct stat st {};
        if (ok && stat(at.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return at;
    }
    return {};
}

// Looks in the cache, then for a file in the page's folders, then for a resource by name. Returns
// null if all fail; that result is not cached, so a later call searches again.
std::shared_ptr<CDIBitmap> CSectionList::LoadImage(const std::string& name, bool& fromCache)
{
    fromCache = false;
    std::string key = AsciiUpper(StrTrimmed(name));
    if (key.empty()) return nullptr;
    if (key.find('.') == std::string::npos || key.rfind("RES://", 0) == 0) {
        std::string changed = key;
        for (const char* prefix : {"IDG_", "IDP_", "IDJ_"}) StrReplaceAll(changed, prefix, "IDB_");
        // Hyphens are removed only when a prefix was rewritten: "idg_top-left" becomes
        // "IDB_TOPLEFT", while "IDB_TOP-LEFT" keeps its hyphen.
        if (changed != key) changed.erase(std::remove(changed.begin(), changed.end(), '-'), changed.end());
        key = changed;
    }
    if (auto cached = cache_.Find(key)) {
        fromCache = true;
        return cached;
    }
    auto bitmap = std::make_shared<CDIBitmap>();
    bool loaded = false;
    // The search starts at index 1, so a dot in first place does not count as the start of an
    // extension.
    const std::size_t dot = key.find('.', 1);
    if (dot != std::string::npos && key.rfind("RES://", 0) != 0) {
        // The key is in upper case by now; this works because ResolvePageFile ignores case.
        const std::string file = ResolvePageFile(folders, key);
        loaded = !file.empty() && bitmap->LoadFile(file);
    }
    if (!loaded && key.find('.') == std::string::npos) loaded = bitmap->Load(key);
    if (!loaded && key.find('.') != std::string::npos) {
        const std::size_t last = key.rfind('.');
        std::size_t b = last;
        // Walks back from the last dot over letters, digits, spaces and underscores to get a
        // resource name: "IMAGES/LOGO.GIF" gives "LOGO", and "MY-LOGO.GIF" also gives "LOGO"
        // because the hyphen stops the walk.
        while (b > 0) {
            const char c = key[b - 1];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_')) break;
            --b;
        }
        const std::string base = key.substr(b, last - b);
        if (!base.empty()) loaded = bitmap->Load(base);
    }
    if (!loaded) return nullptr;
    // Stored under the rewritten key, so names that differ only in case or in a rewritten prefix
    // share one bitmap.
    cache_.Add(key, bitmap);
    return bitmap;
}

// ---- Images -------------------------------------------------------------

ImageObject::ImageObject(const CAttributeList& attributes, int pos, CCell* owner) : position(pos), container(owner)
{
    for (const CAttribute& a : attributes.Items()) {
        switch (a.id) {
        case kAttrSrc: src = a.text; break;
        case kAttrAlt: alt = a.text; break;
        case kAttrAlign: {
            const std::string v = AsciiUpper(a.text);
            align = v == "TOP" ? Top : (v == "MIDDLE" || v == "ABSMIDDLE") ? Middle : v == "LEFT" ? FloatLeft
                    : v == "RIGHT" ? FloatRight : Bottom;
            break;
        }
        case kAttrText: text = a.text; break;
        case kAttrWidth:
            if (a.text.find('%') != std::string::npos) {
                // A percentage outside 1 to 100 is ignored, so the image falls back to its other
                // sizes.
                if (a.number >= 1 && a.number <= 100) {
                    widthAttr = a.number;
                    widthPercent = true;
                }
            } else {
                widthAttr = std::clamp(a.number, 0, PageLimits::kMaxPixels);
            }
            break;
        case kAttrHeight: heightAttr = std::clamp(a.number, 0, PageLimits::kMaxPixels); break;
        case kAttrTransp: transparent = a.number != 0 || !a.text.empty(); break;
        case kAttrTranspColor:
            if (ParseColor(a.text, transparentColor)) transparent = true;
            break;
        case kAttrIsMap: isMap = true; break;
        case kAttrUseMap: {
            useMap = true;
            std::string n = AsciiUpper(StrTrimmed(a.text));
            if (!n.empty() && n[0] == '#') n.erase(0, 1);
            mapName = n;
            break;
        }
        // The sign is dropped and the space capped at 20 pixels, so -30 gives 20.
        case kAttrHSpace: hspace = std::min(std::abs(a.number), 20); break;
        default: break;
        }
    }
}

bool ImageObject::IsPlaceholder() const { return !page || !page->imagesEnabled || !bitmap; }

// Loads the bitmap on first need and settles the box size. The bitmap's own size comes first, then
// WIDTH and HEIGHT if both are given in pixels. Once sized is set, later calls keep that size.
void ImageObject::Measure(CSectionList& p, RenderDevice& device, int)
{
    page = &p;
    if (p.imagesEnabled && !bitmap && !src.empty()) {
        bool fromCache = false;
        bitmap = p.LoadImage(src, fromCache);
        if (bitmap && transparent) bitmap->SetTransparentColor(transparentColor);
    }
    if (!bitmap || !p.imagesEnabled) transparent = false;
    if (!sized) {
        if (bitmap && p.imagesEnabled) {
            sizedWidth = bitmap->Width();
            sizedHeight = bitmap->Height();
            sized = true;
        } else if (widthAttr > 0 && heightAttr > 0 && !widthPercent) {
            sizedWidth = widthAttr;
            sizedHeight = heightAttr;
            sized = true;
        } else {
            sizedWidth = sizedHeight = 0;
        }
    }
    if (IsPlaceholder() && !sized) {
        FontDesc altFont{"Arial", MulDiv(8, 96, 72), 0, p.printing};
        const int altWidth = device.TextWidth(altFont, alt.data(), static_cast<int>(alt.size()));
        const int altHeight = alt.empty() ? 0 : device.Metrics(altFont).height;
        // Without a known size the box is at least 24 by 24 and wide enough for the alternative
        // text on one line: a text of 80 pixels gives 80 + 2 + 24 = 106.
        sizedWidth = std::max({sizedWidth, 24, altWidth + 2 + 24});
        sizedHeight = std::max({sizedHeight, 24, altHeight});
    }
    boxHeight = sizedHeight;
    boxWidth = sizedWidth;
}

// Places the box in a line from t to b. For t 100, b 140 and a height of 20, Middle gives 140 - 20
// - 10 = 110 and Bottom gives 120. Top and floating images use t.
int ImageObject::TopUsed(int t, int b) const
{
    if (align == Middle) return b - (b - t) / 2 - boxHeight / 2;
    if (align == Bottom) return b - boxHeight;
    return t;
}

void ImageObject::Draw(RenderDevice& device, int x, int t, int b)
{
    const int scrollY = page ? page->scroll : 0;
    const bool placeholder = IsPlaceholder();
    const int inset = placeholder ? 4 : 0;
    const int used = TopUsed(t, b) - scrollY;
    paintedX = x;
    // Adds the scroll offset back, so paintedY is kept in page coordinates while drawing uses
    // window ones.
    paintedY = used + scrollY;
    if (!placeholder) {
        device.DrawBitmap(*bitmap, x + inset, used + inset, transparent);
    } else {
        // Dark lines at the left and top and light ones at the right and bottom make the frame
        // look sunken.
        const COLORREF dark = 0x808080, light = 0xFFFFFF;
        device.DrawLine(x, used + boxHeight - 1, x, used, dark, 1);
        device.DrawLine(x, used, x + boxWidth - 1, used, dark, 1);
        device.DrawLine(x + boxWidth - 1, used, x + boxWidth - 1, used + boxHeight - 1, light, 1);
        device.DrawLine(x + boxWidth - 1, used + boxHeight - 1, x, used + boxHeight - 1, light, 1);
        FontDesc altFont{"Arial", MulDiv(8, 96, 72), 0, device.IsPrinting()};
        // The text begins 24 pixels in, matching the 24 that Measure adds to the width.
        DrawWrappedText(device, altFont, 0, RRect{x + 24, used + inset, x + boxWidth - 2, used + boxHeight - 1}, alt);
    }
    if (!text.empty()) {
        FontDesc font{"Arial", 13, 0, device.IsPrinting()};
        const int w = device.TextWidth(font, text.data(), static_cast<int>(text.size()));
        const FontMetrics m = device.Metrics(font);
        const int tx = x + (boxWidth - w) / 2;
        const int baseline = used + (boxHeight - m.height) / 2 + m.height - m.descent;
        // The white copy, one pixel right and down, must be drawn first so that the coloured text
        // lies over it as over a shadow.
        device.DrawText(font, 0xFFFFFF, tx + 1, baseline + 1, text.data(), static_cast<int>(text.size()), nullptr);
        device.DrawText(font, 0x02765C3C, tx, baseline, text.data(), static_cast<int>(text.size()), nullptr);
    }
}

void CIndentManager::AddFloat(int y, ImageObject& image)
{
    const int w = image.boxWidth + image.hspace;
    if (image.align == ImageObject::FloatLeft) {
        // floatX is taken before the band is added, because the new band narrows the line at the
        // same y. Positions are relative to the base left edge; hspace widens the band but not the
        // image. Images that don't float add nothing.
        image.floatX = LeftEdge(y) - baseLeft_;
        left_.push_back(Band{LeftEdge(y) - baseLeft_ + w, y, y + image.boxHeight, 0});
    } else if (image.align == ImageObject::FloatRight) {
        // With the right edge at 500, the base left edge at 10 and a width of 100, floatX is 390.
        // The band on the next line is measured from the base right edge instead, so its offset is
        // negative.
        image.floatX = RightEdge(y) - baseLeft_ - image.boxWidth;
        right_.push_back(Band{RightEdge(y) - baseRight_ - w, y, y + image.boxHeight, 0});
    }
}

}  // namespace Render
