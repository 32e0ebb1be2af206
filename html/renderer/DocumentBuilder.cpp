// The block constructs of the renderer's parser: body content, tag actions,
// lists, tables, preformatted text, maps, scripts, text areas, fonts and
// links, building the layout tree as the tokens come.
#include <algorithm>
#include <array>
#include <set>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/renderer/FormControls.h"
#include "html/renderer/HTMLParser.h"
#include "html/renderer/HtmlTable.h"

namespace Render {

namespace {
// With the base font at the bottom, the stack holds at most 32 entries: PushFont refuses the push
// after the 31st, and the heading case tests the same bound itself.
constexpr int kMaxPushedFonts = 31;
// FONT SIZE 1 to 7 as relative sizes (twelfths of the base size).
constexpr int kFontSizes[] = {8, 10, 12, 14, 18, 24, 36};
// The value of ch_ at the end of the input. PRE, SCRIPT and TEXTAREA read characters instead of
// tokens, so each of their loops must test it or an unclosed element would never end.
constexpr int kEofChar = 0x1A;

// Sizes are twelfths of the base size, so level 1 on a base of 10 points gives 20. Level 4 and
// unknown levels get 12, the base size itself. Level 3's 15 is not in kFontSizes, so BIG and SMALL
// find no step from it.
int HeadingSize(int level)
{
    switch (level) {
    case 1: return 24;
    case 2: return 18;
    case 3: return 15;
    case 5: return 10;
    case 6: return 8;
    default: return 12;
    }
}

// Tokens that HandleTag takes in body content and in lists alike (TABLE is
// body content's own: a list makes room for it first).
bool IsInlineToken(int t)
{
    using P = HTMLParser;
    // Built once, on the first call; later calls only index it by token.
    static const auto table = [] {
        std::array<bool, P::kTokenCount> in{};
        for (int tag : {P::P, P::B, P::STRONG, P::I, P::EM, P::CITE, P::VAR, P::U, P::S, P::STRIKE, P::SUB, P::SUP,
                        P::TT, P::CODE, P::KBD, P::SAMP, P::FONT, P::BIG, P::SMALL, P::H, P::ADDRESS, P::A, P::FORM,
                        P::TEXTAREA}) {
            in[P::Start(tag)] = true;
            in[P::End(tag)] = true;
        }
        // Start tags only: the methods that read PRE, MAP and SCRIPT consume the matching end tags
        // themselves, and a stray one is left to the caller's own default branch.
        for (int tag : {P::BR, P::BASEFONT, P::PRE, P::IMG, P::INPUT, P::SELECT, P::MAP, P::PAGE, P::SCRIPT})
            in[P::Start(tag)] = true;
        in[P::kText] = true;
        return in;
    }();
    // The range test comes first because a token outside the table would index past the array.
    return t >= 0 && t < P::kTokenCount && table[static_cast<std::size_t>(t)];
}

// Alignments are 1 left, 2 centre and 3 right throughout the parser. Other values, "justify" among
// them, give the caller's fallback, which may be 0 for "none given".
int AlignmentOf(const std::string& value, int otherwise)
{
    const std::string v = AsciiLower(value);
    if (v == "left") return 1;
    if (v == "center") return 2;
    if (v == "right") return 3;
    return otherwise;
}
}  // namespace

// Resets the state a former parse may have left, so one parser can build several pages. Page and
// anchors are kept as pointers and must live until Finish has run.
void HTMLParser::Begin(CSectionList& page, AnchorMap& anchors)
{
    page_ = &page;
    anchors_ = &anchors;
    container_ = &page;
    fonts_.clear();
    FontSpec base;
    base.face = page.face;
    base.color = page.textColor | kPaletteFlag;
    base.relSize = 12;
    base.pointSize = page.baseSize;
    base.flags = page.defaultFlags;
    // The bottom entry, which PopFont and PopFontsTo never remove; Current() relies on it until
    // Finish clears the stack.
    fonts_.push_back(base);
    link_.Clear();
    linkOpen_ = false;
    linkCounter_ = 0;
    baseFontSize_ = 3;
    baseHref_.clear();
    baseTarget_.clear();
    defaultAlign_ = 1;
    styleFlags_ = 0;
    script_ = 0;
    form_ = nullptr;
    attributes_.RemoveAll();
    pushedBack_ = -1;
    raw_ = false;
    keepWhite_ = false;
    nesting_ = 0;
    tableNesting_ = 0;
    steps_ = 0;
    // Comes last, since OpenBlock reads the current font, the style flags and page_.
    OpenBlock(0, 1);
}

// The block still open goes to the page itself, and only then are the anchors checked; in the
// other order an anchor in that last block would count as stale and be lost.
void HTMLParser::Finish()
{
    attributes_.RemoveAll();
    if (block_) page_->AddSection(std::move(block_));
    fonts_.clear();
    link_.Clear();
    linkOpen_ = false;
    DropStaleAnchors();
}

// Anchors name blocks that a later tag may have dropped; keep only those
// that made it into the page.
void HTMLParser::DropStaleAnchors()
{
    // Collects the addresses of all blocks reachable from the page. Table cells hold blocks of
    // their own, so each cell's content joins the work list, nested tables included.
    std::set<const CSectionBase*> live;
    std::vector<const CCell*> todo{page_};
    while (!todo.empty()) {
        const CCell* cell = todo.back();
        todo.pop_back();
        for (std::size_t i = 0; i < cell->Count(); ++i) {
            const CSectionBase* object = cell->At(i);
            live.insert(object);
            if (auto* table = dynamic_cast<const CHTMLTable*>(object)) {
                for (const auto& row : table->Rows())
                    for (const auto& c : row->cells) todo.push_back(&c->content);
                // A caption can hold anchors just as a cell can. The cast is only there to reach
                // the accessor; nothing is changed.
                todo.push_back(&const_cast<CHTMLTable*>(table)->Caption().content);
            }
        }
    }
    // Only addresses are compared, so an anchor whose block is gone is erased without its pointer
    // being followed.
    for (auto it = anchors_->begin(); it != anchors_->end();)
        it = live.count(it->second) ? std::next(it) : anchors_->erase(it);
}

// Each true must be paired with one Unnest on every way out. After false the count is unchanged
// and the token is still the start tag, so someone must step over it or the parse would stand
// still.
bool HTMLParser::Nest()
{
    if (nesting_ >= PageLimits::kMaxNesting) {
        page_->NoteLimit("nesting depth");
        return false;
    }
    ++nesting_;
    return true;
}

// Moves the open block into the current container. With no container, as between the cells of a
// table, the block is dropped. Either way no block is open afterwards, and the next text opens one
// through EnsureBlock.
void HTMLParser::AppendBlock()
{
    if (!block_) return;
    if (container_) container_->AddSection(std::move(block_));
    block_.reset();
}

// Replaces an open block without storing it, so call AppendBlock first where its content must
// stay. The new block starts in the current font and style, inside the open link if there is one,
// but never in subscript or superscript.
void HTMLParser::OpenBlock(int level, int align)
{
    block_ = std::make_unique<CSection>(level, Current(), linkOpen_ ? &link_ : nullptr, align, styleFlags_);
    block_->SetPage(page_);
    script_ = 0;
}

// An open block keeps the level and alignment it was made with; both values count only when a new
// one is needed.
void HTMLParser::EnsureBlock(int level)
{
    if (!block_) OpenBlock(level, defaultAlign_);
}

// Makes a changed font or style apply to the text that follows in the open block. Without a block
// nothing is needed, because OpenBlock takes font and flags from the same members.
void HTMLParser::Restyle()
{
    if (block_) block_->PushFont(*page_, Current(), styleFlags_, script_);
}

// Pushes a copy of the current font, so callers change only what differs and PopFont brings the
// former one back. False means the stack is full and Current() is still the surrounding font.
bool HTMLParser::PushFont()
{
    if (static_cast<int>(fonts_.size()) - 1 >= kMaxPushedFonts) return false;
    fonts_.push_back(Current());
    return true;
}

void HTMLParser::PopFont()
{
    if (fonts_.size() > 1) fonts_.pop_back();
}

// depth is a fonts_.size() taken earlier. A table uses it to drop the fonts its cells left open
// without touching those of the text around it.
void HTMLParser::PopFontsTo(std::size_t depth)
{
    while (fonts_.size() > depth && fonts_.size() > 1) fonts_.pop_back();
}

// Handles FONT and BASEFONT, and returns true when the current font changed and the block needs a
// Restyle. Values are gathered first and applied at the end, so the order of the attributes does
// not matter.
bool HTMLParser::ApplyFontAttributes(bool isFont)
{
    int size = 0;
    bool changed = false;
    COLORREF colour = Current().color;
    std::string face = Current().face;
    for (const CAttribute& a : attributes_.Items()) {
        if (a.id == kAttrSize) {
            int v = a.number;
            // A signed size is relative to the base font size: with base 3 and a number of 2 the
            // size is 5, which is 18 twelfths, or 15 points on a base of 10. The clamp keeps the
            // table index in range.
            if (a.text.size() > 1 && (a.text[0] == '+' || a.text[0] == '-')) v = baseFontSize_ + a.number;
            v = std::clamp(v, 1, 7);
            // BASEFONT moves the base for later relative sizes even when the test below keeps it
            // from changing the font.
            if (!isFont) baseFontSize_ = v;
            size = v;
            changed = true;
        } else if (a.id == kAttrColor && isFont) {
            COLORREF c = 0;
            if (ParseColor(a.text, c)) {
                colour = c | kPaletteFlag;
                changed = true;
            }
        } else if (a.id == kAttrFace && isFont) {
            // Only the first name of a list counts: "Arial, Helvetica" gives "Arial". An empty
            // first name leaves the face alone.
            const std::string f = StrTrimmed(a.text.substr(0, a.text.find(',')));
            if (!f.empty()) {
                face = f;
                changed = true;
            }
        }
    }
    // BASEFONT sets the font only while nothing has been added to the page, and only at page
    // level, not inside a table cell.
    if (!isFont && !(container_ == page_ && page_->IsEmpty())) return false;
    // The push comes before the test of changed: a FONT without a usable attribute must still add
    // an entry, because its end tag will pop one.
    if (!PushFont() || !changed) return false;
    FontSpec& font = Current();
    font.color = colour;
    if (size > 0) {
        font.relSize = kFontSizes[size - 1];
        font.pointSize = MulDiv(page_->baseSize, font.relSize, 12);
    }
    font.face = face;
    return true;
}

bool HTMLParser::StepFontSize(bool bigger)
{
    // Position in kFontSizes counted from 1; 0 means the size is not in the table and no step is
    // taken. From 12, position 3, BIG goes to 14 and SMALL to 10.
    int index = 0;
    for (int i = 0; i < 7; ++i)
        if (Current().relSize == kFontSizes[i]) index = i + 1;
    if (bigger && index >= 1 && index <= 6) ++index;
    else if (index >= 2) --index;
    else return false;
    if (!PushFont()) return false;
    Current().relSize = kFontSizes[index - 1];
    Current().pointSize = MulDiv(page_->baseSize, Current().relSize, 12);
    return true;
}

// Walks the attributes in order, since one A tag may both start a link (HREF) and name an anchor
// (NAME).
void HTMLParser::OpenLink(int level)
{
    for (const CAttribute& a : attributes_.Items()) {
        if (a.id == kAttrHref) {
            // Links do not nest, so a new HREF ends the open one first. An empty HREF does only
            // that.
            CloseLink();
            if (a.text.empty()) continue;
            if (linkCounter_ >= PageLimits::kMaxLinks) {
                page_->NoteLimit("links");
                continue;
            }
            linkOpen_ = true;
            // Counted up before use, so the first link of a page gets id 1. Past the limit the
            // text stays ordinary text, while a NAME on the same tag still works.
            ++linkCounter_;
            CAttribute target;
            // A program web link: its address, or the HREF when the name is
            // unknown; never a target frame.
            if (attributes_.Find(kAttrReg, target)) {
                const std::string path = page_->host ? page_->host->WebLinkPath(target.text) : std::string();
                link_.Set(path.empty() ? a.text : path, "", linkCounter_);
            } else link_.Set(a.text, attributes_.Find(kAttrTarget, target) ? target.text : "", linkCounter_);
            // CloseLink pops this entry again. Colour and underline are set on the copy, so the
            // font before the link comes back unchanged.
            PushFont();
            if (!attributes_.Has(kAttrNoUl)) Current().flags |= kUnderline;
            Current().color = page_->linkColor | kPaletteFlag;
            // The block may be null here. The link is not lost then: the next OpenBlock sees
            // linkOpen_ and passes link_ on.
            if (page_->host) page_->host->CreateLinkWindow(link_.url, link_.linkId, block_.get());
            if (block_) block_->PushLinkFont(kAttrHref, *page_, link_, Current(), styleFlags_, script_);
        } else if (a.id == kAttrName && !a.text.empty()) {
            // An anchor needs a block to point to. Names are stored in upper case, and a repeated
            // name replaces the earlier entry.
            EnsureBlock(level);
            (*anchors_)[AsciiUpper(a.text)] = block_.get();
        }
    }
}

// Does nothing without an open link, so tables can call it at every boundary. link_ is cleared and
// the font popped before the block is told, so the text after it gets the font from before the
// link.
void HTMLParser::CloseLink()
{
    if (!linkOpen_) return;
    link_.Clear();
    linkOpen_ = false;
    PopFont();
    if (block_) block_->PushLinkFont(kAttrEndOfLink, *page_, link_, Current(), styleFlags_, script_);
}

// An end tag always takes the surrounding default, as does a missing or unknown ALIGN.
int HTMLParser::GetAlignment(bool forEndP) const
{
    CAttribute a;
    if (forEndP || !attributes_.Find(kAttrAlign, a)) return defaultAlign_;
    return AlignmentOf(a.text, defaultAlign_);
}

// A second TITLE replaces the first. The length is tested before each piece is added, so the last
// piece may run past 1024; further text is read but not kept. The token that ends the text is left
// for the caller.
void HTMLParser::ReadTitle()
{
    page_->title.clear();
    NextToken();
    while (token_ == kText) {
        if (page_->title.size() < 1024) page_->title += tokenText_;
        NextToken();
    }
}

// The main loop, entered again for CENTER, DIV, table cells and captions. It ends in two ways: at
// the end of the body or input it steps past the token, while at an end tag registered with
// ExpectEndTags it returns with that tag still in token_, so the caller can see what stopped it.
void HTMLParser::ParseBody(int level)
{
    while (token_ != kEof && token_ != End(BODY)) {
        switch (token_) {
        case Start(TITLE):
            ReadTitle();
            break;
        case Start(BODY):
            // BODY counts only while the container is empty. The block opened before it was made
            // with the old colours, so it is dropped and a new one opened once the attributes are
            // read.
            if (container_ && container_->IsEmpty()) {
                block_.reset();
                for (const CAttribute& a : attributes_.Items()) {
                    COLORREF c = 0;
                    if (a.id == kAttrText && ParseColor(a.text, c)) {
                        Current().color = c | kPaletteFlag;
                        page_->textColor = c;
                    } else if (a.id == kAttrLink && ParseColor(a.text, c)) {
                        page_->linkColor = c;
                    } else if (a.id == kAttrBgColor && ParseColor(a.text, c)) {
                        page_->SetBackgroundColor(c | kPaletteFlag);
                    } else if (a.id == kAttrBackground) {
                        page_->SetBackgroundImage(a.text);
                    }
                }
                const bool wasOpen = linkOpen_;
                // Hides an open link from OpenBlock, so the fresh block starts as plain text; the
                // flag is put back right after.
                linkOpen_ = false;
                OpenBlock(level, defaultAlign_);
                linkOpen_ = wasOpen;
            }
            NextToken();
            break;
        case Start(HR):
            // Puts the text so far above the rule. No block is opened after it; the next text does
            // that.
            AppendBlock();
            if (container_) container_->AddSection(std::make_unique<CHorzLine>(attributes_));
            NextToken();
            break;
        case Start(BASE): {
            CAttribute a;
            if (attributes_.Find(kAttrHref, a)) baseHref_ = a.text;
            if (attributes_.Find(kAttrTarget, a)) baseTarget_ = a.text;
            NextToken();
            break;
        }
        case Start(OL):
        case Start(UL):
        case Start(DIR):
        case Start(MENU):
        case Start(DL):
            // ParseList returns standing on the tag that ended the list, or still on the start tag
            // when the nesting limit refused it. The NextToken after it steps over either.
            ParseList(level + 1, token_);
            NextToken();
            break;
        case Start(BLOCKQUOTE):
            AppendBlock();
            ParseList(level + 1, token_);
            NextToken();
            break;
        case Start(CENTER):
        case Start(DIV):
            ParseCenter(level);
            break;
        default:
            if (IsInlineToken(token_) || token_ == Start(TABLE)) {
                HandleTag(level);
                break;
            }
            // Leaves without NextToken: the construct that registered this tag must find it in
            // token_. Other unknown tags are skipped, and their content is read as usual.
            if (Expected(token_)) return;
            NextToken();
            break;
        }
    }
    NextToken();
}

// Parses the content with a new default alignment in a body of its own and puts the old one back.
// At the nesting limit only the start tag is skipped, so the content still appears, without the
// alignment.
void HTMLParser::ParseCenter(int level)
{
    if (!Nest()) {
        NextToken();
        return;
    }
    AppendBlock();
    const int saved = defaultAlign_;
    if (token_ == Start(CENTER)) {
        defaultAlign_ = 2;
    } else {
        CAttribute a;
        if (attributes_.Find(kAttrAlign, a)) defaultAlign_ = AlignmentOf(a.text, defaultAlign_);
    }
    OpenBlock(level, defaultAlign_);
    NextToken();
    // Either end tag closes either element. The registration must be released with the same list
    // once the body is read.
    ExpectEndTags({End(CENTER), End(DIV)});
    ParseBody(level);
    ReleaseEndTags({End(CENTER), End(DIV)});
    AppendBlock();
    defaultAlign_ = saved;
    OpenBlock(level, defaultAlign_);
    // Consumed only if it is the tag that closes this element; another one belongs to an enclosing
    // construct and stays in token_.
    if (token_ == End(CENTER) || token_ == End(DIV)) NextToken();
    Unnest();
}

// Folds a run of paragraph tags into one space, with the alignment of the last tag. For an end tag
// followed by a P with ALIGN=center, the first gives the default, the second 2, and one centred
// block opens. The token after the run is already read on return.
void HTMLParser::ParseParagraphs(int level)
{
    AppendBlock();
    if (container_) container_->AddSection(std::make_unique<CParagraphSpace>());
    int align = GetAlignment(token_ == End(P));
    for (;;) {
        SkipWhite();
        NextToken();
        if (token_ != Start(P) && token_ != End(P)) break;
        align = GetAlignment(token_ == End(P));
    }
    OpenBlock(level, align);
}

// Acts on one token. Cases that break reach the NextToken at the end; those that return have
// called a method that already moved on, and a second NextToken would lose a token.
void HTMLParser::HandleTag(int level)
{
    switch (token_) {
    case kText:
        EnsureBlock(level);
        block_->AppendText(tokenText_);
        break;
    case Start(P):
    case End(P): {
        ParseParagraphs(level);
        return;
    }
    case Start(BR): {
        // The alignment for the next line comes from the block being closed, so a line break
        // inside a centred paragraph does not fall back to the default.
        const int align = block_ ? block_->EnsureText() : defaultAlign_;
        AppendBlock();
        OpenBlock(level, align);
        block_->SetClear(attributes_);
        break;
    }
    // Styles are bits, not counters: one end tag switches bold off however many start tags came
    // before it.
    case Start(B): case Start(STRONG): styleFlags_ |= kBold; Restyle(); break;
    case End(B): case End(STRONG): styleFlags_ &= ~kBold; Restyle(); break;
    case Start(I): case Start(EM): case Start(CITE): case Start(VAR): styleFlags_ |= kItalic; Restyle(); break;
    case End(I): case End(EM): case End(CITE): case End(VAR): styleFlags_ &= ~kItalic; Restyle(); break;
    case Start(U): styleFlags_ |= kUnderline; Restyle(); break;
    case End(U): styleFlags_ &= ~kUnderline; Restyle(); break;
    case Start(S): case Start(STRIKE): styleFlags_ |= kStrikeOut; Restyle(); break;
    case End(S): case End(STRIKE): styleFlags_ &= ~kStrikeOut; Restyle(); break;
    case Start(SUB): script_ = 1; Restyle(); break;
    case Start(SUP): script_ = 2; Restyle(); break;
    case End(SUB): case End(SUP): script_ = 0; Restyle(); break;
    case Start(TT): case Start(CODE): case Start(KBD): case Start(SAMP):
        if (PushFont()) {
            Current().face = page_->fixedFace;
            Current().relSize = 10;
            Current().pointSize = MulDiv(page_->baseSize, 10, 12);
            Current().fixedPitch = true;
        }
        Restyle();
        break;
    case End(TT): case End(CODE): case End(KBD): case End(SAMP): case End(FONT): case End(BIG): case End(SMALL):
        PopFont();
        Restyle();
        break;
    case Start(FONT):
    case Start(BASEFONT):
        if (ApplyFontAttributes(token_ == Start(FONT))) Restyle();
        break;
    case Start(BIG):
    case Start(SMALL):
        if (StepFontSize(token_ == Start(BIG))) Restyle();
        break;
    case Start(H):
        // Tested before the block is closed, so with a full font stack the whole tag is ignored
        // and the line is not broken. It is PushFont's own bound, so the push below succeeds.
        if (static_cast<int>(fonts_.size()) - 1 < kMaxPushedFonts) {
            AppendBlock();
            PushFont();
            Current().relSize = HeadingSize(headingLevel_);
            Current().pointSize = MulDiv(page_->baseSize, Current().relSize, 12);
            if (headingLevel_ > 0) Current().flags |= kBold;
            if (container_) container_->AddSection(std::make_unique<CHeadingSpace>(headingLevel_));
            OpenBlock(level, GetAlignment(false));
        }
        break;
    case End(H):
        // With only the base font left there is no heading to close, and a stray end tag adds no
        // space.
        if (fonts_.size() > 1) {
            AppendBlock();
            if (container_) container_->AddSection(std::make_unique<CHeadingSpace>(headingLevel_));
            PopFont();
        }
        break;
    case Start(ADDRESS):
        AppendBlock();
        PushFont();
        Current().flags |= kItalic;
        OpenBlock(level, defaultAlign_);
        break;
    case End(ADDRESS):
        AppendBlock();
        PopFont();
        break;
    case Start(PRE):
        ParsePre(level, false);
        return;
    case Start(A):
        OpenLink(level);
        break;
    case End(A):
        CloseLink();
        break;
    case Start(IMG):
        EnsureBlock(level);
        block_->AddImage(attributes_, container_);
        break;
    case Start(TABLE):
        ParseTable(level);
        return;
    case Start(FORM):
        // The page owns the form; form_ only points to it until the end tag.
        form_ = page_->AddForm(std::make_unique<HTMLForm>(*page_, &attributes_));
        break;
    case End(FORM):
        form_ = nullptr;
        break;
    case Start(TEXTAREA): {
        EnsureBlock(level);
        // A text area outside a form gets one of its own, made from the text area's attributes. It
        // stays current, so later text areas join it until a FORM tag changes that.
        if (!form_) form_ = page_->AddForm(std::make_unique<HTMLForm>(*page_, &attributes_));
        auto* control = static_cast<CTextAreaFormControl*>(block_->AddFormControl(*page_, attributes_, form_));
        ReadTextArea(control);
        break;
    }
    case End(TEXTAREA):
        break;
    case Start(INPUT):
    case Start(SELECT):
        // No control is built for these two; the tag is logged and passed over.
        Tax::Log(2, kFormControlLog);
        break;
    case Start(MAP):
        ParseMap();
        return;
    case Start(PAGE):
        AppendBlock();
        if (container_) container_->AddSection(std::make_unique<CPage>());
        break;
    case Start(SCRIPT):
        ParseScript();
        break;
    default:
        break;
    }
    NextToken();
}

// Entered with token_ on the list's start tag, and returns on the tag that ended the list, which
// the caller steps over. Inner lists recurse one level deeper.
void HTMLParser::ParseList(int level, int listToken)
{
    if (!Nest()) return;
    int number = 1;
    char style = '1';
    bool plain = false;
    CAttribute a;
    if (listToken == Start(OL)) {
        // A negative START is ignored and numbering begins at 1. With START=5 the items get 5, 6
        // and so on, since the number rises only when an LI is met.
        if (attributes_.Find(kAttrStart, a) && a.number >= 0) number = a.number;
        if (attributes_.Find(kAttrType, a) && !a.text.empty()) style = a.text[0];
    } else if (listToken == Start(UL)) {
        plain = attributes_.Has(kAttrPlain);
    }
    const auto isListEnd = [](int t) {
        // Any list's end tag ends the current list, whichever kind opened it.
        return t == End(OL) || t == End(UL) || t == End(DIR) || t == End(MENU) || t == End(DL) || t == End(BLOCKQUOTE);
    };
    AppendBlock();
    NextToken();
    while (!isListEnd(token_) && token_ != kEof) {
        switch (token_) {
        case Start(HR):
            AppendBlock();
            if (container_) container_->AddSection(std::make_unique<CHorzLine>(attributes_));
            NextToken();
            break;
        case Start(OL): case Start(UL): case Start(DIR): case Start(MENU): case Start(DL):
            ParseList(level + 1, token_);
            NextToken();
            break;
        case Start(LI):
            AppendBlock();
            if (listToken == Start(OL)) {
                block_ = std::make_unique<COListItem>(level, number++, style, Current(), linkOpen_ ? &link_ : nullptr,
                                                      styleFlags_);
            } else {
                auto item = std::make_unique<CUListItem>(level, Current(), linkOpen_ ? &link_ : nullptr, styleFlags_);
                item->bulletHidden = plain;
                block_ = std::move(item);
            }
            block_->SetPage(page_);
            script_ = 0;
            // Blanks and a P directly after LI are dropped; otherwise the paragraph space would
            // part the item's mark from its text.
            SkipWhite();
            NextToken();
            if (token_ == Start(P)) NextToken();
            break;
        case Start(DT):
        case Start(DD):
            AppendBlock();
            // A term sits one level further out than its definition: in a DL directly in the body
            // at level 0, DT gets 0 and DD gets 1.
            block_ = std::make_unique<CDListItem>(token_ == Start(DT) ? level - 1 : level, Current(),
                                                  linkOpen_ ? &link_ : nullptr, styleFlags_);
            block_->SetPage(page_);
            script_ = 0;
            NextToken();
            break;
        case Start(BLOCKQUOTE):
            AppendBlock();
            ParseList(level + 1, token_);
            NextToken();
            break;
        case Start(CENTER):
        case Start(DIV):
            // ParseBody is entered with the CENTER or DIV still in token_ and handles it itself.
            // The registered list end tags make it return to this loop; it would otherwise skip
            // them as unknown.
            ExpectEndTags({End(OL), End(UL), End(DIR), End(MENU), End(DL), End(BLOCKQUOTE), kEof});
            ParseBody(level);
            ReleaseEndTags({End(OL), End(UL), End(DIR), End(MENU), End(DL), End(BLOCKQUOTE), kEof});
            break;
        case Start(TABLE):
            if (block_) block_->EnsureText();
            ParseTable(level);
            break;
        default:
            if (IsInlineToken(token_)) {
                HandleTag(level);
                break;
            }
            if (Expected(token_)) {
                AppendBlock();
                Unnest();
                return;
            }
            NextToken();
            break;
        }
    }
    AppendBlock();
    Unnest();
}

// Stores the last block in the cell's content and leaves no container, so nothing read before the
// next cell can land in this one.
void HTMLParser::FinishCell(TableCell* cell, CCellList* row)
{
    if (container_) AppendBlock();
    block_.reset();
    (void)cell;
    (void)row;
    container_ = nullptr;
}

// Reads the content of a cell or caption up to the next tag of the table's structure and leaves
// that tag for ParseTable's loop. Start tags are in the list too, so a missing TD or TR end tag
// does no harm.
void HTMLParser::ParseTablePart()
{
    ExpectEndTags({End(TABLE), Start(TD), End(TD), Start(TH), End(TH), Start(TR), End(TR), Start(CAPTION),
                   End(CAPTION)});
    ParseBody(0);
    ReleaseEndTags({End(TABLE), Start(TD), End(TD), Start(TH), End(TH), Start(TR), End(TR), Start(CAPTION),
                    End(CAPTION)});
}

// Alignment is the cell's own, else the row's, else centre for TH and left for TD. On return
// container_ still points into the cell, so FinishCell must run while the cell is alive.
std::unique_ptr<TableCell> HTMLParser::ParseCell(int rowAlign, int rowVAlign, int tableAlign)
{
    int align;
    if (token_ == Start(TH)) {
        align = rowAlign ? rowAlign : 2;
        styleFlags_ |= kBold;
    } else {
        align = rowAlign ? rowAlign : 1;
        styleFlags_ &= ~kBold;
    }
    CAttribute a;
    if (attributes_.Find(kAttrAlign, a)) align = AlignmentOf(a.text, align);
    int valign = rowVAlign;
    if (attributes_.Find(kAttrVAlign, a)) {
        const std::string v = AsciiLower(a.text);
        // 0 top, 1 middle, 2 bottom; an unknown word keeps the row's value.
        valign = v == "top" ? 0 : v == "middle" ? 1 : v == "bottom" ? 2 : valign;
    }
    auto cell = std::make_unique<TableCell>(page_, valign, &attributes_);
    container_ = &cell->content;
    SkipWhite();
    NextToken();
    if (token_ == Start(P) || token_ == End(P)) {
        // A paragraph tag that opens the cell replaces the cell's alignment with its own ALIGN, or
        // with the one in force around the table. It is consumed here, so no paragraph space is
        // put at the top of the cell.
        align = token_ == Start(P) && attributes_.Find(kAttrAlign, a) ? AlignmentOf(a.text, tableAlign) : tableAlign;
        NextToken();
    }
    defaultAlign_ = align;
    block_.reset();
    ParseTablePart();
    return cell;
}

// Captions are centred unless their content says otherwise. ALIGN is read here only for the
// position: "bottom" puts the caption below the table.
void HTMLParser::ParseCaption(CHTMLTable& table)
{
    CAttribute a;
    if (attributes_.Find(kAttrAlign, a) && AsciiLower(a.text) == "bottom") table.SetCaptionBelow();
    container_ = &table.Caption().content;
    defaultAlign_ = 2;
    block_.reset();
    NextToken();
    ParseTablePart();
    AppendBlock();
    container_ = nullptr;
    if (token_ == End(CAPTION)) NextToken();
}

// Builds the table apart from the page and adds it to the outer container when complete. Font
// depth, alignment and style flags are saved on entry and restored at the end, so nothing set in a
// cell reaches the text after the table.
void HTMLParser::ParseTable(int level)
{
    if (tableNesting_ >= PageLimits::kMaxTableNesting) {
        page_->NoteLimit("table nesting depth");
        NextToken();
        return;
    }
    if (!Nest()) {
        NextToken();
        return;
    }
    ++tableNesting_;
    // Ends the link before the font depth is taken, so that savedDepth does not count the link's
    // font.
    CloseLink();
    const std::size_t savedDepth = fonts_.size();
    const int savedAlign = defaultAlign_;
    const int savedFlags = styleFlags_;
    CCell* outer = container_;
    // The text before the table must go into the outer container while container_ still points
    // there.
    AppendBlock();
    container_ = nullptr;
    auto table = std::make_unique<CHTMLTable>(page_, attributes_, defaultAlign_, outer, level);
    std::unique_ptr<CCellList> row;
    std::unique_ptr<TableCell> cell;
    int rowAlign = 0, rowVAlign = 1;
    const auto finishCell = [&] {
        // Must come before the cell is moved or dropped, because it writes the last block through
        // container_ into the cell. A cell past the column limit is parsed but not kept.
        FinishCell(cell.get(), row.get());
        if (cell && row) {
            if (static_cast<int>(row->cells.size()) < PageLimits::kMaxColumns) row->Add(std::move(cell));
            else page_->NoteLimit("table columns");
        }
        cell.reset();
    };
    const auto finishRow = [&] {
        if (cell) finishCell();
        if (row) table->AddRow(std::move(row));
        row.reset();
    };
    NextToken();
    while (token_ != End(TABLE) && token_ != kEof) {
        switch (token_) {
        // Text between the cells goes to the outer container. The table itself is added only at
        // the end, so such text appears above it.
        case kText: {
            CCell* saved = container_;
            container_ = outer;
            ParseTablePart();
            AppendBlock();
            container_ = saved;
            break;
        }
        case Start(TD):
        case Start(TH):
            // Whatever the previous cell left open ends here: link, fonts and styles, so an
            // unclosed bold or FONT stays within its cell.
            CloseLink();
            PopFontsTo(savedDepth);
            styleFlags_ = savedFlags;
            if (cell) finishCell();
            // A cell without a TR before it starts a row by itself, with no row alignment and
            // middle as vertical alignment.
            if (!row) {
                row = std::make_unique<CCellList>();
                rowAlign = 0;
                rowVAlign = 1;
            }
            cell = ParseCell(rowAlign, rowVAlign, savedAlign);
            break;
        case End(TD):
        case End(TH):
            if (cell) finishCell();
            else FinishCell(nullptr, row.get());
            NextToken();
            break;
        case Start(TR): {
            CloseLink();
            // Also closes a row whose end tag is missing. It must run before the new row replaces
            // the old one.
            finishRow();
            row = std::make_unique<CCellList>();
            CAttribute a;
            // 0 means the row sets nothing, and ParseCell then picks the default for TH or TD.
            rowAlign = attributes_.Find(kAttrAlign, a) ? AlignmentOf(a.text, 0) : 0;
            rowVAlign = 1;
            if (attributes_.Find(kAttrVAlign, a)) {
                const std::string v = AsciiLower(a.text);
                rowVAlign = v == "top" ? 0 : v == "bottom" ? 2 : 1;
            }
            row->ReadAttributes(attributes_);
            NextToken();
            break;
        }
        case End(TR):
            CloseLink();
            finishRow();
            NextToken();
            break;
        case Start(CAPTION):
            PopFontsTo(savedDepth);
            CloseLink();
            styleFlags_ = savedFlags;
            if (cell) finishCell();
            ParseCaption(*table);
            break;
        default:
            NextToken();
            break;
        }
    }
    PopFontsTo(savedDepth);
    CloseLink();
    // At the end of the input, or with end tags missing, the last cell and row are still stored.
    if (cell) finishCell();
    if (row) table->AddRow(std::move(row));
    block_.reset();
    container_ = outer;
    if (container_) container_->AddSection(std::move(table));
    styleFlags_ = savedFlags;
    defaultAlign_ = savedAlign;
    NextToken();
    --tableNesting_;
    Unnest();
}

// Reads characters directly, so other tags inside the element are shown as text. With plainText
// the whole input is taken and not even the end tag is looked for.
void HTMLParser::ParsePre(int level, bool plainText)
{
    AppendBlock();
    // With the font stack full the current font itself takes the change.
    PushFont();
    {
        Current().face = page_->fixedFace;
        Current().relSize = 10;
        Current().pointSize = MulDiv(page_->baseSize, 10, 12);
        Current().fixedPitch = true;
    }
    const auto open = [&] {
        block_ = std::make_unique<CPreformated>(level, Current(), linkOpen_ ? &link_ : nullptr, 1, styleFlags_);
        block_->SetPage(page_);
        script_ = 0;
    };
    open();
    keepWhite_ = true;
    std::string buffer;
    for (;;) {
        if (ch_ == kEofChar) break;
        // Each line becomes a block of its own, an empty one included, which keeps blank lines
        // visible.
        if (ch_ == 0x0D) {
            block_->AppendText(buffer);
            buffer.clear();
            AppendBlock();
            open();
            NextChar();
            continue;
        }
        buffer += static_cast<char>(ch_);
        NextChar();
        // The end tag is found at the tail of the buffer, in upper or lower case: "abc</pre>" has
        // 9 characters, 6 are cut off and "abc" is left.
        if (!plainText && buffer.size() >= 6 && AsciiUpper(buffer.substr(buffer.size() - 6)) == "</PRE>") {
            buffer.resize(buffer.size() - 6);
            break;
        }
        if (buffer.size() > 200) {
            block_->AppendText(buffer);
            buffer.clear();
        }
    }
    block_->AppendText(buffer);
    AppendBlock();
    keepWhite_ = false;
    PopFont();
    // Plain text was read to the end of the input, so there is no further token to fetch.
    if (!plainText) NextToken();
}

// Collects the AREA tags and ignores everything else up to the end tag. A map without an end tag
// is dropped. The name is stored in upper case.
void HTMLParser::ParseMap()
{
    CAttribute a;
    auto map = std::make_unique<CMapItem>(attributes_.Find(kAttrName, a) ? AsciiUpper(a.text) : std::string());
    NextToken();
    while (token_ != End(MAP) && token_ != kEof) {
        if (token_ == Start(AREA)) {
            // Areas count against the page's links as well as the map's own limit, since both draw
            // on linkCounter_.
            if (static_cast<int>(map->AreaCount()) < PageLimits::kMaxAreasPerMap &&
                linkCounter_ < PageLimits::kMaxLinks)
                map->AddArea(attributes_, linkCounter_);
            else
                page_->NoteLimit("image map areas");
        }
        NextToken();
    }
    if (token_ == End(MAP)) {
        // One focusable window per map, for its first area. It is made before the map is moved to
        // the page and map becomes null.
        if (map->AreaCount() > 0 && !map->UrlAt(0).empty() && page_->host)
            page_->host->CreateLinkWindow(map->UrlAt(0), map->LinkIdAt(0), block_.get());
        page_->AddMap(std::move(map));
    }
    NextToken();
}

void HTMLParser::ParseScript()
{
    // With a script handler the text is read raw (comments kept) and handed
    // over; without one it is skipped up to its end tag, comments inside it
    // as comments.
    const bool handled = page_->host && page_->host->HasScriptHandler();
    CAttribute language;
    const std::string lang = attributes_.Find(kAttrLanguage, language) ? language.text : std::string();
    std::string script;
    const auto keep = [&](const std::string& piece) {
        // A piece that would take the script past kMaxInput is left out, while reading goes on to
        // the end tag.
        if (handled && script.size() + piece.size() <= kMaxInput) script += piece;
    };
    raw_ = handled;
    for (;;) {
        if (ch_ == kEofChar) break;
        if (ch_ != '<') {
            // Line ends arrive as a single 0x0D and are handed over as CR LF.
            keep(ch_ == 0x0D ? std::string("\r\n") : std::string(1, static_cast<char>(ch_)));
            NextChar();
            continue;
        }
        std::string piece = "<";
        NextChar();
        // Eight characters are just enough for "</SCRIPT"; the closing bracket is tested after it.
        // A longer name stops at eight with a letter next, so it is kept as script text.
        while (piece.size() < 8 && ((ch_ >= 'A' && ch_ <= 'Z') || (ch_ >= 'a' && ch_ <= 'z') || ch_ == '/')) {
            piece += static_cast<char>(ch_);
            NextChar();
        }
        if (ch_ == '>') {
            piece += '>';
            NextChar();
            if (AsciiUpper(piece) == "</SCRIPT>") break;
        }
        keep(piece);
    }
    // Switched off before HandleTag fetches the next token, which must be read in the normal way
    // again.
    raw_ = false;
    if (handled) page_->host->OnScript(lang, script);
}

// Reads the content as characters and passes it on line by line. A null control is allowed: the
// text is still consumed, so it does not show up in the page.
void HTMLParser::ReadTextArea(CTextAreaFormControl* control)
{
    std::string line;
    bool ended = false;
    while (!ended && ch_ != kEofChar) {
        if (ch_ == 0x0D) {
            if (control) control->AddLine(line);
            line.clear();
            NextChar();
            continue;
        }
        if (ch_ == '<') {
            std::string piece = "<";
            NextChar();
            // Stops at a blank as well as at the bracket, so an end tag with blanks before its
            // bracket is recognised. Other markup is kept as text: "<b>" adds "<b" here and the
            // bracket on the next round.
            while (ch_ != ' ' && ch_ != 0x0D && ch_ != '>' && ch_ != kEofChar && piece.size() < 100) {
                piece += static_cast<char>(ch_);
                NextChar();
            }
            if (AsciiUpper(piece) == "</TEXTAREA") ended = true;
            else if (line.size() < 4096) line += piece;
            continue;
        }
        if (line.size() < 4096) line += static_cast<char>(ch_);
        NextChar();
    }
    while (ch_ != '>' && ch_ != kEofChar) NextChar();
    // Steps over the bracket of the end tag, so the next token starts behind it.
    if (ch_ == '>') NextChar();
    // A last line without a line end is added too, but an empty one is not, so a break just before
    // the end tag makes no extra line.
    if (!line.empty() && control) control->AddLine(line);
    if (control) control->Reset();
}

}  // namespace Render
