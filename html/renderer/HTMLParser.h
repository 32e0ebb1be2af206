// Reads one page of mark-up (a subset of HTML 3.2, 8-bit text) into the
// renderer's layout tree: characters, comments, tags, attributes and
// character references, then the block constructs (body content, lists,
// tables, preformatted text, maps, scripts, text areas).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "html/renderer/LayoutTree.h"

namespace Render {

class CHTMLTable;
class CCellList;
class TableCell;
class CTextAreaFormControl;

// A parse error; the message is at most 128 characters.
class CHTMLException : public std::runtime_error {
public:
    explicit CHTMLException(const std::string& message) : std::runtime_error(message.substr(0, 128)) {}
};

// Anchor name (upper-cased) to the block that holds it.
using AnchorMap = std::map<std::string, CSectionBase*>;

class HTMLParser {
public:
    static constexpr const char* kOpenComment = "Open Comment at End of HTML File";
    static constexpr const char* kFormControlLog = "Processing form control unexpectedly.";
    // Pages larger than this are cut there (logged).
    static constexpr std::size_t kMaxInput = 16u * 1024u * 1024u;

    // Tag names in table order; the first kEndTagged have end tokens.
    enum Tag : int {
        HTML, TITLE, BODY, HEAD, B, I, H, EM, STRONG, U, CITE, VAR, TT, CODE, KBD, SAMP, OL, UL, DIR, MENU, DL, A,
        ADDRESS, BLOCKQUOTE, PRE, CENTER, TABLE, TD, TH, CAPTION, FORM, TEXTAREA, SELECT, OPTION, FONT, SUB, SUP,
        BIG, SMALL, P, MAP, FRAMESET, NOFRAMES, SCRIPT, DIV, S, STRIKE, TR,
        LI, BR, HR, DD, DT, IMG, BASE, BUTTON, INPUT, SELECTED, BASEFONT, AREA, FRAME, PAGE,
        kTagCount
    };
    static constexpr int kEndTagged = TR + 1;
    // Token values: a start token is the tag + 1, an end token kEnd + tag + 1.
    static constexpr int kEnd = 100;
    enum Token : int { kText = 200, kChar, kEof, kUnknownTag, kLineEnd, kTokenCount };
    static constexpr int Start(int tag) { return tag + 1; }
    static constexpr int End(int tag) { return kEnd + tag + 1; }

    // HTML from memory, from lines (each followed by a line end) or a file.
    void ParseBuffer(CSectionList& page, AnchorMap& anchors, const char* text, std::size_t length);
    void ParseLines(CSectionList& page, AnchorMap& anchors, const std::vector<std::string>& lines);
    void ParseFile(CSectionList& page, AnchorMap& anchors, const std::string& path);
    // Plain text shown as preformatted lines.
    void ParseTextLines(CSectionList& page, AnchorMap& anchors, const std::vector<std::string>& lines);
    void ParseTextBuffer(CSectionList& page, AnchorMap& anchors, const char* text, std::size_t length);

    // The attributes the first tag of `text` leaves in the attribute list.
    static CAttributeList TagAttributes(const std::string& text);
    int LinkCounter() const { return linkCounter_; }

private:
    void Begin(CSectionList& page, AnchorMap& anchors);
    // Begin over a memory range, cut at kMaxInput.
    void BeginInput(CSectionList& page, AnchorMap& anchors, const char* text, std::size_t length);
    void Run(bool html);
    void Finish();

    // Characters and tokens.
    int ReadByte();
    void ReadChar(bool eofIsError = false);
    void NextChar();
    void SkipComment();
    void SkipDeclaration();
    void NextToken();
    void ReadTag();
    bool ReadAttribute(CAttribute& out);
    void ReadEntity();
    void ReadText();
    void SkipWhite();
    bool IsWhite() const { return ch_ == ' ' || ch_ == '\r'; }
    bool Expected(int token) const { return token >= 0 && token < kTokenCount && expected_[token] > 0; }
    void ExpectEndTags(std::initializer_list<int> tokens);
    void ReleaseEndTags(std::initializer_list<int> tokens);

    // Block constructs.
    void ParseBody(int level);
    void HandleTag(int level);
    void ParseList(int level, int listToken);
    void ParseTable(int level);
    // The content of a cell or caption, up to the next table tag.
    void ParseTablePart();
    // A TD or TH: the cell, aligned by its row unless it says otherwise,
    // with its content parsed.
    std::unique_ptr<TableCell> ParseCell(int rowAlign, int rowVAlign, int tableAlign);
    void ParseCaption(CHTMLTable& table);
    void FinishCell(TableCell* cell, CCellList* row);
    void ParsePre(int level, bool plainText);
    void ParseMap();
    void ParseScript();
    void ReadTextArea(CTextAreaFormControl* control);
    void ReadTitle();
    void ParseCenter(int level);
    int GetAlignment(bool forEndP) const;
    void ParseParagraphs(int level);

    // Blocks, fonts and links.
    void AppendBlock();
    void OpenBlock(int level, int align);
    void EnsureBlock(int level);
    void Restyle();
    bool PushFont();
    void PopFont();
    void PopFontsTo(std::size_t depth);
    bool ApplyFontAttributes(bool isFont);
    bool StepFontSize(bool bigger);
    void OpenLink(int level);
    void CloseLink();
    FontSpec& Current() { return fonts_.back(); }
    bool Nest();
    void Unnest() { --nesting_; }
    void DropStaleAnchors();

    CSectionList* page_ = nullptr;
    AnchorMap* anchors_ = nullptr;
    std::string baseHref_, baseTarget_;
    std::unique_ptr<CSection> block_;
    CCell* container_ = nullptr;
    std::vector<FontSpec> fonts_;
    CUrlTarget link_;
    bool linkOpen_ = false;
    int linkCounter_ = 0;
    CAttributeList attributes_;
    int token_ = kEof;
    bool keepWhite_ = false;
    int defaultAlign_ = 1;
    int baseFontSize_ = 3;
    bool raw_ = false;
    std::array<int, kTokenCount> expected_{};
    int ch_ = 0;
    int upper_ = 0;
    int pushedBack_ = -1;
    int headingLevel_ = 0;
    std::string tokenText_;
    int styleFlags_ = 0;
    int script_ = 0;
    HTMLForm* form_ = nullptr;
    const unsigned char* cur_ = nullptr;
    const unsigned char* end_ = nullptr;
    int nesting_ = 0;
    int tableNesting_ = 0;
    long long steps_ = 0;
};

}  // namespace Render
