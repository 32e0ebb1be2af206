/*
 * Turns the text of a page link into a decision, a list of steps and a result, without carrying
 * out any of it. DecidePageLink tries the known forms in a fixed order, and most matches end the
 * search; a link left over becomes a plain help link through Shared. SearchTopicAddress is
 * separate and splits a search key into an address.
 */
#include "app/pagerequests/PageLinks.h"

#include <cstdlib>

#include "app/pagerequests/PageText.h"
#include "foundation/strings/StrHelpers.h"

namespace PageRequests {

namespace {

// Text without leading digits gives 0, so a missing number and a written 0 look alike; the number
// must fit an int.
int Number(const std::string& text)
{
    return std::atoi(text.c_str());
}

// A keyword link: the link is the keyword or a leading part of it.
bool LeadsKeyword(const std::string& link, const char* keyword, bool anyCase)
{
    // The link may be shorter than the keyword but not longer: "Help" matches "HelpCenter:",
    // "HelpCenter:x" does not. An empty link would lead every keyword and is refused.
    const std::string word = keyword;
    if (link.empty() || link.size() > word.size()) return false;
    return anyCase ? StrStartsWithNoCase(word, 0, link) : word.compare(0, link.size(), link) == 0;
}

// Adds the link in its original spelling as the last step, after those already decided, and sets
// the result to 0.
LinkDecision Shared(LinkDecision decision, const std::string& link)
{
    decision.steps.push_back({LinkAction::HelpLink, link});
    decision.result = 0;
    return decision;
}

// Reads "CONTINUE FIELD=FORM.NAME,SEL" as form "FORM", field "NAME" and selector "SEL". Without a
// comma the selector stays empty, and without a second part the step names no form or field.
LinkStep ContinueCheck(const std::string& upper)
{
    LinkStep step{LinkAction::ContinueCheck, {}};
    std::string s = Field(upper, 2, ' ');
    if (s.empty()) return step;
    StrReplaceAll(s, " ", "");
    StrReplaceAll(s, "FIELD=", "");
    step.form = Field(s, 1, '.');
    const std::string rest = Field(s, 2, '.');
    if (rest.find(',') != std::string::npos) {
        step.field = Field(rest, 1, ',');
        step.selector = Field(rest, 2, ',');
    } else {
        step.field = rest;
    }
    return step;
}

}  // namespace

// The order of the tests is part of the result, since short links can lead several keywords: "P"
// gives the Paylocity message, while "p" fails that case-sensitive test and prints the question.
LinkDecision DecidePageLink(const std::string& link)
{
    const std::string upper = AsciiUpper(link);
    LinkDecision decision;
    if (upper.empty()) return decision;
    // This test and the next add their step without returning, so "LoadAssocForm" ends with two
    // steps, the form and then the help link, and the result 0.
    if (StrEqualNoCase(link, "LoadAssocForm")) decision.steps.push_back({LinkAction::LoadAssociatedForm, {}});
    if (upper.rfind("CONSUMEREFSTATUS:", 0) == 0) decision.steps.push_back({LinkAction::EfileStatus, {}});
    if (upper.rfind("PRINTFRM:", 0) == 0) {
        LinkStep step{LinkAction::PrintForm, {}};
        step.formId = Number(Field(upper, 2, ':'));
        step.copy = Number(Field(upper, 3, ':'));
        decision.steps.push_back(step);
        decision.result = 1;
        return decision;
    }
    if (upper.rfind("REVIEWFRM:", 0) == 0 || upper.rfind("NEWFRM:", 0) == 0) {
        LinkStep step{LinkAction::ReviewForm, {}};
        step.formId = Number(Field(upper, 2, ':'));
        step.copy = Number(Field(upper, 3, ':'));
        // The fourth part comes from the upper-case text: "REVIEWFRM:12:1:IV_USINTERVIEW_STEP1"
        // gives form 12, copy 1, script "IV_USINTERVIEW" and question "STEP1". "QUICKENTRY" sets
        // the flag and also stands as the question.
        const std::string q = Field(upper, 4, ':');
        step.quickEntry = q == "QUICKENTRY";
        const std::size_t cut = q.rfind('_');
        step.script = cut == std::string::npos ? std::string() : q.substr(0, cut);
        step.question = cut == std::string::npos ? q : q.substr(cut + 1);
        decision.steps.push_back(step);
        decision.result = 1;
        return decision;
    }
    // "QNADIALOG:<script>_<question>[:NEW|:<position>]": an interview question
    // shown over the page in a dialog of its own.
    if (upper.rfind("QNADIALOG:", 0) == 0) {
        LinkStep step{LinkAction::QuestionDialog, {}};
        const std::string q = Field(upper, 2, ':');
        const std::size_t cut = q.rfind('_');
        // Both script and question must be there; otherwise no dialog step is added and the help
        // link is not tried either.
        if (cut == std::string::npos || cut == 0 || cut + 1 == q.size()) return decision;
        step.script = q.substr(0, cut);
        step.question = q.substr(cut + 1);
        const std::string copy = Field(upper, 3, ':');
        // NEW becomes -1, a missing position 0; numbers below -1 are refused.
        step.copy = copy == "NEW" ? -1 : Number(copy);
        if (step.copy < -1) return decision;
        decision.steps.push_back(step);
        decision.result = 1;
        return decision;
    }
    // The state planner row of the state returns page.
    if (upper == "STATEPLANNER:EDIT" || upper == "STATEPLANNER:DELETE") {
        decision.steps.push_back({LinkAction::StatePlanner, upper.substr(upper.find(':') + 1)});
        decision.result = 1;
        return decision;
    }
    if (LeadsKeyword(link, "PAYLOCITYHELP", false)) {
        decision.steps.push_back({LinkAction::Message,
                                  "If you experience any issues importing your Paylocity W2, please contact your "
                                  "company administrator."});
        decision.result = 0;
        return decision;
    }
    if (LeadsKeyword(link, "HelpCenter:", true)) {
        decision.steps.push_back({LinkAction::ProgramHelp, {}});
        decision.result = 1;
        return decision;
    }
    struct WebKeyword {
        const char* keyword;
        int code;
    };
    // A match gives two steps, the web link with its code and then the help link.
    for (const WebKeyword& web : {WebKeyword{"TechSupport:", 16}, WebKeyword{"FreqAskQ:", 3},
                                  WebKeyword{"SubProdSugg:", 15}})
        if (LeadsKeyword(link, web.keyword, true)) {
            LinkStep step{LinkAction::WebLink, {}};
            step.code = web.code;
            decision.steps.push_back(step);
            return Shared(decision, link);
        }
    if (LeadsKeyword(link, "checkrdate:", true)) {
        decision.steps.push_back({LinkAction::Redirect, "PREPRELEASEDATES_16"});
        return Shared(decision, link);
    }
    // Matches anywhere in the link, and the step carries the upper-case text.
    if (upper.find("LEARN MORE/") != std::string::npos) {
        decision.steps.push_back({LinkAction::LearnMore, upper});
        decision.result = 0;
        return decision;
    }
    if (LeadsKeyword(link, "PrintQuestion", true)) {
        decision.steps.push_back({LinkAction::PrintQuestion, {}});
        return Shared(decision, link);
    }
    if (LeadsKeyword(link, "STEP6PRINTCENTER", true)) {
        decision.steps.push_back({LinkAction::EfilePrintCenter, {}});
        return Shared(decision, link);
    }
    if (upper.rfind("CONTINUE", 0) == 0) {
        decision.steps.push_back(ContinueCheck(upper));
        return Shared(decision, link);
    }
    return Shared(decision, link);
}

SearchTopic SearchTopicAddress(const std::string& key)
{
    // The first two parts form the script and the third the question: "A_B_C_D" gives "A_B" and
    // "C", and the rest is dropped.
    const std::string upper = AsciiUpper(key);
    return {Field(upper, 1, '_') + "_" + Field(upper, 2, '_'), Field(upper, 3, '_')};
}

}  // namespace PageRequests
