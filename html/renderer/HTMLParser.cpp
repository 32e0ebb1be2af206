// The lexical layer of the renderer's parser: characters, comments, tags,
// attributes, character references and text runs.
#include "html/renderer/HTMLParser.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"

namespace Render {

namespace {

// Stands for the end of input in ch_. A 0x1A byte in the page itself reads the same way.
constexpr int kEofChar = 0x1A;

// The position in this table is the tag id that LookupTag returns, so the order must match the tag
// constants in HTMLParser. Names are upper case because ReadTag collects upper_.
constexpr const char* kTagNames[] = {
    "HTML", "TITLE", "BODY", "HEAD", "B", "I", "H", "EM", "STRONG", "U", "CITE", "VAR", "TT", "CODE", "KBD", "SAMP",
    "OL", "UL", "DIR", "MENU", "DL", "A", "ADDRESS", "BLOCKQUOTE", "PRE", "CENTER", "TABLE", "TD", "TH", "CAPTION",
    "FORM", "TEXTAREA", "SELECT", "OPTION", "FONT", "SUB", "SUP", "BIG", "SMALL", "P", "MAP", "FRAMESET", "NOFRAMES",
    "SCRIPT", "DIV", "S", "STRIKE", "TR", "LI", "BR", "HR", "DD", "DT", "IMG", "BASE", "BUTTON", "INPUT", "SELECTED",
    "BASEFONT", "AREA", "FRAME", "PAGE"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof(kTagNames) / sizeof(kTagNames[0]) == HTMLParser::kTagCount);

// Attribute names in id order (kAttrHref is 1); the table's second VALUE
// is the same attribute and needs no row.
constexpr const char* kAttrNames[] = {
    "HREF", "NAME", "SRC", "ALT", "ALIGN", "TEXT", "BGCOLOR", "LINK", "BACKGROUND", "COLSPAN", "ROWSPAN", "BORDER",
    "CELLPADDING", "CELLSPACING", "VALIGN", "WIDTH", "START", "VALUE", "TYPE", "CHECKBOX", "RADIO", "METHOD",
    "ACTION", "CHECKED", "SIZE", "MAXLENGTH", "COLS", "ROWS", "MULTIPLE", "SELECTED", "FACE", "COLOR", "TRANSP",
    "CLEAR", "ISMAP", "BORDERCOLOR", "USEMAP", "SHAPE", "COORDS", "NOHREF", "HEIGHT", "PLAIN", "TARGET", "NORESIZE",
    "SCROLLING", "HSPACE", "LANGUAGE", "FRAMEBORDER", "MARGINWIDTH", "MARGINHEIGHT", "FORM", "FIELD", "COPY", "INDEX",
    "SCRIPT", "CHILDFORM", "ROCOLOR", "ROLLOVER", "DISABLE", "FOCUS", "SETFOCUS", "TRANSPCOLOR", "REG", "DISABLED",
    "NOUL"};
static_assert(sizeof(kAttrNames) / sizeof(kAttrNames[0]) == kAttrNoUl);

// Tags whose attributes replace the attribute list.
constexpr int kAttributeTags[] = {
    HTMLParser::IMG,  HTMLParser::BASE, HTMLParser::A,        HTMLParser::BODY,  HTMLParser::TD,   HTMLParser::TH,
    HTMLParser::TR,   HTMLParser::TABLE, HTMLParser::CAPTION, HTMLParser::OL,    HTMLParser::UL,   HTMLParser::INPUT,
    HTMLParser::FORM, HTMLParser::TEXTAREA, HTMLParser::SELECT, HTMLParser::OPTION, HTMLParser::P, HTMLParser::FONT,
    HTMLParser::BASEFONT, HTMLParser::BR, HTMLParser::H, HTMLParser::MAP, HTMLParser::AREA, HTMLParser::HR,
    HTMLParser::FRAME, HTMLParser::FRAMESET, HTMLParser::SCRIPT, HTMLParser::DIV};

// Named references: the first five, then the 96 names of 0xA0 to 0xFF.
constexpr const char* kEntityLow[] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
    "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
    "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute",
    "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
static_assert(sizeof(kEntityLow) / sizeof(kEntityLow[0]) == 96);

// Names are case-sensitive, as "Eacute" and "eacute" are different characters. A table name maps
// to 0xA0 plus its index: "copy" is at index 9 and gives 0xA9. The result is a single-byte
// character code, or -1 for an unknown name.
int EntityChar(const std::string& name)
{
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    if (name == "trade") return 0x99;
    for (int i = 0; i < 96; ++i)
        if (name == kEntityLow[i]) return 0xA0 + i;
    return -1;
}

int LookupTag(const std::string& name)
{
    for (int i = 0; i < HTMLParser::kTagCount; ++i)
        if (name == kTagNames[i]) return i;
    return -1;
}

// An unknown name still gets an id, so ReadAttribute consumes its value like that of a known one.
int LookupAttribute(const std::string& name)
{
    for (int i = 0; i < kAttrNoUl; ++i)
        if (name == kAttrNames[i]) return i + 1;
    return kAttrUnknown;
}

}  // namespace

// Does not advance at the end, so further reads keep returning kEofChar. Bytes come back as 0 to
// 255, which leaves -1 free to mean an empty pushedBack_.
int HTMLParser::ReadByte()
{
    if (cur_ >= end_) return kEofChar;
    return *cur_++;
}

// Reads one character into ch_ and upper_, taking the pushed-back byte first. Line ends become
// 0x0D and tabs become spaces, so the code above tests just those two for white space. With
// eofIsError, running out of input throws, which is how an unclosed comment is reported.
void HTMLParser::ReadChar(bool eofIsError)
{
    int c;
    if (pushedBack_ >= 0) {
        c = pushedBack_;
        pushedBack_ = -1;
    } else {
        c = ReadByte();
    }
    if (c == '\r' || c == '\n') {
        // CR LF, LF CR, a lone CR and a lone LF are each one line end.
        const int next = pushedBack_ >= 0 ? pushedBack_ : ReadByte();
        pushedBack_ = -1;
        // A byte that does not complete a pair is kept for the next call. In CR LF LF the first
        // two bytes make one line end and the last LF makes a second.
        if (!((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))) pushedBack_ = next;
        c = 0x0D;
    } else if (c == '\t') {
        c = ' ';
    }
    ch_ = c;
    upper_ = (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c == kEofChar && eofIsError) throw CHTMLException(kOpenComment);
}

// Steps to the next character outside comments and <!...> declarations. Since the tag, attribute
// and text readers all advance through here, a comment vanishes wherever it stands: "a<!-- x -->b"
// reads as "ab". In raw mode '<' is passed through untouched.
void HTMLParser::NextChar()
{
    for (;;) {
        ReadChar();
        if (ch_ != '<' || raw_) return;
        // Looks ahead by a raw byte so that ch_ stays '<' if no '!' follows. The byte is pushed
        // back unconverted, and ReadChar handles it as usual on the next call.
        const int peek = pushedBack_ >= 0 ? pushedBack_ : ReadByte();
        pushedBack_ = -1;
        if (peek != '!') {
            pushedBack_ = peek;
            return;
        }
        ReadChar(true);
        if (ch_ == '-') {
            ReadChar(true);
            if (ch_ == '-') {
                SkipComment();
                continue;
            }
        }
        while (ch_ != '>') ReadChar(true);
    }
}

// Entered with the opening dashes already read. A comment ends at two dashes followed by '>', with
// further dashes, spaces or line ends allowed in between, so "-- >" closes it too. On return ch_
// is that '>', and NextChar reads on past it.
void HTMLParser::SkipComment()
{
    for (;;) {
        ReadChar(true);
        if (ch_ != '-') continue;
        ReadChar(true);
        if (ch_ != '-') continue;
        do ReadChar(true);
        while (ch_ == '-' || ch_ == ' ' || ch_ == 0x0D);
        if (ch_ == '>') return;
    }
}

void HTMLParser::SkipWhite()
{
    while (ch_ == ' ' || ch_ == 0x0D) NextChar();
}

// Expects ch_ to hold the first unread character and leaves it on the one after the token.
// NextChar must therefore have been called once before the first token. At the end of input
// nothing is consumed, so repeated calls keep giving kEof.
void HTMLParser::NextToken()
{
    // Bounds the total work, so a page that would keep the parser going too long ends in an
    // exception.
    if (++steps_ > 100'000'000) throw CHTMLException("Page too complex");
    tokenText_.clear();
    if (ch_ == kEofChar) {
        token_ = kEof;
    } else if (ch_ == '<') {
        ReadTag();
    } else if (ch_ == '&') {
        ReadEntity();
        token_ = kText;
    } else {
        ReadText();
        // ReadText takes nothing when it starts on '>' or a control character. Passing that one
        // character on as kChar keeps the parser moving.
        if (tokenText_.empty()) {
            token_ = kChar;
            tokenText_ = std::string(1, static_cast<char>(ch_));
            NextChar();
        } else {
            token_ = kText;
        }
    }
}

void HTMLParser::ReadTag()
{
    NextChar();
    bool closing = false;
    if (ch_ == '/') {
        closing = true;
        NextChar();
    }
    std::string name;
    // The name stops at the first non-letter, so "H2" is looked up as "H" and its digit is read
    // below as the heading level. Letters past 150 are consumed but not stored.
    while (AsciiIsLetter(ch_)) {
        if (name.size() < 150) name += static_cast<char>(upper_);
        NextChar();
    }
    const int tag = LookupTag(name);
    // Only tags below kEndTagged have an end form; an end tag for one of the others counts as
    // unknown.
    if (tag < 0 || (closing && tag >= kEndTagged)) token_ = kUnknownTag;
    else token_ = closing ? End(tag) : Start(tag);
    SkipWhite();
    headingLevel_ = 0;
    if (tag == H && ch_ >= '1' && ch_ <= '6') {
        headingLevel_ = ch_ - '0';
        NextChar();
    }
    bool keep = false;
    if (!closing && tag >= 0)
        for (int t : kAttributeTags)
            if (t == tag) keep = true;
    // Tags outside kAttributeTags, and end tags, still have their attributes read but leave the
    // stored list as the last listed tag set it.
    if (keep) attributes_.RemoveAll();
    CAttribute attribute;
    int count = 0;
    while (ReadAttribute(attribute)) {
        // A tag with thousands of attributes keeps the first few hundred.
        if (keep && ++count <= 256) attributes_.Add(attribute);
    }
    while (ch_ != '>' && ch_ != kEofChar) NextChar();
    // Whatever ReadAttribute could not read has been skipped by now, such as the slash in "<BR/>".
    // If the input ended inside the tag, the tag still counts and the next token is kEof.
    if (ch_ == '>') NextChar();
}

// Reads one name with an optional value. Returns false without consuming anything but white space
// when no letter follows, which ends the loop in ReadTag.
bool HTMLParser::ReadAttribute(CAttribute& out)
{
    SkipWhite();
    std::string name;
    while (AsciiIsLetter(ch_)) {
        if (name.size() < 150) name += static_cast<char>(upper_);
        NextChar();
    }
    if (name.empty()) return false;
    out = CAttribute{};
    out.id = LookupAttribute(name);
    SkipWhite();
    // BORDER without a value counts as 1, so a bare <TABLE BORDER> has a border; other names start
    // at 0.
    out.number = out.id == kAttrBorder ? 1 : 0;
    if (ch_ != '=') return true;
    NextChar();
    SkipWhite();
    constexpr std::size_t kMaxValue = 4096;
    if (ch_ == '"' || ch_ == '\'') {
        const int quote = ch_;
        NextChar();
        std::string text;
        while (ch_ != quote && ch_ != kEofChar) {
            // Line ends inside quotes are dropped, so a long address broken over two lines joins
            // up again.
            if (ch_ == 0x0D) {
                NextChar();
            } else if (ch_ == '&') {
                // ReadEntity appends to tokenText_, so the token's own text is set aside while the
                // result is collected there.
                const std::string saved = tokenText_;
                tokenText_.clear();
                ReadEntity();
                // Once the value reaches kMaxValue the rest is read but not stored, so parsing
                // still resumes after the closing quote.
                if (text.size() < kMaxValue) text += tokenText_;
                tokenText_ = saved;
            } else {
                if (text.size() < kMaxValue) text += static_cast<char>(ch_);
                NextChar();
            }
        }
        if (ch_ == quote) NextChar();
        out.text = StrTrimmed(text);
        out.number = LeadingInt(out.text);
    } else if (ch_ == '+' || ch_ == '-' || AsciiIsDigit(ch_)) {
        std::string text;
        // Stopping at '%' lets the number be taken from the digits alone. WIDTH=50% gives text
        // "50%" with number 50, and white space before the sign is accepted as well. Commas do not
        // stop the loop, so a list such as 1,2,3 stays whole in text.
        while (ch_ != ' ' && ch_ != 0x0D && ch_ != '>' && ch_ != '%' && ch_ != kEofChar) {
            if (text.size() < kMaxValue) text += static_cast<char>(ch_);
            NextChar();
        }
        SkipWhite();
        out.number = LeadingInt(text);
        if (ch_ == '%') {
            text += '%';
            NextChar();
        }
        out.text = text;
    } else {
        // An unquoted word is kept as written: references in it are not decoded, and number keeps
        // its starting value, so ALIGN=left has number 0.
        std::string text;
        while (ch_ != ' ' && ch_ != 0x0D && ch_ != '>' && ch_ != kEofChar) {
            if (text.size() < kMaxValue) text += static_cast<char>(ch_);
            NextChar();
        }
        out.text = text;
    }
    return true;
}

// Starts on '&' and appends the result to tokenText_. Anything that is not a known reference is
// put back as literal text, so "AT&T" keeps its "&T". The closing semicolon is optional.
void HTMLParser::ReadEntity()
{
    NextChar();
    if (ch_ == '#') {
        NextChar();
        std::string digits;
        while (AsciiIsDigit(ch_) && digits.size() < 3) {
            digits += static_cast<char>(ch_);
            NextChar();
        }
        // A fourth digit means the code is out of range, so what was read goes out as text.
        // "&#8217;" yields "&#8217" here, and the ';' follows as ordinary text.
        if (digits.size() == 3 && AsciiIsDigit(ch_)) {
            tokenText_ += "&#" + digits + static_cast<char>(ch_);
            NextChar();
            return;
        }
        bool semicolon = false;
        if (ch_ == ';') {
            semicolon = true;
            NextChar();
        }
        // At most three digits get this far, so std::stoi cannot overflow; without digits the
        // value is -1 and the text is put back.
        const int value = digits.empty() ? -1 : std::stoi(digits);
        // Accepts tab, line feed and 32 to 255. A tab becomes a space, as it does in ReadChar;
        // other control codes stay as literal text.
        if (value >= 0 && value < 256 && (value == 9 || value == 10 || value >= 32)) {
            tokenText_ += static_cast<char>(value == 9 ? ' ' : value);
        } else {
            tokenText_ += "&#" + digits + (semicolon ? ";" : "");
        }
        return;
    }
    std::string name;
    while ((AsciiIsLetter(ch_) || AsciiIsDigit(ch_)) && name.size() < 6) {
        name += static_cast<char>(ch_);
        NextChar();
    }
    // The longest known names have six characters, so a seventh rules out a match. "&thetasym;"
    // gives "&thetasy" here, and "m;" is read as the text after it.
    if (name.size() == 6 && (AsciiIsLetter(ch_) || AsciiIsDigit(ch_))) {
        tokenText_ += "&" + name + static_cast<char>(ch_);
        NextChar();
        return;
    }
    bool semicolon = false;
    if (ch_ == ';') {
        semicolon = true;
        NextChar();
    }
    const int c = EntityChar(name);
    if (c >= 0) tokenText_ += static_cast<char>(c);
    else tokenText_ += "&" + name + (semicolon ? ";" : "");
}

// Collects a run of text up to markup, a reference or a control character, which includes
// kEofChar. A run longer than 100 characters comes out as several tokens, so callers must not take
// one token for a whole run.
void HTMLParser::ReadText()
{
    while (tokenText_.size() < 100) {
        if ((ch_ < 0x20 && ch_ != 0x0D) || ch_ == '&' || ch_ == '<' || ch_ == '>') return;
        if (!keepWhite_ && (ch_ == ' ' || ch_ == 0x0D)) {
            tokenText_ += ' ';
            // Consumes the whole run of white space for the one space added, so the run is not
            // split over two tokens even at the size limit.
            do NextChar();
            while (ch_ == ' ' || ch_ == 0x0D);
            continue;
        }
        tokenText_ += static_cast<char>(ch_);
        NextChar();
    }
}

// Counts rather than flags, so nested elements can wait for the same end tag. Each call should be
// paired with a ReleaseEndTags for the same tokens, which never takes a count below zero.
void HTMLParser::ExpectEndTags(std::initializer_list<int> tokens)
{
    for (int t : tokens) ++expected_[static_cast<std::size_t>(t)];
}

void HTMLParser::ReleaseEndTags(std::initializer_list<int> tokens)
{
    for (int t : tokens)
        if (expected_[static_cast<std::size_t>(t)] > 0) --expected_[static_cast<std::size_t>(t)];
}

// ---- Entry points -------------------------------------------------------

void HTMLParser::Run(bool html)
{
    try {
        // Loads the first character, which both branches rely on. It is inside the try because a
        // page may open with an unclosed comment.
        NextChar();
        expected_.fill(0);
        if (html) {
            NextToken();
            ParseBody(0);
        } else {
            ParsePre(0, true);
        }
    } catch (...) {
        // Drops the half-built state before passing the exception on. Finish runs only after a
        // complete parse.
        attributes_.RemoveAll();
        block_.reset();
        fonts_.clear();
        link_.Clear();
        throw;
    }
    Finish();
}

// Points the parser at the caller's text without copying it, so the buffer must outlive the parse.
// Input over kMaxInput is noted on the page and cut.
void HTMLParser::BeginInput(CSectionList& page, AnchorMap& anchors, const char* text, std::size_t length)
{
    if (length > kMaxInput) {
        page.NoteLimit("page size");
        length = kMaxInput;
    }
    Begin(page, anchors);
    cur_ = reinterpret_cast<const unsigned char*>(text);
    end_ = cur_ + length;
}

void HTMLParser::ParseBuffer(CSectionList& page, AnchorMap& anchors, const char* text, std::size_t length)
{
    BeginInput(page, anchors, text, length);
    Run(true);
}

namespace {
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) {
        // Stops before the first line that would pass kMaxInput, counting its line end; that line
        // and those after it are left out.
        if (joined.size() + line.size() + 1 > HTMLParser::kMaxInput) break;
        joined += line;
        joined += '\r';
    }
    return joined;
}
}  // namespace

void HTMLParser::ParseLines(CSectionList& page, AnchorMap& anchors, const std::vector<std::string>& lines)
{
    const std::string joined = JoinLines(lines);
    ParseBuffer(page, anchors, joined.data(), joined.size());
}

void HTMLParser::ParseTextBuffer(CSectionList& page, AnchorMap& anchors, const char* text, std::size_t length)
{
    BeginInput(page, anchors, text, length);
    // Must be set before Run, whose first NextChar would otherwise already skip a leading "<!".
    raw_ = true;  // plain text: no comments, no tags
    Run(false);
    raw_ = false;
}

void HTMLParser::ParseTextLines(CSectionList& page, AnchorMap& anchors, const std::vector<std::string>& lines)
{
    const std::string joined = JoinLines(lines);
    ParseTextBuffer(page, anchors, joined.data(), joined.size());
}

void HTMLParser::ParseFile(CSectionList& page, AnchorMap& anchors, const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw CHTMLException("File not found: " + path);
    // Noted here because the text passed on is already cut to kMaxInput, so BeginInput would not
    // see the excess.
    if (static_cast<unsigned long long>(st.st_size) > kMaxInput) page.NoteLimit("page size");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CHTMLException("Cannot open " + path);
    std::string text(static_cast<std::size_t>(std::min<unsigned long long>(st.st_size, kMaxInput)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps just the bytes actually read, so a file that shrank after stat leaves no zero bytes at
    // the end.
    text.resize(static_cast<std::size_t>(in.gcount()));
    ParseBuffer(page, anchors, text.data(), text.size());
}

// Reads a single tag with a parser and page of its own, and builds no page content since only one
// token is taken. For "<TEXTAREA ROWS=4>" the list holds ROWS with number 4. Text that does not
// start with a tag from kAttributeTags adds no attributes.
CAttributeList HTMLParser::TagAttributes(const std::string& text)
{
    HTMLParser parser;
    CSectionList page;
    AnchorMap anchors;
    parser.Begin(page, anchors);
    parser.cur_ = reinterpret_cast<const unsigned char*>(text.data());
    parser.end_ = parser.cur_ + text.size();
    parser.NextChar();
    parser.NextToken();
    return parser.attributes_;
}

}  // namespace Render
