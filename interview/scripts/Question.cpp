#include "interview/scripts/Question.h"

stQuestion::stQuestion(const stQuestion& source)
{
    *this = source;
}

stQuestion& stQuestion::operator=(const stQuestion& source)
{
    if (&source == this)
        return *this;
    for (int i = 0; i < kIntegerCount; ++i)
        Integer(i) = source.Integer(i);
    m_formRec = source.m_formRec;
    for (int i = 0; i < kTextCount; ++i)
        Text(i) = source.Text(i);
    for (int i = 0; i < kListCount; ++i) {
        List(i).reset();
        if (source.List(i))
            List(i) = std::make_unique<QuestionList>(*source.List(i));
    }
    return *this;
}

bool stQuestion::CreateLists()
{
    bool all = true;
    for (int i = 0; i < kListCount; ++i) {
        if (!List(i))
            List(i) = std::make_unique<QuestionList>();
        all = all && List(i) != nullptr;
    }
    return all;
}

bool stQuestion::HasAnyList() const
{
    for (int i = 0; i < kListCount; ++i)
        if (List(i))
            return true;
    return false;
}

const std::int32_t& stQuestion::Integer(int index) const
{
    const std::int32_t* members[] = {&m_bKeep,   &m_bCompiled, &m_bFromHistory,  &m_bDone,
                                     &m_bBranch, &m_bLoaded,   &m_nHistoryIndex, &m_bReopened};
    return *members[index];
}

std::int32_t& stQuestion::Integer(int index)
{
    return const_cast<std::int32_t&>(static_cast<const stQuestion*>(this)->Integer(index));
}

const std::string& stQuestion::Text(int index) const
{
    const std::string* members[] = {&m_strFrom, &m_strScript,  &m_strName,   &m_strNextAudit,
                                    &m_strInstructions, &m_strSearchTerms, &m_strText, &m_strNav,
                                    &m_strSubNav, &m_strWindows, &m_strControls, &m_strForm};
    return *members[index];
}

std::string& stQuestion::Text(int index)
{
    return const_cast<std::string&>(static_cast<const stQuestion*>(this)->Text(index));
}

const std::unique_ptr<QuestionList>& stQuestion::List(int index) const
{
    const std::unique_ptr<QuestionList>* members[] = {&m_expertHelpTopics, &m_guidanceTopics, &m_faqLinks,
                                                      &m_dynamic, &m_setFields, &m_continueSetFields,
                                                      &m_nextConditions, &m_conditions};
    return *members[index];
}

std::unique_ptr<QuestionList>& stQuestion::List(int index)
{
    return const_cast<std::unique_ptr<QuestionList>&>(static_cast<const stQuestion*>(this)->List(index));
}

stQuestion MakeQuestionRequest(const std::string& script, const std::string& name)
{
    stQuestion request;
    request.m_strFrom = "None";
    request.m_strScript = script;
    request.m_strName = name;
    return request;
}
