// The compiled question records of a script as a module data file holds
// them: every record walked by its place, built into a question, and its
// lists read again on their own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "interview/scripts/ScriptFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto filter = [](const std::string& entry) { return entry.size() % 2 == 0 ? entry : std::string(); };
    for (int index = 1; index <= 256; ++index) {
        const InterviewScript::CompiledRecord record = InterviewScript::FindCompiledQuestion(data, size, "", index);
        if (record.data == nullptr)
            break;
        if (record.data < data || record.data + record.size > data + size)
            __builtin_trap();
        auto question = InterviewScript::ParseCompiledQuestion(record, filter);
        if (!question)
            continue;
        if (InterviewScript::FindCompiledQuestion(data, size, question->m_strName, 0).data == nullptr &&
            !question->m_strName.empty())
            __builtin_trap();
        stQuestion lists;
        if (!InterviewScript::ReadCompiledLists(record, lists, filter) ||
            lists.m_conditions->size() != question->m_conditions->size())
            __builtin_trap();
    }
    return 0;
}
