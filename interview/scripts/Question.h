// One question of an interview or alert script, and the navigation request
// that commands and pages send to the interview (then only the back-link
// "None", the script and the question name are filled in).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"

using QuestionList = std::vector<std::string>;

struct stQuestion {
    static constexpr int kIntegerCount = 8;
    static constexpr int kTextCount = 12;
    static constexpr int kListCount = 8;

    std::int32_t m_bKeep = 0;
    std::int32_t m_bCompiled = 0;
    std::int32_t m_bFromHistory = 0;
    std::int32_t m_bDone = 0;
    std::int32_t m_bBranch = 0;
    std::int32_t m_bLoaded = 0;
    std::int32_t m_nHistoryIndex = 0;
    std::int32_t m_bReopened = 0;
    FormRec m_formRec;
    std::string m_strFrom;
    std::string m_strScript;
    std::string m_strName;
    std::string m_strNextAudit;
    std::string m_strInstructions;
    std::string m_strSearchTerms;
    std::string m_strText;
    std::string m_strNav;
    std::string m_strSubNav;
    std::string m_strWindows;
    std::string m_strControls;
    std::string m_strForm;
    // Absent until CreateLists or a copy from a record that has them; a
    // navigation request and a history copy have none.
    std::unique_ptr<QuestionList> m_expertHelpTopics;
    std::unique_ptr<QuestionList> m_guidanceTopics;
    std::unique_ptr<QuestionList> m_faqLinks;
    std::unique_ptr<QuestionList> m_dynamic;
    std::unique_ptr<QuestionList> m_setFields;
    std::unique_ptr<QuestionList> m_continueSetFields;
    std::unique_ptr<QuestionList> m_nextConditions;
    std::unique_ptr<QuestionList> m_conditions;

    stQuestion() = default;
    stQuestion(const stQuestion& source);
    stQuestion& operator=(const stQuestion& source);
    stQuestion(stQuestion&&) noexcept = default;
    stQuestion& operator=(stQuestion&&) noexcept = default;
    ~stQuestion() = default;

    // Creates, empty, each absent list; true when all eight are present.
    bool CreateLists();
    bool HasAnyList() const;

    // The members by their place in declaration order (from 0), for the
    // readers and writers of stored records.
    std::int32_t& Integer(int index);
    const std::int32_t& Integer(int index) const;
    std::string& Text(int index);
    const std::string& Text(int index) const;
    std::unique_ptr<QuestionList>& List(int index);
    const std::unique_ptr<QuestionList>& List(int index) const;

    // Script "_" name.
    std::string FullName() const { return m_strScript + "_" + m_strName; }
};

// A navigation request: back-link "None", the script and the question.
stQuestion MakeQuestionRequest(const std::string& script, const std::string& name);
