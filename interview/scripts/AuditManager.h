// The review-alert generator as the interview manager holds it: it walks the
// open return field by field and makes one alert question per overridden
// calculation, estimated value and line-item details problem, numbered per
// module in a review script of that module ("AD_USOVERRIDES", "AD_CAOVERRIDES"),
// found by script and name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interview/scripts/Question.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;

// Which alerts a review asks for.
struct ReviewAlertSwitches {
    // Override alerts only for the 1040's Box8888.
    bool box8888Only = false;
    bool overrides = false;
    bool estimates = false;
    // Amount fields whose details disagree with them.
    bool details = false;
    // Fields that need details for electronic filing.
    bool efileDetails = false;
};

// EfileRejection: a rule behind an earlier rejection of the e-filed return
// that the return still breaks (the validation service says which).
enum class ReviewAlertKind { Overridden, Estimated, DetailsInconsistent, EfileDetails, EfileRejection };

// Where an alert points and what it says, for lists of the alerts.
struct ReviewAlertTarget {
    ReviewAlertKind kind = ReviewAlertKind::Overridden;
    // Module position, form id, copy number and field id of the field.
    FormRec field;
    std::string moduleName;
    std::string formName;
    std::string fieldName;
    int row = 0;
    std::string label;
};

class AuditManager {
public:
    AuditManager() = default;
    virtual ~AuditManager() = default;
    AuditManager(const AuditManager&) = delete;
    AuditManager& operator=(const AuditManager&) = delete;

    // The interview manager's form of GenerateAlerts: options 0 to 4 are
    // the switches in the order of ReviewAlertSwitches.
    virtual void Initialize(CTaxModuleManager* host, const std::array<int, 6>& options);
    // Appends the alerts of the open return.
    void GenerateAlerts(CTaxModuleManager* host, const ReviewAlertSwitches& switches);

    // The first alert whose script and name equal the arguments without
    // regard to case; it stays the generator's.
    const stQuestion* GetQuestion(const std::string& script, const std::string& name) const;
    const stQuestion* FindAlert(const std::string& script, const std::string& name) const
    {
        return GetQuestion(script, name);
    }
    void AddQuestion(stQuestion question);
    // An alert question with the field it leads to.
    void AddAlert(stQuestion question, ReviewAlertTarget target);
    const std::array<int, 6>& Options() const { return options; }

    // The alerts in the order they were made, and the field of each.
    const std::vector<stQuestion>& Alerts() const { return questions; }
    const std::vector<ReviewAlertTarget>& Targets() const { return targets; }

    static ReviewAlertSwitches SwitchesOf(const std::array<int, 6>& options);
    // "Red Alert - Overridden Field" and so on.
    static const char* TitleOf(ReviewAlertKind kind);

protected:
    std::vector<stQuestion> questions;
    // One per question; a question added from outside has an empty target.
    std::vector<ReviewAlertTarget> targets;
    std::array<int, 6> options{};
};
