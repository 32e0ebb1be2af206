/*
 * Evaluates a condition line in one pass from left to right, without building a tree. Evaluate
 * prepares the text, splits off the GOTO target and hands an IF line to ScanGroup, which calls
 * itself for each parenthesis and feeds the operand values to Combine. A parse error goes through
 * Fail, which clears ok, and the scan then unwinds. A module, form, copy or field that does not
 * exist is no error; it only makes the field operand 0.
 */
#include "interview/scripts/CompoundCondition.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/PredicateNames.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

// Trimming and upper-casing happen once here, so later keyword tests can compare exactly, and GOTO
// targets and call arguments come out in upper case. Manager, host and question are only referred
// to and must outlive this object.
CCompoundCondition::CCompoundCondition(const std::string& condition, InterviewManager& owner,
                                       CTaxModuleManager* moduleHost, stQuestion& lineQuestion, int conditionMode,
                                       bool alert)
    : conditionText(AsciiUpper(StrTrimmed(condition))),
      alertScript(alert),
      mode(conditionMode),
      manager(owner),
      host(moduleHost),
      question(lineQuestion)
{
}

// Messages add up in errorText while errorCode keeps the last code. A negative position is not
// reported, and a bad-character error leaves out the condition text.
void CCompoundCondition::Fail(int code, const char* message, long position)
{
    ok = false;
    errorCode = code;
    errorText += message;
    if (position >= 0) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, " near position %ld ", position);
        errorText += suffix;
    }
    if (code != kBadCharacter)
        errorText += "(" + conditionText + ")";
}

// A waiting NOT is applied first, then the operator collected before this operand. With no
// operator waiting, as for the first operand, the value replaces the result. TRUE || FALSE &&
// FALSE runs through 1, 1 and 0.
void CCompoundCondition::Combine(int& result, std::string& pending, bool& negate, int value)
{
    if (negate)
        value = value ? 0 : 1;
    if (pending == "&&")
        result = (result && value) ? 1 : 0;
    else if (pending == "||")
        result = (result || value) ? 1 : 0;
    else
        result = value ? 1 : 0;
    negate = false;
    pending.clear();
}

int CCompoundCondition::Evaluate()
{
    working = StrReplacedAll(StrReplacedAll(conditionText, " AND ", " && "), " OR ", " || ");
    std::size_t end = working.size();
    const std::size_t go = working.find("GOTO");
    if (go != std::string::npos) {
        gotoTarget = StrTrimmed(working.substr(go + 4));
        end = go;
    }
    ok = true;
    if (StrStartsWith(working, 0, "//"))
        return 0;
    if (StrStartsWith(working, 0, "GOTO"))
        return 1;
    // A line that opens with a constant drops its target, even when a GOTO follows.
    if (StrStartsWith(working, 0, "TRUE")) {
        gotoTarget.clear();
        return 1;
    }
    if (StrStartsWith(working, 0, "FALSE")) {
        gotoTarget.clear();
        return 0;
    }
    if (StrStartsWith(working, 0, "IF")) {
        std::size_t pos = 2;
        return ScanGroup(pos, end, true);
    }
    // Any other opening, an empty line included, counts as FALSE without an error.
    return 0;
}

// Reads operands up to end or to the ")" that closes this group, and leaves pos behind it. negate
// and pending belong to one level, so a NOT or an operator ahead of a parenthesis waits there and
// applies to the value of the whole group.
int CCompoundCondition::ScanGroup(std::size_t& pos, std::size_t end, bool topLevel)
{
    int result = 0;
    bool negate = false;
    std::string pending;
    while (ok && pos < end) {
        const char c = working[pos];
        if (c == ' ') {
            ++pos;
        } else if (c == '&' || c == '|') {
            pending += c;
            ++pos;
        } else if (c == '(') {
            ++pos;
            const int value = ScanGroup(pos, end, false);
            if (!ok)
                return result;
            Combine(result, pending, negate, value);
        } else if (c == ')') {
            if (topLevel) {
                Fail(kBadCharacter, "\r\n\tInvalid Condition - invalid character in condition ", -1);
                return result;
            }
            ++pos;
            return result;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            int value = 0;
            // The order of these tests decides: a form name that begins with TRUE, FALSE or a
            // predicate name is not read as a field.
            if (StrStartsWith(working, pos, "TRUE")) {
                value = 1;
                pos += 4;
            } else if (StrStartsWith(working, pos, "FALSE")) {
                value = 0;
                pos += 5;
            } else if (StartsWithPredicate(working.substr(pos, end - pos))) {
                std::size_t close = working.find(')', pos);
                // The search covers the whole working text, so a ")" at or after end lies in the
                // GOTO part and counts as missing; the call then runs to end.
                const std::size_t stop = (close == std::string::npos || close >= end) ? end : close + 1;
                value = SolveInterviewFunction(working.substr(pos, stop - pos));
                pos = stop;
            } else if (StrStartsWith(working, pos, "NOT ") || StrStartsWith(working, pos, "NOT(")) {
                negate = true;
                pos += 3;
                continue;
            } else if (StrStartsWith(working, pos, "AD_")) {
                const std::size_t close = working.find(')', pos);
                if (close == std::string::npos || close >= end) {
                    Fail(kBadForm, "\r\n\tInvalid Condition - missing or invalid form ", static_cast<long>(end) + 1);
                    return result;
                }
                value = manager.QuestionExists(working.substr(pos, close - pos)) ? 1 : 0;
                // pos stays on the ")", which then closes the surrounding group. An AD_ name
                // therefore has to stand inside parentheses, as the last thing in them.
                pos = close;
            } else {
                bool fieldOk = true;
                value = FieldOperand(pos, end, fieldOk);
                if (!fieldOk)
                    return result;
            }
            Combine(result, pending, negate, value);
        } else {
            Fail(kBadCharacter, "\r\n\tInvalid Condition - invalid character in condition ", -1);
            return result;
        }
    }
    return result;
}

int CCompoundCondition::CopyOfLine() const
{
    return alertScript ? manager.m_curFormRec.copyNumber : question.m_formRec.copyNumber;
}

// The first two letters pick the module: USW2 gives US and then FEDERAL, CA540 gives CA.
CTaxModule* CCompoundCondition::ModuleOfForm(const std::string& formName) const
{
    if (host == nullptr || formName.size() < 2)
        return nullptr;
    std::string code = AsciiUpper(formName.substr(0, 2));
    if (code == "US")
        code = "FEDERAL";
    return host->FindModule(code.c_str());
}

// Parses all parts before looking anything up: USW2.BOX1(2),3 gives form USW2, field BOX1, index 2
// and copy text 3. Without an index the comma is what ends the field name, so it cannot be left
// out. On success pos stops at the next operator or parenthesis.
int CCompoundCondition::FieldOperand(std::size_t& pos, std::size_t end, bool& fieldOk)
{
    // FORM.FIELD(index),copy — positions are reported 1-based in the working text.
    std::size_t dot = pos;
    while (dot < end && working[dot] != '.' && working[dot] != ')')
        ++dot;
    const bool formBad = dot >= end || working[dot] == ')';
    if (formBad)
        Fail(kBadForm, "\r\n\tInvalid Condition - missing or invalid form ", static_cast<long>(dot) + 1);
    const std::string form = StrTrimmed(working.substr(pos, dot - pos));
    const std::size_t fieldStart = formBad ? dot : dot + 1;
    std::size_t fieldEnd = fieldStart;
    while (fieldEnd < end && working[fieldEnd] != '(' && working[fieldEnd] != ',')
        ++fieldEnd;
    if (fieldEnd >= end)
        Fail(kBadField, "\r\n\tInvalid Condition - missing or invalid field ", static_cast<long>(fieldEnd) + 1);
    const std::string field = StrTrimmed(working.substr(fieldStart, fieldEnd - fieldStart));
    std::string indexText;
    std::size_t after = fieldEnd + 1;
    if (fieldEnd < end && working[fieldEnd] == '(') {
        std::size_t close = fieldEnd + 1;
        while (close < end && working[close] != ')')
            ++close;
        if (close >= end)
            Fail(kBadIndex, "\r\n\tInvalid Condition - missing or invalid index ", static_cast<long>(close) + 2);
        indexText = StrTrimmed(working.substr(fieldEnd + 1, close - fieldEnd - 1));
        after = close + 2;  // past the ")" and the character after it
    }
    // The checks above do not return at once, so one operand can collect several messages before
    // it gives up here.
    if (!ok) {
        fieldOk = false;
        pos = end;
        return 0;
    }
    std::size_t copyEnd = std::min(after, end);
    while (copyEnd < end && working[copyEnd] != '&' && working[copyEnd] != '|' && working[copyEnd] != '(' &&
           working[copyEnd] != ')')
        ++copyEnd;
    const std::string copyText = after < end ? StrTrimmed(working.substr(after, copyEnd - after)) : std::string();
    pos = copyEnd;

    CTaxModule* module = ModuleOfForm(form);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr)
        return 0;
    const std::uint16_t formId = forms->GetFormId(form.c_str());
    int copyNumber = 0;
    if (copyText == "CURRENTCOPY") {
        copyNumber = CopyOfLine();
    } else if (copyText == "CHILDCOPY") {
        if (!alertScript || host == nullptr)
            return 0;
        const FormRec& parentRec = manager.m_curFormRec;
        CTaxModule* parentModule = host->GetModuleAt(parentRec.moduleIndex);
        IFormManager* parentForms = parentModule != nullptr ? parentModule->GetFormManager() : nullptr;
        ICalcForm* parent = parentForms != nullptr ? parentForms->GetFormCopy(parentRec.formId, parentRec.copyNumber)
                                                   : nullptr;
        ICalcForm* child = parent != nullptr ? forms->GetChildCopyOf(parent, formId, 1) : nullptr;
        if (child == nullptr)
            return 0;
        copyNumber = child->GetCopyNumber();
    } else if (copyText == "NEWCOPY") {
        copyNumber = 0;
    } else {
        // The script's number is a position, translated into a copy number for the lookup below:
        // position 2 may hold copy number 5.
        ICalcForm* nth = formId != 0 ? forms->GetFormCopyAt(formId, std::atoi(copyText.c_str())) : nullptr;
        if (nth == nullptr)
            return 0;
        copyNumber = nth->GetCopyNumber();
    }
    ICalcForm* copy = forms->GetFormCopy(formId, static_cast<std::uint16_t>(copyNumber));
    if (copy == nullptr)
        return 0;
    const std::uint16_t fieldId =
        forms->GetFieldId(formId, field.c_str(), static_cast<std::uint16_t>(std::atoi(indexText.c_str())));
    ICalcField* target = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    if (target == nullptr)
        return 0;
    target->Commit();
    return target->HasValue() != 0 ? 1 : 0;
}

bool CCompoundCondition::ReplacePlaceholder(const std::string& state)
{
    const std::size_t at = gotoTarget.find("??");
    if (at == std::string::npos)
        return false;
    gotoTarget.replace(at, 2, state);
    return true;
}

// A comma separates only outside quotes and outside nested parentheses. In F(A,"B,C",G(1,2))
// argument 2 is B,C and argument 3 is G(1,2). Without a closing parenthesis the text is read to
// its end.
std::string CCompoundCondition::CallArgument(const std::string& text, int n)
{
    const std::size_t open = text.find('(');
    if (open == std::string::npos || n < 1)
        return {};
    int depth = 0;
    bool quoted = false;
    int current = 1;
    std::string out;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) {
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                ++current;
                continue;
            }
        }
        if (current == n)
            out += c;
    }
    return current >= n ? StrTrimmed(out) : std::string();
}

bool CCompoundCondition::StartsWithPredicate(const std::string& text)
{
    for (const char* name : InterviewPredicates::kNames)
        if (text.compare(0, std::char_traits<char>::length(name), name) == 0)
            return true;
    return false;
}
