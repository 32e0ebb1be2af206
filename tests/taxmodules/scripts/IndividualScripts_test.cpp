// The 1040 interview, walked over its scripts from the first question along
// every jump, every dialog link and every button that runs a script: it asks for every form
// whose figures the stand-in 1040 counts, and each field it names exists.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/ScriptFormat.h"
#include "taxmodules/engine/CatalogJson.h"

namespace {

using InterviewScript::ScriptBuffer;
using InterviewScript::ScriptGlobals;

// Checks by a breadth-first walk that the 1040 scripts and the federal catalogue agree.
// ReadQuestions loads the .ivs files into one map keyed by script and question name, and the test
// follows names through that map from IV_USINTERVIEW_STEP1. Between cuts link targets and field
// references out of a question's text. Keys, targets and form names are upper-cased before they
// are compared, so case never decides a match. Forms met on the way gather in one set, which is
// held against a fixed list once the queue is empty.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every question of the 1040's scripts by its full upper-cased name
// ("IV_USINCOME_DIVIDENDS").
std::map<std::string, std::unique_ptr<stQuestion>> ReadQuestions()
{
    std::map<std::string, std::unique_ptr<stQuestion>> all;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SCRIPTS_DIR) + "/1040")) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".ivs")
            continue;
        const std::string script = AsciiUpper(entry.path().stem().string());
        ScriptBuffer buffer;
        EXPECT_TRUE(buffer.Load(entry.path().string())) << file;
        ScriptGlobals globals;
        // The question count is not known beforehand: the index runs from 1, with the buffer
        // rewound before each search, until no question is found.
        for (int index = 1;; ++index) {
            buffer.Rewind();
            std::string name;
            if (!InterviewScript::FindScriptQuestion(buffer, name, index, globals))
                break;
            std::unique_ptr<stQuestion> question = InterviewScript::ParseQuestion(buffer, name, globals);
            if (question == nullptr)
                break;
            all[script + "_" + AsciiUpper(name)] = std::move(question);
        }
    }
    return all;
}

// Collects the text after each `open` up to the next `close`: with RunScript: and a quote,
// RunScript:IV_A_B" gives IV_A_B.
std::vector<std::string> Between(const std::string& text, const std::string& open, char close)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        // Without a closing character find returns npos, and the oversized length makes substr
        // take the rest of the text.
        found.push_back(text.substr(start, text.find(close, start) - start));
    }
    return found;
}

TEST(IndividualScripts, TheInterviewAsksForEveryFormTheReturnCounts)
{
    Engine::Catalog catalog;
    std::string error;
    ASSERT_TRUE(Engine::CatalogJson::Parse(ReadText(std::string(CATALOG_DIR) + "/1040_FEDERAL.json"), catalog, error))
        << error;
    const auto questions = ReadQuestions();
    ASSERT_EQ(1u, questions.count("IV_USINTERVIEW_STEP1"));

    std::set<std::string> seen;
    std::set<std::string> formsAsked;
    std::deque<std::string> next{"IV_USINTERVIEW_STEP1"};
    while (!next.empty()) {
        const std::string name = next.front();
        next.pop_front();
        // Questions can jump back or share a target, so a name may be queued more than once;
        // handling it only the first time lets the walk end.
        if (!seen.insert(name).second)
            continue;
        const auto found = questions.find(name);
        ASSERT_NE(found, questions.end()) << "a jump to a missing question: " << name;
        const stQuestion& question = *found->second;
        // The search starts at 3 to pass the underscore of "IV_": IV_USINTERVIEW_STEP1 is cut at
        // 14 and leaves IV_USINTERVIEW, the prefix for jumps within the script.
        const std::string script = name.substr(0, name.find('_', 3));
        if (question.m_conditions != nullptr) {
            for (const std::string& line : *question.m_conditions) {
                const std::size_t go = line.find("GOTO ");
                if (go == std::string::npos)
                    continue;
                const std::string target = AsciiUpper(line.substr(go + 5));
                // A target with "_" names a question of another script.
                next.push_back(target.find('_') != std::string::npos ? target : script + "_" + target);
            }
        }
        // Dialog and button targets get no script prefix, so they must already be full names.
        for (const std::string& dialog : Between(question.m_strText, "QNADIALOG:", ':'))
            next.push_back(AsciiUpper(dialog));
        for (const std::string& run : Between(question.m_strText, "RunScript:", '"'))
            next.push_back(AsciiUpper(run));
        if (!question.m_strForm.empty())
            formsAsked.insert(AsciiUpper(question.m_strForm.substr(0, question.m_strForm.find(','))));
        for (const std::string& reference : Between(question.m_strText, "form-field=\"", '"')) {
            const std::string formName = AsciiUpper(reference.substr(0, reference.find('.')));
            // A state's own form belongs to the state's catalogue.
            if (formName.rfind("US", 0) != 0)
                continue;
            std::string fieldName = reference.substr(reference.find('.') + 1);
            // A reference USX.Amount(2),1 gives form USX and field Amount; the index and whatever
            // follows the comma are dropped.
            fieldName = fieldName.substr(0, fieldName.find_first_of("(,"));
            const Engine::CatalogForm* form = nullptr;
            for (const Engine::CatalogForm& f : catalog.forms)
                if (AsciiUpper(f.name) == formName)
                    form = &f;
            // Must stop the test here, since the loop below dereferences the form.
            ASSERT_NE(form, nullptr) << name << ": " << reference;
            bool hasField = false;
            for (const Engine::CatalogField& field : form->fields)
                hasField = hasField || AsciiUpper(field.name) == AsciiUpper(fieldName);
            // A missing field does not stop the walk, so one run reports them all.
            EXPECT_TRUE(hasField) << name << ": " << reference;
            formsAsked.insert(formName);
        }
    }
    // The documents and schedules whose figures the 1040 counts.
    for (const char* form : {"USWTPINFO", "USWDEPENDENTS", "USDW2", "USD1099INT", "USD1099OID", "USD1099DIV",
                             "USDCAPGAIN", "USD1099R", "USSCHC", "USDPARTK1", "USDSCORPK1", "USDESTK1", "USWOTHINC",
                             "USD1099GSTREF", "USD1099C", "USD1098", "USSCHA", "USW8283WKS", "USF1040", "USD1095A",
                             "USF4868"})
        EXPECT_EQ(1u, formsAsked.count(form)) << "the interview never asks for " << form;
}

}  // namespace
