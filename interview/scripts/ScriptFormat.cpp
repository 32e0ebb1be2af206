#include "interview/scripts/ScriptFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "modules/formats/ScriptGrammar.h"
#include "foundation/strings/StrHelpers.h"

namespace InterviewScript {

namespace {

// Reads the next line trimmed (empty at the end of the data).
std::string NextTrimmed(ScriptBuffer& buffer)
{
    std::string line;
    buffer.ReadLine(line);
    return StrTrimmed(line);
}

// A list section: trimmed, upper-cased entries up to the first empty line.
void ReadList(ScriptBuffer& buffer, QuestionList& list, bool dropLeadingComments)
{
    for (;;) {
        std::string line;
        if (!buffer.ReadLine(line))
            return;
        line = AsciiUpper(StrTrimmed(line));
        if (line.empty())
            return;
        if (dropLeadingComments && line.compare(0, 2, "//") == 0)
            continue;
        list.push_back(line);
    }
}

using ScriptGrammar::Section;
using ScriptGrammar::SectionKind;

// Lists the lazy reader fills, in its order of tests.
const ScriptGrammar::ListMember kLazyLists[] = {
    ScriptGrammar::NextQuestion, ScriptGrammar::Conditions, ScriptGrammar::SetFields,
    ScriptGrammar::ContinueSetFields, ScriptGrammar::Guidance, ScriptGrammar::FaqLinks,
    ScriptGrammar::Dynamic,
};

// Moves the entries a reader keeps into `target`: next-question and condition
// entries holding "//" are left out, and dynamic entries pass through the
// filter.
void KeepEntries(int member, QuestionList& entries, QuestionList& target, const DynamicFilter& filter)
{
    for (std::string& entry : entries) {
        if ((member == ScriptGrammar::NextQuestion || member == ScriptGrammar::Conditions) && StrContains(entry, "//"))
            continue;
        if (member == ScriptGrammar::Dynamic && filter) {
            entry = filter(entry);
            if (entry.empty())
                continue;
        }
        target.push_back(std::move(entry));
    }
}

void KeepLists(QuestionList (&lists)[ScriptGrammar::kListMembers], stQuestion& question, const DynamicFilter& filter)
{
    question.CreateLists();
    for (int i = 0; i < ScriptGrammar::kListMembers; ++i)
        KeepEntries(i, lists[i], *question.List(i), filter);
}

// A text section: the lines up to "</TEXT>", each backslash-n a line break; false
// when the question ends first (a text left open ends with its question).
bool ReadText(ScriptBuffer& buffer, std::string& text)
{
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string end = AsciiUpper(line);
        if (StrContains(end, ScriptGrammar::kTextEnd))
            return true;
        if (StrContains(end, ScriptGrammar::kQuestionEnd))
            return false;
        text += StrReplacedAll(line, "\\n", "\r\n");
        line.clear();
    }
    return true;
}

// Gives the question the script's globals it lacks.
void ApplyGlobals(stQuestion& question, const ScriptGlobals& globals)
{
    if (question.m_strSubNav.empty() && !globals.subNav.empty())
        question.m_strSubNav = globals.subNav;
    QuestionList& faq = *question.m_faqLinks;
    for (std::size_t i = 0; faq.size() < ScriptGrammar::kGlobalFaqLinkLimit && i < globals.faqLinks.size(); ++i)
        faq.push_back(globals.faqLinks[i]);
}

}  // namespace

bool ScriptBuffer::Load(const std::string& file)
{
    Reset();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    bytes = all.str();
    path = file;
    return true;
}

void ScriptBuffer::SetBytes(std::string data, std::string file)
{
    bytes = std::move(data);
    path = std::move(file);
    position = 0;
}

void ScriptBuffer::Reset()
{
    path.clear();
    bytes.clear();
    position = 0;
}

bool ScriptBuffer::ReadLine(std::string& out)
{
    return ScriptGrammar::ReadLine(bytes, position, out);
}

void ReadGlobalBlock(ScriptBuffer& buffer, ScriptGlobals& globals)
{
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string tag = AsciiUpper(StrTrimmed(line));
        line.clear();
        if (tag == ScriptGrammar::kGlobalEnd)
            return;
        if (tag == ScriptGrammar::kGlobalSubNav) {
            globals.subNav = AsciiUpper(NextTrimmed(buffer));
        } else if (tag == ScriptGrammar::kGlobalFaqLinks) {
            std::string link;
            while (buffer.ReadLine(link)) {
                link = StrTrimmed(link);
                if (link.empty())
                    break;
                globals.faqLinks.push_back(link);
                link.clear();
            }
        }
    }
}

bool FindScriptQuestion(ScriptBuffer& buffer, std::string& name, int index, ScriptGlobals& globals)
{
    const std::string wanted = AsciiUpper(name);
    int count = 0;
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string tag = AsciiUpper(StrTrimmed(line));
        line.clear();
        if (tag == ScriptGrammar::kScriptEnd)
            return false;
        if (StrContains(tag, ScriptGrammar::kGlobalTag)) {
            ReadGlobalBlock(buffer, globals);
        } else if (StrContains(tag, ScriptGrammar::kNameTag)) {
            ++count;
            const std::string found = AsciiUpper(NextTrimmed(buffer));
            if ((!wanted.empty() && found == wanted) || (index != 0 && count == index)) {
                name = found;
                return true;
            }
        }
    }
    return false;
}

std::unique_ptr<stQuestion> ParseQuestion(ScriptBuffer& buffer, const std::string& name,
                                          const ScriptGlobals& globals)
{
    auto question = std::make_unique<stQuestion>();
    question->CreateLists();
    question->m_strName = name;
    question->m_bLoaded = 1;
    std::string line;
    bool ended = false;
    while (!ended && buffer.ReadLine(line)) {
        const std::string tag = AsciiUpper(StrTrimmed(line));
        line.clear();
        if (StrContains(tag, ScriptGrammar::kQuestionEnd))
            break;
        const Section* section = ScriptGrammar::FindSection(tag, false);
        if (section == nullptr)
            continue;
        if (section->kind == SectionKind::Single)
            question->Text(section->member) = NextTrimmed(buffer);
        else if (section->kind == SectionKind::List)
            ReadList(buffer, *question->List(section->member), ScriptGrammar::DropsLeadingComments(section->member));
        else
            ended = !ReadText(buffer, question->Text(section->member));
    }
    ApplyGlobals(*question, globals);
    return question;
}

bool ReadQuestionLists(ScriptBuffer& buffer, stQuestion& question, const DynamicFilter& filter)
{
    question.CreateLists();
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string tag = AsciiUpper(StrTrimmed(line));
        line.clear();
        if (StrContains(tag, ScriptGrammar::kQuestionEnd))
            break;
        for (const ScriptGrammar::ListMember member : kLazyLists) {
            if (!StrContains(tag, ScriptGrammar::ListTag(member)))
                continue;
            QuestionList entries;
            ReadList(buffer, entries, false);
            KeepEntries(member, entries, *question.List(member), filter);
            break;
        }
    }
    return true;
}

CompiledRecord FindCompiledQuestion(const unsigned char* blob, std::size_t size, const std::string& name, int index)
{
    if (blob == nullptr)
        return {};
    constexpr std::size_t kHeader = ScriptGrammar::kCompiledHeaderSize;
    std::size_t at = 0;
    int position = 0;
    while (at < size && size - at >= kHeader) {
        const std::size_t recordSize = ScriptGrammar::CompiledRecordSize(blob + at);
        if (recordSize < kHeader || recordSize > size - at)
            return {};
        ++position;
        const std::size_t nameLength = ScriptGrammar::CompiledNameLength(blob + at);
        if (nameLength <= recordSize - kHeader) {
            const std::string found(reinterpret_cast<const char*>(blob + at + kHeader), nameLength);
            if ((!name.empty() && StrEqualNoCase(found, name)) || (index != 0 && position == index))
                return {blob + at, recordSize};
        }
        at += recordSize;
    }
    return {};
}

std::unique_ptr<stQuestion> ParseCompiledQuestion(const CompiledRecord& record, const DynamicFilter& filter)
{
    ScriptGrammar::CompiledQuestion compiled;
    if (!ScriptGrammar::DecodeCompiled(record.data, record.size, compiled))
        return nullptr;
    auto question = std::make_unique<stQuestion>();
    for (int member : ScriptGrammar::kBodyTextOrder)
        question->Text(member) = std::move(compiled.texts[member]);
    question->m_bCompiled = 1;
    question->m_bDone = 1;
    question->m_bLoaded = 1;
    question->m_strText = StrReplacedAll(question->m_strText, "\\n", "  ");
    KeepLists(compiled.lists, *question, filter);
    return question;
}

bool ReadCompiledLists(const CompiledRecord& record, stQuestion& question, const DynamicFilter& filter)
{
    ScriptGrammar::CompiledQuestion compiled;
    if (!ScriptGrammar::DecodeCompiled(record.data, record.size, compiled))
        return false;
    KeepLists(compiled.lists, question, filter);
    return true;
}

}  // namespace InterviewScript
