// The two forms of an interview script and their readers: the readable text
// script (".ivs") and the block of compiled question records that a module
// data file keeps under the script's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interview/scripts/Question.h"

namespace InterviewScript {

// Passes one dynamic entry through the mark-up driver; an empty answer drops
// the entry. Without one the entries are kept as written.
using DynamicFilter = std::function<std::string(const std::string&)>;

// A script file held in memory with a read position.
class ScriptBuffer {
public:
    // Reads the whole file without line-end translation; false when it cannot
    // be opened (the buffer is then empty).
    bool Load(const std::string& path);
    // The bytes of a script held elsewhere (tests, fuzzing).
    void SetBytes(std::string bytes, std::string path = {});
    void Reset();
    void Rewind() { position = 0; }
    // Appends to `out` the bytes up to the next line feed or NUL and moves past
    // it; false at or past the end.
    bool ReadLine(std::string& out);
    const std::string& Path() const { return path; }
    std::size_t Position() const { return position; }

private:
    std::string path;
    std::string bytes;
    std::size_t position = 0;
};

// The "<GLOBAL>" values of the text script read last.
struct ScriptGlobals {
    std::string subNav;  // upper-cased
    QuestionList faqLinks;
    void Clear()
    {
        subNav.clear();
        faqLinks.clear();
    }
};


// Looks for the question from the buffer's position: by name (compared
// without regard to case) or, with a nonzero index, by its place in the script
// (first = 1; `name` then receives the name found). "</SCRIPT>" or the end
// stops the search. A "<GLOBAL>" block met on the way is read into `globals`.
// The buffer is left just after the name line.
bool FindScriptQuestion(ScriptBuffer& buffer, std::string& name, int index, ScriptGlobals& globals);
void ReadGlobalBlock(ScriptBuffer& buffer, ScriptGlobals& globals);
// Reads one question body, from the buffer's position up to "</QUESTION>".
std::unique_ptr<stQuestion> ParseQuestion(ScriptBuffer& buffer, const std::string& name,
                                          const ScriptGlobals& globals);
// The lists of a question only, for a record copied without them (the lazy
// reader): comment entries are dropped wherever "//" stands, and dynamic
// entries pass through the filter.
bool ReadQuestionLists(ScriptBuffer& buffer, stQuestion& question, const DynamicFilter& filter);

// Compiled records. A record starts with its 32-bit size; the walk ends where
// the sizes stop adding up within the blob.
struct CompiledRecord {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};
CompiledRecord FindCompiledQuestion(const unsigned char* blob, std::size_t size, const std::string& name, int index);
// Null for a null or malformed record.
std::unique_ptr<stQuestion> ParseCompiledQuestion(const CompiledRecord& record, const DynamicFilter& filter);
// Fills only the eight lists of `question` from the record, as
// ParseCompiledQuestion reads them.
bool ReadCompiledLists(const CompiledRecord& record, stQuestion& question, const DynamicFilter& filter);

}  // namespace InterviewScript
