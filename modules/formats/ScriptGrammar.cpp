#include "modules/formats/ScriptGrammar.h"

#include <cstring>

namespace ScriptGrammar {

namespace {

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Put16(std::vector<unsigned char>& out, std::size_t at, std::size_t value)
{
    out[at] = static_cast<unsigned char>(value & 0xFF);
    out[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// Reads from a record without passing its end.
class RecordReader {
public:
    RecordReader(const unsigned char* bytes, std::size_t count) : data(bytes), size(count) {}

    // Relies on at never exceeding size, or the subtraction would wrap. Comparing the remainder
    // with length, instead of adding length to at, also keeps a large length from overflowing.
    bool Text(std::size_t length, std::string& out)
    {
        if (size - at < length)
            return false;
        out.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return true;
    }

    // Appends to out. The bytes "A", NUL, "BC", NUL, NUL give the entries A and BC; the empty
    // string after BC is the end of the list, so a stored entry has at least one byte.
    bool List(std::vector<std::string>& out)
    {
        for (;;) {
            if (at >= size)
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

    // Does no range check: the caller must pass an offset within the record, which Text depends
    // on.
    void Seek(std::size_t offset) { at = offset; }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

}  // namespace

const std::vector<Section>& QuestionSections()
{
    // Built once and kept for the life of the program, so the pointers FindSection returns stay
    // valid. Two tags may feed one member, as both alert type and navigation fill Nav. The angle
    // brackets keep a search for "<NAV>" from matching inside "<SUBNAV>".
    static const std::vector<Section> sections = {
        {"<TEXT>", SectionKind::Text, Body},
        {"<INSTRUCTIONS>", SectionKind::Single, Instructions},
        {"<ALERT TYPE>", SectionKind::Single, Nav},
        {"<NAV>", SectionKind::Single, Nav},
        {"<SUBNAV>", SectionKind::Single, SubNav},
        {"<FAQLINKS>", SectionKind::List, FaqLinks},
        {"<CONTROLS>", SectionKind::Single, Controls},
        {"<WINDOWS>", SectionKind::Single, Windows},
        {"<CONDITIONS>", SectionKind::List, Conditions},
        {"<NEXT QUESTION>", SectionKind::List, NextQuestion},
        {"<NEXT AUDIT>", SectionKind::Single, NextAudit},
        {"<CONTINUESETFIELD>", SectionKind::List, ContinueSetFields},
        {"<SETFIELD>", SectionKind::List, SetFields},
        {"<DYNAMIC>", SectionKind::List, Dynamic},
        {"<GUIDANCE>", SectionKind::List, Guidance},
        {"<FORM>", SectionKind::Single, Form},
        {"<SEARCHTERMS>", SectionKind::Single, SearchTerms},
        {"<EXPERTHELP>", SectionKind::List, ExpertHelp, true},
    };
    return sections;
}

const Section* FindSection(const std::string& upperLine, bool withCompiledOnly)
{
    // The tag may stand anywhere in the line. The match is case-sensitive, hence the upper-cased
    // input.
    for (const Section& section : QuestionSections())
        if ((withCompiledOnly || !section.compiledOnly) && upperLine.find(section.tag) != std::string::npos)
            return &section;
    return nullptr;
}

const char* ListTag(ListMember member)
{
    // The kind has to be tested too, because text and list members share numbers: Body and
    // NextQuestion are both 6.
    for (const Section& section : QuestionSections())
        if (section.kind == SectionKind::List && section.member == member)
            return section.tag;
    return "";
}

bool HoldsSectionTag(const std::string& upperLine)
{
    // Compiled-only sections count here, so their tags are recognised even for readers that skip
    // those sections.
    if (FindSection(upperLine, true) != nullptr)
        return true;
    for (const char* tag : {kNameTag, kQuestionEnd, kQuestionTag})
        if (upperLine.find(tag) != std::string::npos)
            return true;
    return false;
}

// The caller clears line between calls, since text is appended. From position 0, "ab\ncd" yields
// "ab" and moves to 3; the next call yields "cd" and moves to 6, past the end, so the one after
// returns false. A carriage return stays in the line.
bool ReadLine(const std::string& bytes, std::size_t& position, std::string& line)
{
    if (position >= bytes.size())
        return false;
    std::size_t end = position;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\0')
        ++end;
    line.append(bytes, position, end - position);
    position = end + 1;
    return true;
}

bool EncodeCompiled(const CompiledQuestion& question, std::vector<unsigned char>& block, std::string& error)
{
    // The header is reserved as zeros first; the lengths are filled in by the loop and the total
    // size once everything has been added.
    std::vector<unsigned char> record(kCompiledHeaderSize, 0);
    for (int i = 0; i < kCompiledTexts; ++i) {
        const std::string& text = question.texts[kHeaderTextOrder[i]];
        if (text.size() > 0xFFFF || text.find('\0') != std::string::npos) {
            error = "question " + question.texts[Name] + ": a text is too long or holds a NUL";
            return false;
        }
        // Lengths start after the 4-byte size. The tenth one sits at 4 + 2 * 9 = 22 and ends at
        // the 24-byte header size.
        Put16(record, 4 + 2 * static_cast<std::size_t>(i), text.size());
    }
    // This order differs from the header's: Body has the last length but is the fifth text.
    for (int member : kBodyTextOrder)
        record.insert(record.end(), question.texts[member].begin(), question.texts[member].end());
    for (const std::vector<std::string>& list : question.lists) {
        for (const std::string& entry : list) {
            record.insert(record.end(), entry.begin(), entry.end());
            record.push_back(0);
        }
        // Written for an empty list too, so the smallest record is 24 + 8 = 32 bytes.
        record.push_back(0);
    }
    const std::size_t size = record.size();
    for (int shift = 0; shift < 4; ++shift)
        record[static_cast<std::size_t>(shift)] = static_cast<unsigned char>(size >> (8 * shift));
    // The block is touched only here, so a failed question leaves the records already in it
    // unchanged.
    block.insert(block.end(), record.begin(), record.end());
    return true;
}

std::uint32_t CompiledRecordSize(const unsigned char* record)
{
    return static_cast<std::uint32_t>(record[0]) | static_cast<std::uint32_t>(record[1]) << 8 |
           static_cast<std::uint32_t>(record[2]) << 16 | static_cast<std::uint32_t>(record[3]) << 24;
}

std::size_t CompiledNameLength(const unsigned char* record)
{
    // The fixed offset 4 below holds only while the name leads the header order; reordering the
    // header stops the build here.
    static_assert(kHeaderTextOrder[0] == Name, "the name's length comes first");
    return U16(record + 4);
}

// Expects a fresh question: texts are replaced but list entries are added to what is there. After
// false it may be partly filled. The size comes from the caller and is not compared with the one
// stored in the record.
bool DecodeCompiled(const unsigned char* record, std::size_t size, CompiledQuestion& question)
{
    if (record == nullptr || size < kCompiledHeaderSize)
        return false;
    // Indexed by member, not by header position, which lets the texts be read in body order below.
    std::size_t lengths[kTextMembers] = {};
    for (int i = 0; i < kCompiledTexts; ++i)
        lengths[kHeaderTextOrder[i]] = U16(record + 4 + 2 * static_cast<std::size_t>(i));
    RecordReader reader(record, size);
    reader.Seek(kCompiledHeaderSize);
    for (int member : kBodyTextOrder)
        if (!reader.Text(lengths[member], question.texts[member]))
            return false;
    for (std::vector<std::string>& list : question.lists)
        if (!reader.List(list))
            return false;
    return true;
}

}  // namespace ScriptGrammar
