// The review-alert generator as the interview manager holds it: the alert
// questions it made for the open return (among them the override alerts),
// found by script and name.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "interview/scripts/Question.h"

class CTaxModuleManager;

class AuditManager {
public:
    virtual ~AuditManager() = default;
    // Builds the alert questions for the return with the caller's options.
    virtual void Initialize(CTaxModuleManager* host, const std::array<int, 6>& options);
    // The first alert whose script and name equal the arguments without
    // regard to case; it stays the generator's.
    const stQuestion* GetQuestion(const std::string& script, const std::string& name) const;
    void AddQuestion(stQuestion question) { questions.push_back(std::move(question)); }
    const std::array<int, 6>& Options() const { return options; }

protected:
    std::vector<stQuestion> questions;
    std::array<int, 6> options{};
};
