// The interview scripts of the five business and fiduciary return types:
// each reads through the script reader without a fault, has the pages the
// step tabs open, jumps only to questions its type's scripts have (the
// sub-step tabs' pages lead into the interview), names only forms and fields its
// catalogue has, reaches (with the amended return's script, which ends in
// the filing step) every input form of the catalogue, and arrives compiled
// in the type's module data file as the reader reads the text; the federal
// extension script of the Return menu of every type leads into an existing
// extension page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/interface/ModuleConstants.h"
#include "store/keyedfile/StaticDataManager.h"
#include "taxmodules/engine/CatalogJson.h"

namespace {

using InterviewScript::ScriptBuffer;
using InterviewScript::ScriptGlobals;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Script {
    std::vector<std::string> names;  // in script order
    std::map<std::string, std::unique_ptr<stQuestion>> questions;  // by upper-cased name
};

Script ReadScript(const std::string& path)
{
    Script script;
    ScriptBuffer buffer;
    EXPECT_TRUE(buffer.Load(path)) << path;
    ScriptGlobals globals;
    for (int index = 1;; ++index) {
        buffer.Rewind();
        std::string name;
        if (!InterviewScript::FindScriptQuestion(buffer, name, index, globals))
            break;
        std::unique_ptr<stQuestion> question = InterviewScript::ParseQuestion(buffer, name, globals);
        EXPECT_NE(nullptr, question) << name;
        if (question == nullptr)
            break;
        EXPECT_TRUE(script.questions.emplace(AsciiUpper(name), std::move(question)).second) << "twice: " << name;
        script.names.push_back(name);
    }
    return script;
}

// Every value of an attribute in a question text.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& attribute)
{
    std::vector<std::string> references;
    const std::string marker = attribute + "=\"";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        references.push_back(text.substr(start, text.find('"', start) - start));
    }
    return references;
}

// Every value of form-field="…" in a question text.
std::vector<std::string> FieldReferences(const std::string& text)
{
    return AttributeValues(text, "form-field");
}

// Every script of a type's folder by its upper-cased name.
std::map<std::string, Script> ReadFolder(const std::string& folder)
{
    std::map<std::string, Script> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ivs")
            scripts.emplace(AsciiUpper(entry.path().stem().string()), ReadScript(entry.path().string()));
    return scripts;
}

// Whether a jump of a question of `from` lands on a question of the folder: a
// target without "_" is a question of the same script, "IV_<script>_<name>"
// one of another.
bool Leads(const std::map<std::string, Script>& folder, const std::string& from, const std::string& target)
{
    const std::size_t cut = target.rfind('_');
    const std::string scriptName = cut == std::string::npos ? from : target.substr(0, cut);
    const std::string question = cut == std::string::npos ? target : target.substr(cut + 1);
    const auto script = folder.find(scriptName);
    return script != folder.end() && script->second.questions.count(question) == 1;
}

// The script Return > Amended Return > Amended QA opens on each type.
std::string AmendedScriptOf(const std::string& type)
{
    return type == "1041" ? "IV_USF1041X" : "IV_USF" + type + "X";
}

class BusinessScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(BusinessScripts, ReadWalkAndMatchTheCatalogue)
{
    const std::string type = GetParam();
    Engine::Catalog catalog;
    std::string error;
    ASSERT_TRUE(Engine::CatalogJson::Parse(ReadFile(std::string(CATALOG_DIR) + "/" + type + "_FEDERAL.json"), catalog,
                                           error))
        << error;
    std::map<std::string, const Engine::CatalogForm*> forms;
    for (const Engine::CatalogForm& form : catalog.forms)
        forms[AsciiUpper(form.name)] = &form;
    auto hasField = [&](const std::string& formName, const std::string& fieldName) {
        const auto form = forms.find(AsciiUpper(formName));
        if (form == forms.end())
            return false;
        for (const Engine::CatalogField& field : form->second->fields)
            if (AsciiUpper(field.name) == AsciiUpper(fieldName))
                return true;
        return false;
    };

    const std::map<std::string, Script> folder = ReadFolder(std::string(SCRIPTS_DIR) + "/" + type);
    ASSERT_EQ(1u, folder.count("IV_USINTERVIEW"));
    const Script& script = folder.at("IV_USINTERVIEW");
    // What the step tabs open (the state step's without a state).
    for (const char* step : {"STEP1", "STEP2", "STEP3", "STEP4NOSTATE", "STEP5", "STEP6PREP", "STEP7"})
        EXPECT_EQ(1u, script.questions.count(step)) << step;

    std::set<std::string> reachedForms;
    // The first question and the steps' tabs are where the user comes in;
    // the other scripts of the type (the sub-step tabs' pages) lead in too.
    std::set<std::string> jumpedTo{"STEP1", "STEP2", "STEP3", "STEP4NOSTATE", "STATEQNA", "STEP5", "STEP6PREP", "STEP7"};
    for (const auto& [scriptName, other] : folder) {
        if (scriptName == "IV_USINTERVIEW") continue;
        for (const std::string& name : other.names) {
            SCOPED_TRACE(scriptName + "_" + name);
            const stQuestion& question = *other.questions.at(AsciiUpper(name));
            ASSERT_NE(nullptr, question.m_conditions);
            for (const std::string& line : *question.m_conditions) {
                const std::string target = line.substr(line.find("GOTO ") + 5);
                EXPECT_TRUE(Leads(folder, scriptName, target)) << line;
                if (target.rfind("IV_USINTERVIEW_", 0) == 0) jumpedTo.insert(target.substr(15));
            }
        }
    }
    for (const std::string& name : script.names) {
        SCOPED_TRACE(name);
        const stQuestion& question = *script.questions.at(AsciiUpper(name));
        ASSERT_NE(nullptr, question.m_conditions);
        // Only the last question ends the road.
        EXPECT_EQ(AsciiUpper(name) == "FINISH", question.m_conditions->empty());
        for (const std::string& line : *question.m_conditions) {
            const std::size_t go = line.find("GOTO ");
            ASSERT_NE(std::string::npos, go) << line;
            const std::string target = line.substr(go + 5);
            EXPECT_TRUE(Leads(folder, "IV_USINTERVIEW", target)) << line;
            jumpedTo.insert(target);
        }
        if (!question.m_strForm.empty()) {
            const std::string formName = question.m_strForm.substr(0, question.m_strForm.find(','));
            EXPECT_EQ(1u, forms.count(AsciiUpper(formName))) << question.m_strForm;
            reachedForms.insert(AsciiUpper(formName));
        }
        // A copy list's add row leads to its add page too.
        for (const std::string& target : AttributeValues(question.m_strText, "add-target")) {
            EXPECT_TRUE(Leads(folder, "IV_USINTERVIEW", AsciiUpper(target))) << target;
            if (StrStartsWithNoCase(target, "IV_USInterview_")) jumpedTo.insert(AsciiUpper(target.substr(15)));
        }
        const std::vector<std::string> references = FieldReferences(question.m_strText);
        for (const std::string& reference : references) {
            const std::string head = reference.substr(0, reference.find(','));
            const std::string formName = head.substr(0, head.find('.'));
            std::string fieldName = head.substr(head.find('.') + 1);
            fieldName = fieldName.substr(0, fieldName.find('('));
            EXPECT_TRUE(hasField(formName, fieldName)) << reference;
            reachedForms.insert(AsciiUpper(formName));
        }
    }
    // Every question is the target of some jump (or an entry).
    for (const std::string& name : script.names)
        EXPECT_EQ(1u, jumpedTo.count(AsciiUpper(name))) << "never reached: " << name;

    // The amended return's script (Return > Amended Return) asks over its
    // form and ends in the interview's filing step.
    const std::string amendedName = AmendedScriptOf(type);
    const Script amended = ReadScript(std::string(SCRIPTS_DIR) + "/" + type + "/" + amendedName + ".ivs");
    ASSERT_EQ(1u, amended.questions.count("Q1")) << amendedName;
    bool handsOver = false;
    for (const std::string& name : amended.names) {
        SCOPED_TRACE(amendedName + "_" + name);
        const stQuestion& question = *amended.questions.at(AsciiUpper(name));
        ASSERT_NE(nullptr, question.m_conditions);
        EXPECT_FALSE(question.m_conditions->empty()) << "the amended return goes on to the filing";
        for (const std::string& line : *question.m_conditions) {
            const std::string target = line.substr(line.find("GOTO ") + 5);
            if (target.rfind("IV_USINTERVIEW_", 0) == 0) {
                EXPECT_EQ("IV_USINTERVIEW_STEP6PREP", target);
                handsOver = true;
            } else {
                EXPECT_EQ(1u, amended.questions.count(target)) << line;
            }
        }
        const std::string formName = question.m_strForm.substr(0, question.m_strForm.find(','));
        EXPECT_EQ(1u, forms.count(AsciiUpper(formName))) << question.m_strForm;
        reachedForms.insert(AsciiUpper(formName));
        for (const std::string& reference : FieldReferences(question.m_strText)) {
            const std::string formOf = reference.substr(0, reference.find('.'));
            EXPECT_EQ(AsciiUpper(formName), AsciiUpper(formOf)) << reference;
            EXPECT_TRUE(hasField(formOf, reference.substr(reference.find('.') + 1))) << reference;
        }
    }
    EXPECT_TRUE(handsOver) << amendedName;
    // Every form the user enters data on is asked for somewhere.
    for (const Engine::CatalogForm& form : catalog.forms) {
        if ((form.properties & CalcModule::FormProperty::Hidden) != 0 && AsciiUpper(form.name) != "USTOPICLIST")
            continue;
        bool hasInput = false;
        for (const Engine::CatalogField& field : form.fields)
            hasInput = hasInput || (field.flags & (CalcModule::FieldFlag::Calculated | CalcModule::FieldFlag::Hidden)) == 0;
        if (hasInput) {
            EXPECT_EQ(1u, reachedForms.count(AsciiUpper(form.name))) << "not in the interview: " << form.name;
        }
    }

    // The module data file holds the compiled scripts, read as the text reads.
    Tax::StaticDataManager data;
    ASSERT_EQ(1, data.Open(std::string(QUORIN_MODULE_DIR) + "/" + type + "_FEDERAL.DAT"));
    const std::pair<std::string, const Script*> compiledScripts[] = {{"IV_USINTERVIEW", &script},
                                                                     {AsciiUpper(amendedName), &amended}};
    for (const auto& [key, read] : compiledScripts) {
        const std::int32_t size = data.GetDataSize(key);
        ASSERT_GT(size, 0) << key;
        std::vector<unsigned char> blob(static_cast<std::size_t>(size));
        ASSERT_EQ(1, data.GetData(key, blob.data()));
        for (const std::string& name : read->names) {
            SCOPED_TRACE(key + "_" + name);
            const InterviewScript::CompiledRecord record =
                InterviewScript::FindCompiledQuestion(blob.data(), blob.size(), name, 0);
            const std::unique_ptr<stQuestion> compiled = InterviewScript::ParseCompiledQuestion(record, nullptr);
            ASSERT_NE(nullptr, compiled);
            const stQuestion& text = *read->questions.at(AsciiUpper(name));
            EXPECT_EQ(text.m_strText, compiled->m_strText);
            EXPECT_EQ(text.m_strForm, compiled->m_strForm);
            EXPECT_EQ(*text.m_conditions, *compiled->m_conditions);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, BusinessScripts, ::testing::Values("1120S", "1120", "1065", "1041", "990"),
                         [](const ::testing::TestParamInfo<std::string>& param) { return "Type" + param.param; });

// The script Return > Application for Extension > Federal opens: its Q1 is
// in the module data file, and every jump out of it lands on a question that
// the named script of the same type has, so the menu never meets a missing
// page.
struct ExtensionScript {
    const char* type;
    const char* script;
    const char* form;
};

class MenuExtensionScripts : public ::testing::TestWithParam<ExtensionScript> {};

TEST_P(MenuExtensionScripts, Q1LeadsIntoAnExistingExtensionPage)
{
    const ExtensionScript& param = GetParam();
    const std::string folder = std::string(SCRIPTS_DIR) + "/" + param.type + "/";
    const Script script = ReadScript(folder + param.script + ".ivs");
    ASSERT_EQ(1u, script.questions.count("Q1"));

    std::map<std::string, Script> others;
    bool reachesTheForm = false;
    for (const std::string& name : script.names) {
        SCOPED_TRACE(name);
        const stQuestion& question = *script.questions.at(AsciiUpper(name));
        ASSERT_NE(nullptr, question.m_conditions);
        EXPECT_FALSE(question.m_conditions->empty()) << "the road stops";
        for (const std::string& line : *question.m_conditions) {
            const std::size_t go = line.find("GOTO ");
            ASSERT_NE(std::string::npos, go) << line;
            const std::string target = line.substr(go + 5);
            const std::size_t cut = target.rfind('_');
            if (cut == std::string::npos) {
                EXPECT_EQ(1u, script.questions.count(target)) << line;
                continue;
            }
            // IV_<script>_<question>: another script of the same folder.
            const std::string other = target.substr(0, cut);
            if (!others.count(other)) {
                for (const auto& entry : std::filesystem::directory_iterator(folder))
                    if (AsciiUpper(entry.path().stem().string()) == other && entry.path().extension() == ".ivs")
                        others[other] = ReadScript(entry.path().string());
            }
            ASSERT_EQ(1u, others.count(other)) << "no script for " << line;
            const auto page = others[other].questions.find(target.substr(cut + 1));
            ASSERT_NE(others[other].questions.end(), page) << line;
            reachesTheForm = reachesTheForm || StrStartsWithNoCase(page->second->m_strForm, std::string(param.form) + ",");
        }
    }
    EXPECT_TRUE(reachesTheForm) << "no page over " << param.form;

    Tax::StaticDataManager data;
    ASSERT_EQ(1, data.Open(std::string(QUORIN_MODULE_DIR) + "/" + param.type + "_FEDERAL.DAT"));
    const std::string key = AsciiUpper(param.script);
    const std::int32_t size = data.GetDataSize(key.c_str());
    ASSERT_GT(size, 0);
    std::vector<unsigned char> blob(static_cast<std::size_t>(size));
    ASSERT_EQ(1, data.GetData(key.c_str(), blob.data()));
    const InterviewScript::CompiledRecord record = InterviewScript::FindCompiledQuestion(blob.data(), blob.size(), "Q1", 0);
    const std::unique_ptr<stQuestion> compiled = InterviewScript::ParseCompiledQuestion(record, nullptr);
    ASSERT_NE(nullptr, compiled);
    EXPECT_EQ(*script.questions.at("Q1")->m_conditions, *compiled->m_conditions);
}

INSTANTIATE_TEST_SUITE_P(Types, MenuExtensionScripts,
                         ::testing::Values(ExtensionScript{"1040", "IV_USF4868", "USF4868"},
                                           ExtensionScript{"1120S", "IV_USF7004", "USF7004"},
                                           ExtensionScript{"1120", "IV_USF7004", "USF7004"},
                                           ExtensionScript{"1065", "IV_USF7004", "USF7004"},
                                           ExtensionScript{"1041", "IV_USF7004", "USF7004"},
                                           ExtensionScript{"990", "IV_USF8868", "USF8868"}),
                         [](const ::testing::TestParamInfo<ExtensionScript>& param) {
                             return std::string("Type") + param.param.type;
                         });

}  // namespace
