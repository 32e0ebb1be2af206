// A readable interview script (".ivs") beside the program: every question of
// it found by its place and read whole, and its lists read again as the lazy
// list reader does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "interview/scripts/ScriptFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto filter = [](const std::string& entry) { return entry.size() % 2 == 0 ? entry : std::string(); };
    for (int index = 1; index <= 64; ++index) {
        InterviewScript::ScriptBuffer buffer;
        buffer.SetBytes(bytes);
        InterviewScript::ScriptGlobals globals;
        std::string name;
        if (!InterviewScript::FindScriptQuestion(buffer, name, index, globals))
            break;
        const std::size_t at = buffer.Position();
        auto question = InterviewScript::ParseQuestion(buffer, name, globals);
        if (!question || question->m_faqLinks == nullptr || question->m_strName != name)
            __builtin_trap();
        buffer.SetBytes(bytes);
        while (buffer.Position() < at) {
            std::string skipped;
            if (!buffer.ReadLine(skipped))
                break;
        }
        stQuestion lists;
        InterviewScript::ReadQuestionLists(buffer, lists, filter);
        for (const std::string& entry : *lists.m_conditions)
            if (entry.find("//") != std::string::npos)
                __builtin_trap();
    }
    return 0;
}
