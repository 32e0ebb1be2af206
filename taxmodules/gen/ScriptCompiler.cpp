#include "taxmodules/gen/ScriptCompiler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/gen/OutputFile.h"

namespace TaxModulesGen {

namespace {

struct Question {
    std::string texts[10];  // name, next audit, instructions, search terms, text, nav, subnav, windows, form, controls
    std::vector<std::string> lists[8];  // expert help, guidance, FAQ, dynamic, set, continue-set, next, conditions
};

enum Text { Name, NextAudit, Instructions, SearchTerms, Body, Nav, SubNav, Windows, Form, Controls };

std::string Trim(const std::string& text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool Has(const std::string& line, const char* tag)
{
    return line.find(tag) != std::string::npos;
}

class Lines {
public:
    explicit Lines(const std::string& text) : source(text) {}
    bool Next(std::string& line)
    {
        if (at >= source.size())
            return false;
        std::size_t end = at;
        while (end < source.size() && source[end] != '\n' && source[end] != '\0')
            ++end;
        line = source.substr(at, end - at);
        at = end + 1;
        ++number;
        return true;
    }
    int Number() const { return number; }

private:
    const std::string& source;
    std::size_t at = 0;
    int number = 0;
};

// A section tag read as a list entry: the list before it lacks the empty line
// that ends a list, and would swallow the rest of the question.
std::string* misplacedTag = nullptr;
int misplacedLine = 0;

bool IsSectionTag(const std::string& entry)
{
    for (const char* tag : {"<TEXT>", "<INSTRUCTIONS>", "<ALERT TYPE>", "<NAV>", "<SUBNAV>", "<FAQLINKS>",
                            "<CONTROLS>", "<WINDOWS>", "<CONDITIONS>", "<NEXT QUESTION>", "<NEXT AUDIT>",
                            "<CONTINUESETFIELD>", "<SETFIELD>", "<DYNAMIC>", "<GUIDANCE>", "<FORM>", "<SEARCHTERMS>",
                            "<EXPERTHELP>", "<NAME>", "</QUESTION>", "<QUESTION>"})
        if (entry.find(tag) != std::string::npos)
            return true;
    return false;
}

void ReadList(Lines& lines, std::vector<std::string>& list, bool dropComments)
{
    std::string line;
    while (lines.Next(line)) {
        line = AsciiUpper(Trim(line));
        if (line.empty())
            return;
        if (misplacedTag != nullptr && misplacedTag->empty() && IsSectionTag(line)) {
            *misplacedTag = line;
            misplacedLine = lines.Number();
        }
        if (dropComments && line.compare(0, 2, "//") == 0)
            continue;
        list.push_back(line);
    }
}

std::string NextTrimmed(Lines& lines)
{
    std::string line;
    lines.Next(line);
    return Trim(line);
}

void Put16(std::vector<unsigned char>& out, std::size_t at, std::size_t value)
{
    out[at] = static_cast<unsigned char>(value & 0xFF);
    out[at + 1] = static_cast<unsigned char>(value >> 8);
}

bool Write(const Question& question, std::vector<unsigned char>& block, std::string& error)
{
    // Header order of the lengths: name, next audit, instructions, search
    // terms, nav, subnav, windows, form, controls, text.
    const Text header[] = {Name, NextAudit, Instructions, SearchTerms, Nav, SubNav, Windows, Form, Controls, Body};
    std::vector<unsigned char> record(24, 0);
    for (int i = 0; i < 10; ++i) {
        const std::string& text = question.texts[header[i]];
        if (text.size() > 0xFFFF || text.find('\0') != std::string::npos) {
            error = "question " + question.texts[Name] + ": a text is too long or holds a NUL";
            return false;
        }
        Put16(record, 4 + 2 * static_cast<std::size_t>(i), text.size());
    }
    for (const std::string& text : question.texts)
        record.insert(record.end(), text.begin(), text.end());
    for (const std::vector<std::string>& list : question.lists) {
        for (const std::string& entry : list) {
            record.insert(record.end(), entry.begin(), entry.end());
            record.push_back(0);
        }
        record.push_back(0);
    }
    const std::size_t size = record.size();
    for (int shift = 0; shift < 4; ++shift)
        record[static_cast<std::size_t>(shift)] = static_cast<unsigned char>(size >> (8 * shift));
    block.insert(block.end(), record.begin(), record.end());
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
    Lines lines(source);
    std::string globalSubNav;
    std::vector<std::string> globalFaq;
    std::set<std::string> names;
    std::string misplaced;
    misplacedTag = &misplaced;
    struct Reset {
        ~Reset() { misplacedTag = nullptr; }
    } reset;
    std::string line;
    while (lines.Next(line)) {
        const std::string tag = AsciiUpper(Trim(line));
        if (tag == "</SCRIPT>")
            break;
        if (Has(tag, "<GLOBAL>")) {
            while (lines.Next(line)) {
                const std::string inner = AsciiUpper(Trim(line));
                if (inner == "</GLOBAL>")
                    break;
                if (inner == "<SUBNAV>")
                    globalSubNav = AsciiUpper(NextTrimmed(lines));
                else if (inner == "<FAQLINKS>")
                    for (std::string link = NextTrimmed(lines); !link.empty(); link = NextTrimmed(lines))
                        globalFaq.push_back(link);
            }
            continue;
        }
        if (!Has(tag, "<NAME>"))
            continue;
        const int nameLine = lines.Number();
        Question question;
        question.texts[Name] = NextTrimmed(lines);
        if (question.texts[Name].empty() || question.texts[Name].find('_') != std::string::npos) {
            error = "line " + std::to_string(nameLine) + ": a question needs a name without \"_\"";
            return false;
        }
        if (!names.insert(AsciiUpper(question.texts[Name])).second) {
            error = "line " + std::to_string(nameLine) + ": question " + question.texts[Name] + " is named twice";
            return false;
        }
        bool ended = false;
        while (!ended && lines.Next(line)) {
            const std::string body = AsciiUpper(Trim(line));
            if (Has(body, "</QUESTION>"))
                break;
            if (Has(body, "<TEXT>")) {
                std::string text;
                while (lines.Next(line)) {
                    const std::string end = AsciiUpper(line);
                    if (Has(end, "</TEXT>"))
                        break;
                    if (Has(end, "</QUESTION>")) {
                        ended = true;
                        break;
                    }
                    text += line;
                }
                question.texts[Body] = text;
            } else if (Has(body, "<INSTRUCTIONS>")) {
                question.texts[Instructions] = NextTrimmed(lines);
            } else if (Has(body, "<ALERT TYPE>") || Has(body, "<NAV>")) {
                question.texts[Nav] = NextTrimmed(lines);
            } else if (Has(body, "<SUBNAV>")) {
                question.texts[SubNav] = NextTrimmed(lines);
            } else if (Has(body, "<FAQLINKS>")) {
                ReadList(lines, question.lists[2], false);
            } else if (Has(body, "<CONTROLS>")) {
                question.texts[Controls] = NextTrimmed(lines);
            } else if (Has(body, "<WINDOWS>")) {
                question.texts[Windows] = NextTrimmed(lines);
            } else if (Has(body, "<CONDITIONS>")) {
                ReadList(lines, question.lists[7], true);
            } else if (Has(body, "<NEXT QUESTION>")) {
                ReadList(lines, question.lists[6], false);
            } else if (Has(body, "<NEXT AUDIT>")) {
                question.texts[NextAudit] = NextTrimmed(lines);
            } else if (Has(body, "<CONTINUESETFIELD>")) {
                ReadList(lines, question.lists[5], false);
            } else if (Has(body, "<SETFIELD>")) {
                ReadList(lines, question.lists[4], false);
            } else if (Has(body, "<DYNAMIC>")) {
                ReadList(lines, question.lists[3], false);
            } else if (Has(body, "<GUIDANCE>")) {
                ReadList(lines, question.lists[1], false);
            } else if (Has(body, "<FORM>")) {
                question.texts[Form] = NextTrimmed(lines);
            } else if (Has(body, "<SEARCHTERMS>")) {
                question.texts[SearchTerms] = NextTrimmed(lines);
            } else if (Has(body, "<EXPERTHELP>")) {
                ReadList(lines, question.lists[0], false);
            }
        }
        if (!misplaced.empty()) {
            error = "line " + std::to_string(misplacedLine) + ": " + misplaced +
                    " is read as a list entry; end the list before it with an empty line";
            return false;
        }
        if (question.texts[SubNav].empty())
            question.texts[SubNav] = globalSubNav;
        for (std::size_t i = 0; question.lists[2].size() < 3 && i < globalFaq.size(); ++i)
            question.lists[2].push_back(globalFaq[i]);
        if (!Write(question, block, error))
            return false;
    }
    if (block.empty()) {
        error = "the script holds no question";
        return false;
    }
    return true;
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
