#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The interview scripts in their two forms, stated once for the generator's
// compiler and the program's readers: the readable ".ivs" text (its sections
// and the "<GLOBAL>" block) and the compiled question records a module data
// file keeps under the upper-cased script name. Tags are matched against a
// trimmed, upper-cased line.
namespace ScriptGrammar {

// The texts of a question, numbered as the question record numbers them.
enum TextMember : int {
    From = 0,
    Script = 1,
    Name = 2,
    NextAudit = 3,
    Instructions = 4,
    SearchTerms = 5,
    Body = 6,
    Nav = 7,
    SubNav = 8,
    Windows = 9,
    Controls = 10,
    Form = 11,
};
inline constexpr int kTextMembers = 12;

// The lists of a question, in the record's (and the compiled records') order.
enum ListMember : int {
    ExpertHelp = 0,
    Guidance = 1,
    FaqLinks = 2,
    Dynamic = 3,
    SetFields = 4,
    ContinueSetFields = 5,
    NextQuestion = 6,
    Conditions = 7,
};
inline constexpr int kListMembers = 8;

// --- the text form ---

// A text runs to "</TEXT>" (or the end of its question); a single-line
// section is the next line, trimmed; a list takes trimmed, upper-cased
// entries up to the first empty line.
enum class SectionKind { Text, Single, List };

struct Section {
    const char* tag;
    SectionKind kind;
    int member;  // TextMember or ListMember
    // Only the compiler reads it (the text readers have no place for it).
    bool compiledOnly = false;
};

// The sections of a question body. A line is tested against them in this
// order, and the first tag the line holds wins.
const std::vector<Section>& QuestionSections();
// The section whose tag the line holds, or null; compiled-only sections
// count only when asked for.
const Section* FindSection(const std::string& upperLine, bool withCompiledOnly);
// The tag of a list section.
const char* ListTag(ListMember member);
// Whether the line holds a tag that starts a section or a question: a list
// that holds one lacks the empty line that ends it.
bool HoldsSectionTag(const std::string& upperLine);
// Lists whose entries beginning with "//" are comments, left out by every
// reader of the text form and by the compiler.
inline bool DropsLeadingComments(int list)
{
    return list == Conditions;
}

inline constexpr const char* kNameTag = "<NAME>";  // the name is the next line
inline constexpr const char* kQuestionTag = "<QUESTION>";
inline constexpr const char* kQuestionEnd = "</QUESTION>";
inline constexpr const char* kTextEnd = "</TEXT>";
// A line that is this tag, whole, ends the script.
inline constexpr const char* kScriptEnd = "</SCRIPT>";

// The "<GLOBAL>" block: its lines are compared whole. Its sub-navigation
// (upper-cased) goes to every later question without one of its own; its FAQ
// links (trimmed, up to an empty line) fill a later question's FAQ list up to
// kGlobalFaqLinkLimit.
inline constexpr const char* kGlobalTag = "<GLOBAL>";
inline constexpr const char* kGlobalEnd = "</GLOBAL>";
inline constexpr const char* kGlobalSubNav = "<SUBNAV>";
inline constexpr const char* kGlobalFaqLinks = "<FAQLINKS>";
inline constexpr std::size_t kGlobalFaqLinkLimit = 3;

// Appends to `line` the bytes from `position` up to the next line feed or NUL
// and moves past it; false at or past the end.
bool ReadLine(const std::string& bytes, std::size_t& position, std::string& line);

// --- the compiled form ---

// One record: its 32-bit size, the 16-bit lengths of ten texts in header
// order, the texts in body order, then the eight lists, each entry ended by a
// NUL and each list by one more.
inline constexpr std::size_t kCompiledHeaderSize = 24;
inline constexpr int kCompiledTexts = 10;
inline constexpr int kHeaderTextOrder[kCompiledTexts] = {Name, NextAudit, Instructions, SearchTerms, Nav,
                                                         SubNav, Windows, Form, Controls, Body};
inline constexpr int kBodyTextOrder[kCompiledTexts] = {Name, NextAudit, Instructions, SearchTerms, Body,
                                                       Nav, SubNav, Windows, Form, Controls};

struct CompiledQuestion {
    std::string texts[kTextMembers];  // From and Script are not stored
    std::vector<std::string> lists[kListMembers];
};

// Appends the record of `question` to `block`; false (error names the
// question) when a text is longer than its 16-bit length or holds a NUL.
bool EncodeCompiled(const CompiledQuestion& question, std::vector<unsigned char>& block, std::string& error);
// The size a record starts with (the record must hold four bytes) and the
// length of its name (it must hold the header).
std::uint32_t CompiledRecordSize(const unsigned char* record);
std::size_t CompiledNameLength(const unsigned char* record);
// Reads the record of `size` bytes; false when it is shorter than its header
// or its texts and lists run past it.
bool DecodeCompiled(const unsigned char* record, std::size_t size, CompiledQuestion& question);

}  // namespace ScriptGrammar
