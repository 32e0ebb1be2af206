#include "interview/scripts/ScriptFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/strings/StrHelpers.h"

namespace InterviewScript {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the next line trimmed (empty at the end of the data).
std::string NextTrimmed(ScriptBuffer& buffer)
{
    std::string line;
    buffer.ReadLine(line);
    return Trim(line);
}

// A list section: trimmed, upper-cased entries up to the first empty line.
void ReadList(ScriptBuffer& buffer, QuestionList& list, bool dropLeadingComments)
{
    for (;;) {
        std::string line;
        if (!buffer.ReadLine(line))
            return;
        line = Upper(Trim(line));
        if (line.empty())
            return;
        if (dropLeadingComments && line.compare(0, 2, "//") == 0)
            continue;
        list.push_back(line);
    }
}

enum class Kind { Text, Single, List };

struct BodyTag {
    const char* tag;
    Kind kind;
    int member;  // text or list index of stQuestion
};

// Tested in this order; the first tag the line holds wins.
const BodyTag kBodyTags[] = {
    {"<TEXT>", Kind::Text, 6},
    {"<INSTRUCTIONS>", Kind::Single, 4},
    {"<ALERT TYPE>", Kind::Single, 7},
    {"<NAV>", Kind::Single, 7},
    {"<SUBNAV>", Kind::Single, 8},
    {"<FAQLINKS>", Kind::List, 2},
    {"<CONTROLS>", Kind::Single, 10},
    {"<WINDOWS>", Kind::Single, 9},
    {"<CONDITIONS>", Kind::List, 7},
    {"<NEXT QUESTION>", Kind::List, 6},
    {"<NEXT AUDIT>", Kind::Single, 3},
    {"<CONTINUESETFIELD>", Kind::List, 5},
    {"<SETFIELD>", Kind::List, 4},
    {"<DYNAMIC>", Kind::List, 3},
    {"<GUIDANCE>", Kind::List, 1},
    {"<FORM>", Kind::Single, 11},
    {"<SEARCHTERMS>", Kind::Single, 5},
};

// Lists handled by the lazy reader, in its order of tests.
const BodyTag kListTags[] = {
    {"<NEXT QUESTION>", Kind::List, 6}, {"<CONDITIONS>", Kind::List, 7}, {"<SETFIELD>", Kind::List, 4},
    {"<CONTINUESETFIELD>", Kind::List, 5}, {"<GUIDANCE>", Kind::List, 1}, {"<FAQLINKS>", Kind::List, 2},
    {"<DYNAMIC>", Kind::List, 3},
};

class Reader {
public:
    Reader(const unsigned char* bytes, std::size_t count) : data(bytes), size(count) {}
    bool Have(std::size_t count) const { return size - at >= count; }
    std::uint16_t U16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
    }
    bool Text(std::size_t length, std::string& out)
    {
        if (!Have(length))
            return false;
        out.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return true;
    }
    bool List(QuestionList& out)
    {
        for (;;) {
            if (!Have(1))
                return false;
            const void* end = std::memchr(data + at, 0, size - at);
            if (end == nullptr)
                return false;
            const std::size_t length = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - (data + at));
            if (length == 0) {
                ++at;
                return true;
            }
            out.emplace_back(reinterpret_cast<const char*>(data + at), length);
            at += length + 1;
        }
    }
    void Seek(std::size_t offset) { at = offset; }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

constexpr std::size_t kHeaderSize = 24;

std::uint32_t RecordSize(const unsigned char* record)
{
    return static_cast<std::uint32_t>(record[0]) | static_cast<std::uint32_t>(record[1]) << 8 |
           static_cast<std::uint32_t>(record[2]) << 16 | static_cast<std::uint32_t>(record[3]) << 24;
}

// Header order of the lengths and the text members they measure.
const int kHeaderTexts[] = {2, 3, 4, 5, 7, 8, 9, 11, 10, 6};
// Order of the texts in the body.
const int kBodyTexts[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 10};

bool ReadTextsAndLists(const CompiledRecord& record, stQuestion* texts, QuestionList (&lists)[8])
{
    if (record.data == nullptr || record.size < kHeaderSize)
        return false;
    Reader reader(record.data, record.size);
    std::size_t lengths[12] = {};
    for (int i = 0; i < 10; ++i)
        lengths[kHeaderTexts[i]] = reader.U16(4 + 2 * static_cast<std::size_t>(i));
    reader.Seek(kHeaderSize);
    std::string ignored;
    for (int member : kBodyTexts)
        if (!reader.Text(lengths[member], texts ? texts->Text(member) : ignored))
            return false;
    for (QuestionList& list : lists)
        if (!reader.List(list))
            return false;
    return true;
}

void KeepLists(QuestionList (&lists)[8], stQuestion& question, const DynamicFilter& filter)
{
    question.CreateLists();
    for (int i = 0; i < 8; ++i) {
        QuestionList& target = *question.List(i);
        for (std::string& entry : lists[i]) {
            if ((i == 6 || i == 7) && StrContains(entry, "//"))
                continue;
            if (i == 3 && filter) {
                entry = filter(entry);
                if (entry.empty())
                    continue;
            }
            target.push_back(std::move(entry));
        }
    }
}

}  // namespace

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Upper(std::string text)
{
    return AsciiUpper(text);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return StrEqualNoCase(a, b);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return StrStartsWithNoCase(text, 0, prefix);
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    return StrEndsWithNoCase(text, suffix);
}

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
    if (position >= bytes.size())
        return false;
    std::size_t end = position;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\0')
        ++end;
    out.append(bytes, position, end - position);
    position = end + 1;
    return true;
}

void ReadGlobalBlock(ScriptBuffer& buffer, ScriptGlobals& globals)
{
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string tag = Upper(Trim(line));
        line.clear();
        if (tag == "</GLOBAL>")
            return;
        if (tag == "<SUBNAV>") {
            globals.subNav = Upper(NextTrimmed(buffer));
        } else if (tag == "<FAQLINKS>") {
            std::string link;
            while (buffer.ReadLine(link)) {
                link = Trim(link);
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
    const std::string wanted = Upper(name);
    int count = 0;
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string tag = Upper(Trim(line));
        line.clear();
        if (tag == "</SCRIPT>")
            return false;
        if (tag.find("<GLOBAL>") != std::string::npos) {
            ReadGlobalBlock(buffer, globals);
        } else if (tag.find("<NAME>") != std::string::npos) {
            ++count;
            const std::string found = Upper(NextTrimmed(buffer));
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
        const std::string tag = Upper(Trim(line));
        line.clear();
        if (tag.find("</QUESTION>") != std::string::npos)
            break;
        for (const BodyTag& body : kBodyTags) {
            if (tag.find(body.tag) == std::string::npos)
                continue;
            if (body.kind == Kind::Single) {
                question->Text(body.member) = NextTrimmed(buffer);
            } else if (body.kind == Kind::List) {
                ReadList(buffer, *question->List(body.member), body.member == 7);
            } else {
                std::string& text = question->m_strText;
                std::string textLine;
                while (buffer.ReadLine(textLine)) {
                    const std::string end = Upper(textLine);
                    if (StrContains(end, "</TEXT>"))
                        break;
                    // A text left open ends with its question.
                    if (StrContains(end, "</QUESTION>")) {
                        ended = true;
                        break;
                    }
                    text += StrReplacedAll(textLine, "\\n", "\r\n");
                    textLine.clear();
                }
            }
            break;
        }
    }
    if (question->m_strSubNav.empty() && !globals.subNav.empty())
        question->m_strSubNav = globals.subNav;
    QuestionList& faq = *question->m_faqLinks;
    for (std::size_t i = 0; faq.size() < 3 && i < globals.faqLinks.size(); ++i)
        faq.push_back(globals.faqLinks[i]);
    return question;
}

bool ReadQuestionLists(ScriptBuffer& buffer, stQuestion& question, const DynamicFilter& filter)
{
    question.CreateLists();
    std::string line;
    while (buffer.ReadLine(line)) {
        const std::string tag = Upper(Trim(line));
        line.clear();
        if (tag.find("</QUESTION>") != std::string::npos)
            break;
        for (const BodyTag& body : kListTags) {
            if (tag.find(body.tag) == std::string::npos)
                continue;
            QuestionList entries;
            ReadList(buffer, entries, false);
            QuestionList& target = *question.List(body.member);
            for (std::string& entry : entries) {
                if ((body.member == 6 || body.member == 7) && StrContains(entry, "//"))
                    continue;
                if (body.member == 3 && filter) {
                    entry = filter(entry);
                    if (entry.empty())
                        continue;
                }
                target.push_back(std::move(entry));
            }
            break;
        }
    }
    return true;
}

CompiledRecord FindCompiledQuestion(const unsigned char* blob, std::size_t size, const std::string& name, int index)
{
    if (blob == nullptr)
        return {};
    std::size_t at = 0;
    int position = 0;
    while (at < size && size - at >= kHeaderSize) {
        const std::size_t recordSize = RecordSize(blob + at);
        if (recordSize < kHeaderSize || recordSize > size - at)
            return {};
        ++position;
        const std::size_t nameLength = static_cast<std::size_t>(blob[at + 4] | blob[at + 5] << 8);
        if (nameLength <= recordSize - kHeaderSize) {
            const std::string found(reinterpret_cast<const char*>(blob + at + kHeaderSize), nameLength);
            if ((!name.empty() && EqualNoCase(found, name)) || (index != 0 && position == index))
                return {blob + at, recordSize};
        }
        at += recordSize;
    }
    return {};
}

std::unique_ptr<stQuestion> ParseCompiledQuestion(const CompiledRecord& record, const DynamicFilter& filter)
{
    auto question = std::make_unique<stQuestion>();
    QuestionList lists[8];
    if (!ReadTextsAndLists(record, question.get(), lists))
        return nullptr;
    question->m_bCompiled = 1;
    question->m_bDone = 1;
    question->m_bLoaded = 1;
    question->m_strText = StrReplacedAll(question->m_strText, "\\n", "  ");
    KeepLists(lists, *question, filter);
    return question;
}

bool ReadCompiledLists(const CompiledRecord& record, stQuestion& question, const DynamicFilter& filter)
{
    QuestionList lists[8];
    if (!ReadTextsAndLists(record, nullptr, lists))
        return false;
    KeepLists(lists, question, filter);
    return true;
}

}  // namespace InterviewScript
