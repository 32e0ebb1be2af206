#include "interview/scripts/AuditManager.h"

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/ScriptFormat.h"

void AuditManager::Initialize(CTaxModuleManager*, const std::array<int, 6>& chosen)
{
    options = chosen;
}

const stQuestion* AuditManager::GetQuestion(const std::string& script, const std::string& name) const
{
    for (const stQuestion& question : questions)
        if (StrEqualNoCase(question.m_strScript, script) &&
            StrEqualNoCase(question.m_strName, name))
            return &question;
    return nullptr;
}
