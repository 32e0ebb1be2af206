// One condition line of an interview script, evaluated once against the open
// return: its truth value and the name after its "GOTO".
//
// The language as the scripts rely on it: "AND"/"OR" are operators only with
// single blanks on both sides; "&&" and "||" bind equally, strictly left to
// right (only parentheses group); every operand is evaluated, predicates with
// side effects included; "NOT" sets (does not toggle) the negation of the next
// operand; a predicate's call text ends at the first ")" after its name; and a
// field operand only tests whether the field has a value.
#pragma once

#include <cstdint>
#include <string>

class CTaxModule;
class CTaxModuleManager;
class InterviewManager;
struct stQuestion;

class CCompoundCondition {
public:
    // Error codes of a line that does not parse.
    static constexpr int kBadForm = -8;
    static constexpr int kBadField = -9;
    static constexpr int kBadIndex = -11;
    static constexpr int kBadCharacter = -12;

    CCompoundCondition(const std::string& condition, InterviewManager& manager, CTaxModuleManager* host,
                       stQuestion& question, int mode, bool alertScript);

    // 1 for TRUE, 0 for FALSE; sets the GOTO target.
    int Evaluate();
    // The value of one predicate call (its upper-cased call text).
    int SolveInterviewFunction(const std::string& callText);

    const std::string& GetGotoTarget() const { return gotoTarget; }
    int GetErrorCode() const { return errorCode; }
    const std::string& GetErrorText() const { return errorText; }
    const std::string& GetConditionText() const { return conditionText; }

    // The n-th (from 1) comma-separated argument between the text's first "("
    // and its matching ")"; nesting and double quotes respected, quotes not
    // copied, trimmed. Empty when absent.
    static std::string CallArgument(const std::string& text, int n);
    // True when the text begins with one of the predicate names.
    static bool StartsWithPredicate(const std::string& text);
    // One predicate call as its answer sees it (ConditionPredicates.cpp).
    class PredicateCall;

private:
    int ScanGroup(std::size_t& pos, std::size_t end, bool topLevel);
    // Adds the operand's value to the running result.
    static void Combine(int& result, std::string& pending, bool& negate, int value);
    int FieldOperand(std::size_t& pos, std::size_t end, bool& ok);
    void Fail(int code, const char* message, long position);
    int CopyOfLine() const;
    CTaxModule* ModuleOfForm(const std::string& formName) const;
    bool ReplacePlaceholder(const std::string& state);

    std::string gotoTarget;
    std::string conditionText;
    bool alertScript = false;
    int mode = 0;
    int errorCode = 0;
    std::string errorText;
    std::string working;
    InterviewManager& manager;
    CTaxModuleManager* host;
    stQuestion& question;
    bool ok = true;
    bool evaluated = false;
};
