#include "taxmodules/gen/ScriptCompiler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "modules/formats/ScriptGrammar.h"
#include "taxmodules/gen/OutputFile.h"
#include "foundation/strings/StrHelpers.h"

namespace TaxModulesGen {

namespace {

using ScriptGrammar::CompiledQuestion;
using ScriptGrammar::SectionKind;

bool Has(const std::string& line, const char* tag)
{
    return line.find(tag) != std::string::npos;
}

class Lines {
public:
    explicit Lines(const std::string& text) : source(text) {}
    bool Next(std::string& line)
    {
        line.clear();
        if (!ScriptGrammar::ReadLine(source, at, line))
            return false;
        ++number;
        return true;
    }
    int Number() const { return number; }

private:
    const std::string& source;
    std::size_t at = 0;
    int number = 0;
};

std::string NextTrimmed(Lines& lines)
{
    std::string line;
    lines.Next(line);
    return StrTrimmed(line);
}

// One script compiled question by question; the first fault ends it with
// `error` naming the line.
class ScriptParser {
public:
    explicit ScriptParser(const std::string& source) : lines(source) {}

    bool Compile(std::vector<unsigned char>& block, std::string& error);

private:
    void ReadGlobals();
    bool ReadQuestion(CompiledQuestion& question, std::string& error);
    void ReadBody(CompiledQuestion& question);
    void ReadList(std::vector<std::string>& list, bool dropComments);
    void ReadText(std::string& text, bool& ended);

    Lines lines;
    std::string globalSubNav;
    std::vector<std::string> globalFaq;
    std::set<std::string> names;
    // A section tag read as a list entry: the list before it lacks the empty
    // line that ends a list, and would swallow the rest of the question.
    std::string misplaced;
    int misplacedLine = 0;
};

void ScriptParser::ReadGlobals()
{
    std::string line;
    while (lines.Next(line)) {
        const std::string inner = AsciiUpper(StrTrimmed(line));
        if (inner == ScriptGrammar::kGlobalEnd)
            break;
        if (inner == ScriptGrammar::kGlobalSubNav)
            globalSubNav = AsciiUpper(NextTrimmed(lines));
        else if (inner == ScriptGrammar::kGlobalFaqLinks)
            for (std::string link = NextTrimmed(lines); !link.empty(); link = NextTrimmed(lines))
                globalFaq.push_back(link);
    }
}

void ScriptParser::ReadList(std::vector<std::string>& list, bool dropComments)
{
    std::string line;
    while (lines.Next(line)) {
        line = AsciiUpper(StrTrimmed(line));
        if (line.empty())
            return;
        if (misplaced.empty() && ScriptGrammar::HoldsSectionTag(line)) {
            misplaced = line;
            misplacedLine = lines.Number();
        }
        if (dropComments && line.compare(0, 2, "//") == 0)
            continue;
        list.push_back(line);
    }
}

void ScriptParser::ReadText(std::string& text, bool& ended)
{
    text.clear();
    std::string line;
    while (lines.Next(line)) {
        const std::string end = AsciiUpper(line);
        if (Has(end, ScriptGrammar::kTextEnd))
            break;
        if (Has(end, ScriptGrammar::kQuestionEnd)) {
            ended = true;
            break;
        }
        text += line;
    }
}

void ScriptParser::ReadBody(CompiledQuestion& question)
{
    bool ended = false;
    std::string line;
    while (!ended && lines.Next(line)) {
        const std::string body = AsciiUpper(StrTrimmed(line));
        if (Has(body, ScriptGrammar::kQuestionEnd))
            break;
        const ScriptGrammar::Section* section = ScriptGrammar::FindSection(body, true);
        if (section == nullptr)
            continue;
        if (section->kind == SectionKind::Single)
            question.texts[section->member] = NextTrimmed(lines);
        else if (section->kind == SectionKind::List)
            ReadList(question.lists[section->member], ScriptGrammar::DropsLeadingComments(section->member));
        else
            ReadText(question.texts[section->member], ended);
    }
}

bool ScriptParser::ReadQuestion(CompiledQuestion& question, std::string& error)
{
    const int nameLine = lines.Number();
    std::string& name = question.texts[ScriptGrammar::Name];
    name = NextTrimmed(lines);
    // A name may hold "_": the script is always the part before the second
    // "_" of a full question name.
    if (name.empty()) {
        error = "line " + std::to_string(nameLine) + ": a question needs a name";
        return false;
    }
    if (!names.insert(AsciiUpper(name)).second) {
        error = "line " + std::to_string(nameLine) + ": question " + name + " is named twice";
        return false;
    }
    ReadBody(question);
    if (!misplaced.empty()) {
        error = "line " + std::to_string(misplacedLine) + ": " + misplaced +
                " is read as a list entry; end the list before it with an empty line";
        return false;
    }
    // The globals are settled here: the reader of compiled records adds none.
    if (question.texts[ScriptGrammar::SubNav].empty())
        question.texts[ScriptGrammar::SubNav] = globalSubNav;
    std::vector<std::string>& faq = question.lists[ScriptGrammar::FaqLinks];
    for (std::size_t i = 0; faq.size() < ScriptGrammar::kGlobalFaqLinkLimit && i < globalFaq.size(); ++i)
        faq.push_back(globalFaq[i]);
    return true;
}

bool ScriptParser::Compile(std::vector<unsigned char>& block, std::string& error)
{
    std::string line;
    while (lines.Next(line)) {
        const std::string tag = AsciiUpper(StrTrimmed(line));
        if (tag == ScriptGrammar::kScriptEnd)
            break;
        if (Has(tag, ScriptGrammar::kGlobalTag)) {
            ReadGlobals();
            continue;
        }
        if (!Has(tag, ScriptGrammar::kNameTag))
            continue;
        CompiledQuestion question;
        if (!ReadQuestion(question, error) || !ScriptGrammar::EncodeCompiled(question, block, error))
            return false;
    }
    if (block.empty()) {
        error = "the script holds no question";
        return false;
    }
    return true;
}

}  // namespace

std::string ScriptCompiler::ModuleOfScript(const std::string& scriptName)
{
    if (scriptName.size() < 5)
        return {};
    const std::string code = AsciiUpper(scriptName.substr(3, 2));
    return code == "US" ? "FEDERAL" : code;
}

bool ScriptCompiler::Compile(const std::string& source, std::vector<unsigned char>& block, std::string& error)
{
    block.clear();
    return ScriptParser(source).Compile(block, error);
}

bool ScriptCompiler::CompileFolder(const std::string& folder, const std::string& module,
                                   std::map<std::string, std::vector<unsigned char>>& blocks,
                                   std::vector<std::string>& read, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    if (!fs::is_directory(folder, code))
        return true;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
        if (entry.is_regular_file() && entry.path().extension() == ".ivs")
            files.push_back(entry.path());
    if (code) {
        error = folder + ": " + code.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string script = file.stem().string();
        if (ModuleOfScript(script) != AsciiUpper(module))
            continue;
        read.push_back(file.string());
        std::string source;
        std::vector<unsigned char> block;
        if (!OutputFile::Read(file.string(), source, error))
            return false;
        if (!Compile(source, block, error)) {
            error = file.string() + ": " + error;
            return false;
        }
        blocks[AsciiUpper(script)] = std::move(block);
    }
    return true;
}

bool ScriptCompiler::WriteDepfile(const std::string& depfile, const std::string& output, const std::string& folder,
                                  const std::vector<std::string>& read, std::string& error)
{
    const auto escape = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ' || c == '#' || c == '\\')
                out += '\\';
            out += c;
        }
        return out;
    };
    std::string text = escape(output) + ":";
    if (std::filesystem::is_directory(folder))
        text += " " + escape(folder);
    for (const std::string& file : read)
        text += " " + escape(file);
    text += "\n";
    return OutputFile::Write(depfile, text, error);
}

}  // namespace TaxModulesGen
