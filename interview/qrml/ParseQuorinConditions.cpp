/*
 * Decides which parts of an interview page are shown, by reading the condition tokens at the
 * mark-up cursor and keeping a stack of branch results. ProcessToken sorts a token into if, else
 * or end; an if goes to EvaluateToken, which walks the expression, looks keywords up in a table
 * and calls the handler found there. The handlers answer from the return's modules and forms, the
 * product info, the feature switches, the submission record or a service, and many are constants.
 * Evaluator and handlers share one tokenizer cursor, so the order in which they read and move it
 * matters.
 */
#include "interview/qrml/ParseQuorinConditions.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "efile/correction/CorrectionPages.h"
#include "efile/status/EfileStatusService.h"
#include "efile/submit/StateTests.h"
#include "interview/qrml/PageBuild.h"
#include "interview/qrml/ParseQuorinMacros.h"
#include "interview/qrml/PrepaidCardEnrollment.h"
#include "interview/qrml/QRMLPageContext.h"
#include "interview/qrml/ReturnSubmission.h"
#include "interview/qrml/SubmissionRecord.h"
#include "interview/qrml/W2ImportCheck.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "practice/services/PreparerData.h"

namespace Quorin {

namespace {

#define QUORIN_CONDITION_ENTRY(keyword, name) {keyword, &ParseQuorinConditions::name},
// Filled from the keyword list in the header, so a handler declared there has its entry here. The
// entries point to virtual members: a call through them reaches the override in
// ParseDesktopConditions although the table names the base class.
const ParseQuorinConditions::KeywordEntry kConditionKeywordTable[] = {
    QUORIN_CONDITION_KEYWORDS(QUORIN_CONDITION_ENTRY)};
#undef QUORIN_CONDITION_ENTRY

// Else and end are not in the keyword table. ProcessToken compares them as prefixes right behind
// the '<', before it looks for an opening keyword.
constexpr std::string_view kElse = "!ELSE";
constexpr std::string_view kEndIf = "!ENDIF";
// The blanks on both sides belong to the operator: the evaluator meets it while the cursor stands
// on the blank behind an operand, and the next operand then starts without a blank.
constexpr std::string_view kAnd = " AND ";
constexpr std::string_view kOr = " OR ";
// No leading blank, because NOT can stand at the very start of an expression, behind a parenthesis
// or behind an operator whose trailing blank is already consumed.
constexpr std::string_view kNot = "NOT ";

// Splits at the separator; a separator inside double quotes does not split
// and the quotes are dropped.
std::vector<std::string> SplitQuoted(const std::string& text, char separator)
{
    // Starting with one empty part means the result is never empty, so callers may read parts[0]
    // without a check. Empty parts are kept: an empty text gives one part, and "a,,b" gives three.
    // A quote that is not closed keeps the rest of the text in one part.
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The form-copy and field flags that a status word tests.
struct StatusFlags {
    // The two numbers belong to one status word but to different flag sets, one tested on a form
    // copy and one on a field; they are not interchangeable.
    std::uint32_t form;
    std::uint32_t field;
};

// Any word other than the two compared here, a misspelt one included, gets the last pair. Case
// does not matter.
StatusFlags FlagsOfStatus(const std::string& status)
{
    if (StrEqualNoCase(status, "IMPORTED"))
        return {0x80000, 0x10000000};
    if (StrEqualNoCase(status, "USERMODIFIED"))
        return {0x100000, 0x20000000};
    return {0x40000, 0x4000000};
}

// The operator waiting for its right operand; None holds until the first AND or OR of a level has
// been read.
enum class Pending { None, And, Or };

// Groups nested deeper than this are read as plain text: mark-up from a
// damaged file must not exhaust the stack.
constexpr int kMaxGroupDepth = 64;

}  // namespace

ParseQuorinConditions::ParseQuorinConditions(const char** cursor, CTaxModuleManager* modules,
                                             IInterviewState* interview, QRMLPageContext& page,
                                             ISubmissionRecord* submission)
    : ConditionProcessor(cursor),
      moduleManager(modules),
      interviewManager(interview),
      pageContext(page),
      transactions(submission)
{
}

// Counts the '!' too: "!IFSTOPVIEW(X)" gives 11, because the parenthesis ends the keyword. The
// result is 0 when the position is not on a '!', which FindKeyword takes as no keyword.
std::size_t ParseQuorinConditions::KeywordLength(const char* position)
{
    if (*position != '!')
        return 0;
    std::size_t length = 0;
    while (position[length] != '\0' && position[length] != ' ' && position[length] != '>' &&
           position[length] != '(' && position[length] != ')')
        ++length;
    return length;
}

// Compares the whole word, so "!IFONLINE" cannot be taken for the shorter "!IF" that stands first
// in the table. An unknown word gives null, and the evaluator then passes over it as plain text.
const ParseQuorinConditions::KeywordEntry* ParseQuorinConditions::FindKeyword(const char* position)
{
    const std::size_t length = KeywordLength(position);
    if (length == 0)
        return nullptr;
    const std::string_view keyword(position, length);
    for (const KeywordEntry& entry : kConditionKeywordTable) {
        if (StrEqualNoCase(entry.keyword, keyword))
            return &entry;
    }
    return nullptr;
}

// Returns false with the cursor unmoved when the position holds no condition token, which leaves
// the text to the caller. True means that the token was consumed and the branch stack updated.
// Else and end are handled in hidden branches as well, since they are what ends the hiding.
bool ParseQuorinConditions::ProcessToken()
{
    const char* at = tokenizer.GetCursor();
    if (*at != '<')
        return false;
    if (StrStartsWithNoCase(at + 1, kElse)) {
        ProcessElse();
        return true;
    }
    if (StrStartsWithNoCase(at + 1, kEndIf)) {
        ProcessEndIf();
        return true;
    }
    if (IsOpeningToken()) {
        ProcessIf();
        return true;
    }
    return false;
}

// Looks ahead without moving the tokenizer, from the '<' to the first blank or '>'. A keyword
// found anywhere in that stretch makes the tag a condition, so leading parentheses are simply
// stepped over.
bool ParseQuorinConditions::IsOpeningToken() const
{
    const char* p = tokenizer.GetCursor();
    while (*p != '\0' && *p != '>' && *p != ' ') {
        // The blank inside "NOT " would otherwise end the scan, and a condition such as "NOT
        // !IFONLINE" would not be recognised as an opening token.
        if (StrStartsWithNoCase(p, kNot)) {
            p += kNot.size();
            continue;
        }
        if (FindKeyword(p) != nullptr)
            return true;
        ++p;
    }
    return false;
}

// Each entry is already combined with the one under it, so the top alone tells whether the current
// text is shown. With a hidden outer branch, pushing true stores false.
void ParseQuorinConditions::Push(bool value)
{
    branches.push_back(branches.empty() ? value : value && branches.back());
}

// An entry is pushed in both cases. Without one for a hidden condition, its !ENDIF would pop the
// enclosing branch and show text too early.
void ParseQuorinConditions::ProcessIf()
{
    if (IsLive()) {
        Push(EvaluateToken(0));
    } else {
        // No keyword of a dead branch is asked (some would call a service).
        branches.push_back(false);
        tokenizer.SkipTag(true);
    }
}

// The entry is popped before the opposite is pushed, so that Push combines the new value with the
// enclosing branch and not with the old one. Inside a hidden outer branch the inner entry is
// false; its opposite is true, but Push stores false again. Without an open branch the token has
// no effect on the stack.
void ParseQuorinConditions::ProcessElse()
{
    if (!branches.empty()) {
        const bool top = branches.back();
        branches.pop_back();
        Push(!top);
    }
    tokenizer.SkipTag(false);
}

// An end without an open branch leaves the empty stack alone and is just skipped.
void ParseQuorinConditions::ProcessEndIf()
{
    if (!branches.empty())
        branches.pop_back();
    tokenizer.SkipTag(false);
}

// Evaluates one level of an expression and leaves the cursor behind the '>' or ')' that ends it.
// Operators have equal rank and apply in reading order: with A true, B false and C false, "A OR B
// AND C" becomes (true OR false) AND false, which is false. A level without an operand gives
// false. The depth counts the open groups, and 0 is the token itself.
bool ParseQuorinConditions::EvaluateToken(int depth)
{
    Pending pending = Pending::None;
    bool accumulated = false;
    bool negate = false;
    // Folds one finished operand into the result. The operator stays set afterwards, so operands
    // that follow each other without a new operator reuse it; with none read yet, the later
    // operand replaces the earlier.
    const auto combine = [&](bool operand) {
        const bool value = negate ? !operand : operand;
        if (pending == Pending::None)
            accumulated = value;
        else if (pending == Pending::And)
            accumulated = accumulated && value;
        else
            accumulated = accumulated || value;
        // NOT covers one operand or group, so it is cleared once that operand is used.
        negate = false;
    };
    for (;;) {
        const char* p = tokenizer.GetCursor();
        // Text that ends inside a token still yields what has been gathered so far, and the cursor
        // does not move past the terminator.
        if (*p == '\0')
            return accumulated;
        if (*p == '>' || *p == ')') {
            tokenizer.MoveTo(p + 1);
            return accumulated;
        }
        // The operators are tested before the single-character fallback below, which would
        // otherwise consume their leading blank and leave "AND " unrecognised.
        if (StrStartsWithNoCase(p, kAnd)) {
            pending = Pending::And;
            tokenizer.MoveTo(p + kAnd.size());
        } else if (StrStartsWithNoCase(p, kOr)) {
            pending = Pending::Or;
            tokenizer.MoveTo(p + kOr.size());
        } else if (StrStartsWithNoCase(p, kNot)) {
            negate = true;
            tokenizer.MoveTo(p + kNot.size());
        } else if (*p == '(' && depth < kMaxGroupDepth) {
            tokenizer.MoveTo(p + 1);
            // The group runs in its own call with its own operator and negation, while a NOT in
            // front of it waits in this level's flag. The group is read even if the result is
            // already decided, because reading it is what moves the cursor past it.
            combine(EvaluateToken(depth + 1));
        } else if (const KeywordEntry* entry = FindKeyword(p); entry == nullptr) {
            // Anything unrecognised, such as the '<', stray blanks or the remaining attributes of
            // an !IF, is passed over one character at a time.
            tokenizer.MoveTo(p + 1);
        } else {
            // The handler runs while the cursor still stands on its keyword, since arguments and
            // attributes are read through the same tokenizer. It also runs when the outcome is
            // already settled, so a handler's side effect or service call is not short-circuited
            // by AND or OR.
            const bool value = (this->*entry->handler)();
            combine(value);
            // The handler of the plain !IF has moved the cursor past its first attribute by
            // itself. The other keywords leave that to this line, and moving the !IF back to the
            // end of its keyword would undo the handler's work.
            if (entry->keyword != "!IF")
                tokenizer.MoveTo(p + KeywordLength(p));
            const char* q = tokenizer.GetCursor();
            if (*q == '(') {
                // Skips the argument list of a keyword. Left in place, its parenthesis would be
                // read as a group, and a group without keywords gives false: behind
                // "!IFSTOPVIEW(X)" that false would replace the handler's answer.
                while (*q != '\0' && *q != ')')
                    ++q;
                if (*q == ')')
                    ++q;
                tokenizer.MoveTo(q);
            }
        }
    }
}

void ParseQuorinConditions::LogMessage(const std::string& text)
{
    Tax::Log(2, text.c_str());
}

// --- the generic keyword ---

IFormManager* ParseQuorinConditions::ModuleForms(const std::string& text) const
{
    // The first two characters of a form or field reference choose the module, so a shorter text
    // cannot name one. "US" stands for the module called FEDERAL; any other pair is itself used as
    // the module name. A missing module gives null.
    if (moduleManager == nullptr || text.size() < 2)
        return nullptr;
    const std::string letters = text.substr(0, 2);
    const std::string name = StrEqualNoCase(letters, "US") ? std::string("FEDERAL") : letters;
    CTaxModule* module = moduleManager->FindModule(name.c_str());
    return module != nullptr ? module->GetFormManager() : nullptr;
}

// Picks the copy that a reference means; forms must not be null. Two lookups are in play:
// GetFormCopy takes a copy number, GetFormCopyAt a position counted from 1.
ICalcForm* ParseQuorinConditions::ResolveCopy(IFormManager* forms, std::uint16_t formId,
                                              const std::string& selector) const
{
    ICalcForm* pageCopy = pageContext.formCopy;
    if (selector.empty()) {
        // Without a selector the page's own copy is used, but only if it is a copy of the same
        // form in the same module. A page about another form falls back to the first copy.
        if (pageCopy != nullptr && pageCopy->GetFormManager() == forms && pageCopy->GetFormId() == formId)
            return pageCopy;
        return forms->GetFormCopyAt(formId, 1);
    }
    // Carries the copy number of the page over to the requested form: on copy number 3 of one
    // form, the reference means copy number 3 of the other.
    if (StrEqualNoCase(selector, "CurrentCopy")) {
        if (pageCopy != nullptr)
            return forms->GetFormCopy(formId, pageCopy->GetCopyNumber());
        return forms->GetFormCopyAt(formId, 1);
    }
    // Text that is not a number reads as 0 and is treated like position 1.
    int position = std::atoi(selector.c_str());
    if (position == 0)
        position = 1;
    return forms->GetFormCopyAt(formId, position);
}

// Resolves a reference of the shape form.field(row),selector. "USX.NAME(2),CurrentCopy" splits
// into "USX.NAME(2)" and the selector, then into form "USX" and field "NAME" with row 2. Row and
// selector may be absent. An unknown module, form, field or copy gives null, and ids of 0 mean not
// found.
ICalcField* ParseQuorinConditions::ResolveField(const std::string& text) const
{
    IFormManager* forms = ModuleForms(text);
    if (forms == nullptr)
        return nullptr;
    const std::vector<std::string> parts = SplitQuoted(text, ',');
    const std::vector<std::string> names = SplitQuoted(parts[0], '.');
    if (names.size() < 2)
        return nullptr;
    const std::uint16_t formId = forms->GetFormId(names[0].c_str());
    if (formId == 0)
        return nullptr;
    std::string fieldName = names[1];
    int row = 0;
    // The row is read before the name is cut at the parenthesis. Without a parenthesis the row
    // stays 0.
    if (const std::size_t open = fieldName.find('('); open != std::string::npos && open > 0) {
        row = std::atoi(fieldName.c_str() + open + 1);
        fieldName.resize(open);
    }
    const std::uint16_t fieldId = forms->GetFieldId(formId, fieldName.c_str(), static_cast<std::uint16_t>(row));
    if (fieldId == 0)
        return nullptr;
    ICalcForm* copy = ResolveCopy(forms, formId, parts.size() > 1 ? parts[1] : std::string());
    return copy != nullptr ? copy->GetField(fieldId) : nullptr;
}

// The attributes choose the question. Without a status, a module attribute asks whether that
// module is active, and otherwise the field must hold a value. With a status, the field is tested
// for the matching flag, or the form if no field is given. Combinations outside these answer
// false.
bool ParseQuorinConditions::handleIfTag()
{
    const std::string status = tokenizer.GetTokenAttribute("status");
    const std::string form = tokenizer.GetTokenAttribute("form");
    const std::string field = tokenizer.GetTokenAttribute("field");
    const std::string module = tokenizer.GetTokenAttribute("module");

    bool result = false;
    if (status.empty() && module.empty()) {
        ICalcField* found = field.empty() ? nullptr : ResolveField(field);
        result = found != nullptr && found->HasValue() != 0;
    } else if (status.empty()) {
        // Upper-cased here, so "federal" in the mark-up finds FEDERAL.
        CTaxModule* found = moduleManager != nullptr ? moduleManager->FindModule(AsciiUpper(module).c_str()) : nullptr;
        result = found != nullptr && found->IsActive() != 0;
    } else if (!field.empty()) {
        ICalcField* found = ResolveField(field);
        result = found != nullptr && found->HasFlag(FlagsOfStatus(status).field) != 0;
    } else if (!form.empty()) {
        const std::uint32_t flag = FlagsOfStatus(status).form;
        const std::vector<std::string> parts = SplitQuoted(form, ',');
        // A form without a copy selector asks about any of its copies: positions are tried from 1
        // until one has the flag or no copy is left. The form is looked up in the page's own form
        // manager, or the federal one if the page has none, and not by its first two letters as in
        // the branch below.
        if (parts.size() < 2 || parts[1].empty()) {
            IFormManager* forms = pageContext.formManager;
            if (forms == nullptr && moduleManager != nullptr && moduleManager->GetFederalModule() != nullptr)
                forms = moduleManager->GetFederalModule()->GetFormManager();
            const std::uint16_t formId = forms != nullptr ? forms->GetFormId(parts[0].c_str()) : 0;
            for (int position = 1; formId != 0 && !result; ++position) {
                ICalcForm* copy = forms->GetFormCopyAt(formId, position);
                if (copy == nullptr)
                    break;
                result = copy->HasFlag(flag) != 0;
            }
        } else if (IFormManager* forms = ModuleForms(parts[0]); forms != nullptr) {
            const std::uint16_t formId = forms->GetFormId(parts[0].c_str());
            ICalcForm* copy = formId != 0 ? ResolveCopy(forms, formId, parts[1]) : nullptr;
            result = copy != nullptr && copy->HasFlag(flag) != 0;
        }
    }

    // Behind the keyword and its own first attribute; the evaluator passes
    // over the rest one character at a time.
    const char* p = tokenizer.GetCursor();
    // Four characters are the "!IF" and the blank behind it. The terminator is tested at each step
    // so that a cut-off text is not overrun.
    for (int i = 0; i < 4 && *p != '\0'; ++i)
        ++p;
    // Balanced parentheses belong to the attribute. In "(!IF field=USX.NAME(2))" the first ')'
    // closes the row and the second, met at depth 0, stops the scan, so that the evaluator can
    // close the group with it.
    int depth = 0;
    while (*p != '\0' && *p != ' ' && *p != '!' && *p != '>') {
        if (*p == '(') {
            ++depth;
        } else if (*p == ')') {
            if (depth == 0)
                break;
            --depth;
        }
        ++p;
    }
    tokenizer.MoveTo(p);
    return result;
}

// --- return type ---

#define QUORIN_PRODUCT_KEYWORD(name, test)                                                                   \
    bool ParseQuorinConditions::name()                                                                     \
    {                                                                                                        \
        return moduleManager != nullptr && moduleManager->GetProductInfo() != nullptr &&                    \
               moduleManager->GetProductInfo()->test();                                                      \
    }
// Each expansion makes one handler that puts a single question to the product info. Without a
// module host or product info it answers false.
QUORIN_PRODUCT_KEYWORD(handleIfIndividualTag, is1040)
QUORIN_PRODUCT_KEYWORD(handleIfBusinessTag, isBusinessReturn)
QUORIN_PRODUCT_KEYWORD(handleIfSCorporationTag, is1120S)
QUORIN_PRODUCT_KEYWORD(handleIfCCorporationTag, is1120)
QUORIN_PRODUCT_KEYWORD(handleIfPartnershipTag, is1065)
QUORIN_PRODUCT_KEYWORD(handleIfEstatesTag, is1041)
QUORIN_PRODUCT_KEYWORD(handleIfExemptTag, is990)
#undef QUORIN_PRODUCT_KEYWORD

bool ParseQuorinConditions::handleIfHasGuidanceTag()
{
    const Tax::QuorinProductInfo* info = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    return info != nullptr && (info->is1040() || info->is1120() || info->is1120S() || info->is1065());
}

// Differs from the base answer by the 1041 return alone.
bool ParseDesktopConditions::handleIfHasGuidanceTag()
{
    const Tax::QuorinProductInfo* info = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    return info != nullptr && (info->is1040() || info->is1120() || info->is1120S() || info->is1065() || info->is1041());
}

// --- return contents and features ---

bool ParseQuorinConditions::handleIfHaveStatesTag()
{
    // The module at the second active position stands for a state here: one active module alone is
    // not enough.
    return moduleManager != nullptr && moduleManager->GetActiveModuleAt(2) != nullptr;
}

// Answered from the general stop switch of the disabled features, not from anything in the return.
bool ParseQuorinConditions::handleIfPlanningTag()
{
    return moduleManager != nullptr && moduleManager->GetDisabledFeatures()->isStopped();
}

bool ParseQuorinConditions::handleIfStopEfileTag()
{
    return moduleManager != nullptr && moduleManager->GetDisabledFeatures()->isEfileBlocked();
}

bool ParseQuorinConditions::handleIfStopPrintTag()
{
    return moduleManager != nullptr && moduleManager->GetDisabledFeatures()->isPrintBlocked();
}

// Arguments beyond the first are ignored. An empty result stands for a missing argument, and both
// callers then answer false.
std::string ParseQuorinConditions::FirstArgument() const
{
    std::vector<std::string> items;
    tokenizer.GetArguments(items);
    return items.empty() ? std::string() : items.front();
}

// False means that viewing is not stopped, so a keyword without a form name, or a page without a
// module host, leaves the form viewable.
bool ParseQuorinConditions::handleIfStopViewTag()
{
    const std::string form = FirstArgument();
    return moduleManager != nullptr && !form.empty() &&
           moduleManager->GetDisabledFeatures()->isFormDisabled(Tax::xstring(form.c_str()));
}

bool ParseQuorinConditions::handleIfStopFeatureTag()
{
    const std::string feature = FirstArgument();
    return moduleManager != nullptr && !feature.empty() &&
           moduleManager->GetDisabledFeatures()->isFeatureDisabled(Tax::xstring(feature.c_str()));
}

// --- the e-file submission ---

bool ParseQuorinConditions::handleIfValidEfileStatusesTag()
{
    if (transactions == nullptr)
        return true;
    // The record holds the position of this walk itself, and a walk may end early with a return,
    // so each walk begins with a reset.
    transactions->ResetModuleIterator();
    while (ISubmissionModule* module = transactions->NextModule(0)) {
        if (!module->IsIncluded())
            continue;
        // Codes without a status text (or "None") are not known statuses.
        const int code = module->GetStatus();
        // Accepts 1 to 45 except 31, 38 and 39; codes 0 and 46 both fail. One such module decides
        // for the whole return, while a return without included modules counts as valid.
        if (code <= 0 || code > 45 || code == 31 || code == 38 || code == 39)
            return false;
    }
    return true;
}

bool ParseQuorinConditions::handleIfShowSocialMediaTag()
{
    if (transactions == nullptr)
        return true;
    transactions->ResetModuleIterator();
    while (ISubmissionModule* module = transactions->NextModule(0)) {
        if (!module->IsIncluded())
            continue;
        const int code = module->GetStatus();
        // Any included module with one of these codes hides the offer. Code 9 hides it for the
        // federal return but not for a state, so the same code can give different answers for two
        // modules.
        const bool hides = code == 0 || code == 2 || code == 3 || code == 5 || code == 6 || code == 10 ||
                           code == 13 || code == 15 || (code >= 23 && code <= 29) || (code >= 32 && code <= 45) ||
                           (code == 9 && module->IsFederal());
        if (hides)
            return false;
    }
    return true;
}

bool ParseQuorinConditions::handleIfOfferBankProdTag()
{
    // tm_mon counts from zero, so 9 is October, and tm_year counts from 1900. The time of day
    // stays at zero: the answer turns false as the given day begins in local time.
    std::tm deadline{};
    deadline.tm_year = 2017 - 1900;
    deadline.tm_mon = 9;
    deadline.tm_mday = 21;
    // Lets mktime work out whether daylight saving applies on that day; a zero here would claim
    // that it does not.
    deadline.tm_isdst = -1;
    return Now() < std::mktime(&deadline);
}

// --- web services ---

bool ParseQuorinConditions::handleIfCorrectionCenterTag()
{
    // Offered once the service holds a status of the return (the center
    // shows it, and the rejections to correct); asked once per page build,
    // however often the page names the keyword.
    const std::uint64_t build = PageBuild::Current();
    // Build 0 is also the initial value of the remembered build, so it is excluded: without that
    // test the first call outside a page build would return an answer that was never asked for.
    if (build != 0 && build == statusAskedInBuild)
        return statusesFound;
    const std::optional<EfileStatusReply> reply = AskReturnStatus(moduleManager, statusTimeoutMs);
    // Remembered even when no reply came, so a service that timed out is not waited for again in
    // the same page build.
    statusAskedInBuild = build;
    statusesFound = reply && !reply->modules.empty();
    return statusesFound;
}

bool ParseQuorinConditions::handleIfHavePriorAmexCardTag()
{
    // No answer is kept here, unlike for the status service: each use of the keyword asks again
    // and may wait up to cardTimeoutMs.
    return PrepaidCardEnrollment(moduleManager).HasExistingAccount(cardTimeoutMs);
}

// --- e-file states, fees and the return's own records ---

bool ParseQuorinConditions::handleIfShowQRDTag()
{
    // A store that cannot fill the record leaves its default, which offers.
    return Tax::PreparerData().GetPrepPrefs("Quorin::ParseQuorinConditions::handleIfShowQRDTag").showQRDOffer;
}

bool ParseQuorinConditions::handleIfHaveMultipleEfStatesTag()
{
    return Misc::HasMultipleMefStates(moduleManager);
}

bool ParseQuorinConditions::handleIfHasNonEfStateTag()
{
    return Misc::CountNonMefStateModules(moduleManager) > 0;
}

// Never true: asked for its effect, the employer check of the page's W-2,
// whose provider list the import page's macros read.
bool ParseQuorinConditions::handleIfAllowW2ImportTag()
{
    // A page without a form copy passes copy number 0.
    return Misc::CheckW2ImportEin(
        moduleManager, pageContext.formCopy != nullptr ? pageContext.formCopy->GetCopyNumber() : 0);
}

bool ParseQuorinConditions::handleIfHasEfFilingFeeTag()
{
    return HasEfileFee(moduleManager, transactions);
}

bool ParseQuorinConditions::handleIfHasOnlyDebitCardFeeTag()
{
    return HasOnlyDebitCardFee(moduleManager, transactions);
}

bool ParseQuorinConditions::handleIfHaveMefRequiredAttachmentsTag()
{
    // The required and optional keywords differ just in the query text handed to the same
    // function.
    return QueryMefAttachments("HAVEMEFREQUIREDATTACHMENTS(", moduleManager);
}

bool ParseQuorinConditions::handleIfHaveMefOptionalAttachmentsTag()
{
    return QueryMefAttachments("HAVEMEFOPTIONALATTACHMENTS(", moduleManager);
}

bool ParseQuorinConditions::handleIfBookmarksTag()
{
    // Uses the same count that the desktop BookmarkNum macro prints, so condition and number
    // agree.
    return StoredBookmarkCount(moduleManager) > 0;
}

// The base answers for a program without these features; ParseDesktopConditions overrides both
// this and the next one.
bool ParseQuorinConditions::handleIfCorrectionTag() { return false; }
bool ParseQuorinConditions::handleIfPrepOnlineTag() { return false; }

bool ParseDesktopConditions::handleIfCorrectionTag()
{
    return Efile::InCorrection();
}

bool ParseDesktopConditions::handleIfPrepOnlineTag()
{
    return Tax::AppServices().IsPrepOnline();
}

// --- fixed answers ---

bool ParseQuorinConditions::handleIfPreparerTag() { return true; }
// Constant handlers still earn their place in the table. Without an entry the tag would not count
// as opening a branch, nothing would be pushed, and its !ENDIF would close the enclosing branch
// instead.
bool ParseQuorinConditions::handleIfQuickEntryAllowedTag() { return true; }
bool ParseQuorinConditions::handleIfOfferDebitCardTag() { return true; }
// A false answer hides the text of the condition but shows its !ELSE part, and NOT turns it into
// true, so changing one of these constants affects both sides of the mark-up.
bool ParseQuorinConditions::handleIfOnlineTag() { return false; }
bool ParseQuorinConditions::handleIfFlashTag() { return false; }
bool ParseQuorinConditions::handleIfOcrTag() { return false; }
bool ParseQuorinConditions::handleIfAppleTag() { return false; }
bool ParseQuorinConditions::handleIfAndroidTag() { return false; }
bool ParseQuorinConditions::handleIfKindleTag() { return false; }
bool ParseQuorinConditions::handleIfMobileTag() { return false; }
bool ParseQuorinConditions::handleOfferW2ImportTag() { return false; }
bool ParseQuorinConditions::handleIfValidatedEmailTag() { return false; }
bool ParseQuorinConditions::handleIfIrsDelayTag() { return false; }
bool ParseQuorinConditions::handleIsLySsnTag() { return false; }
bool ParseQuorinConditions::handleIsLyAgiPinTag() { return false; }
bool ParseQuorinConditions::handleIfIsOptOutTag() { return false; }
bool ParseQuorinConditions::handleIfTestGroupTag() { return false; }
bool ParseQuorinConditions::handleIfHasPaperFilingFeeTag() { return false; }
bool ParseQuorinConditions::handleIfHasUnfundedBankFeeTag() { return false; }
bool ParseQuorinConditions::handleIfPriorYearUnfiledStateTag() { return false; }
bool ParseQuorinConditions::handleIfHasDonationAssistantAccountTag() { return false; }
bool ParseQuorinConditions::handleIfShowRefundStatusApiTag() { return false; }
bool ParseQuorinConditions::handleIsDuplicateSsnTag() { return false; }
bool ParseQuorinConditions::handleIfIraCommunicationErrorTag() { return false; }
bool ParseQuorinConditions::handleIsIrsPinNotLiveTag() { return false; }

}  // namespace Quorin
