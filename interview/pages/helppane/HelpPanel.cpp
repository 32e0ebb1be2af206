/*
 * Builds the HTML of the help pane as plain strings from the question that was current when the
 * panel was constructed. The content is three blocks joined in a fixed order, while the
 * form-instructions item is built by a separate call. Script entries go through the mark-up filter
 * first and are dropped when they come out empty; what remains is split into title and id and
 * turned into links by the static topic functions. A missing host, interview or question is
 * tolerated throughout and gives shorter or default output.
 */
#include "interview/pages/helppane/HelpPanel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace {

// The decimal id after the first '|'; 0 when there is none.
long TopicId(const std::string& entry)
{
    // "Filing status|1234" gives 1234. Parsing stops at the first character that is not a digit,
    // and text with no number after the bar also gives 0.
    const std::size_t bar = entry.find('|');
    if (bar == std::string::npos) return 0;
    return std::strtol(entry.c_str() + bar + 1, nullptr, 10);
}

// The count must not be negative, since the cast would turn it into a huge length.
std::string Tabs(int count)
{
    return std::string(static_cast<std::size_t>(count), '\t');
}

}  // namespace

// The question is fetched once and held as a borrowed pointer, so a panel does not follow the
// interview to its next question and must not outlive the one it holds.
HelpPanel::HelpPanel(CTaxModuleManager* host, InterviewManager* interview)
    : host_(host), interview_(interview), question_(interview != nullptr ? interview->GetCurrentQuestion() : nullptr)
{
}

std::string HelpPanel::GetProgramHelpTopic(const std::string& id)
{
    return id.empty() ? "topic:Program Help/" : "topic:PROGRAM HELP/" + id;
}

// The name is ignored: guidance links differ in their text but share one target.
std::string HelpPanel::GetGuidanceTopic(const std::string& /*name*/)
{
    return "topic:GUIDANCE/Default";
}

std::string HelpPanel::GetIrsTopic(const std::string& kind)
{
    return "topic:IRS/" + kind;
}

std::string HelpPanel::GetGlossaryTopic()
{
    return "glossary:Program Help/";
}

// Without a host there is no module to evaluate conditions against, so the text comes back
// unchanged, mark-up included.
std::string HelpPanel::ExpandText(const std::string& text) const
{
    return host_ == nullptr ? text : FederalMarkupFilter(*host_)(text);
}

std::string HelpPanel::BuildHelpContent(bool showGuidance) const
{
    return BuildAnswerSearch() + BuildFaqLinks() + BuildGuidanceLinks(showGuidance);
}

std::string HelpPanel::BuildAnswerSearch() const
{
    if (question_ == nullptr || host_ == nullptr) return {};
    // Escaped because it lands inside a quoted value attribute of the hidden input below.
    const std::string location = Tax::HtmlEscape(question_->m_strScript + "_" + question_->m_strName);
    // Each pair is a tab depth and a line of mark-up; the depth only indents the output.
    const std::pair<int, std::string> lines[] = {
        {0, "<li id=\"answer_search\">"},
        {1, "<script type=\"text/javascript\">"},
        {2, "function onQuestionChanged(obj) { if (obj && obj.value.length > 100) {obj.value = obj.value.substring(0, "
            "100);}}"},
        {2, "function submitIfEnterPressed() { if(window.event) {x = event.keyCode;} else if(event.which) {x = "
            "event.which;} if(x == 13){setTimeout( function(){OnQuestionCaptured('question:');} ,0)} }"},
        {1, "</script>"},
        {1, "<form method=\"post\" id=\"frmHelp\" name=\"frmHelp\">"},
        {2, "<input type=\"hidden\" value=\"\" name=\"cmdAction\" />"},
        {2, "<input type=\"hidden\" value=\"" + location + "\" id=\"hidden_cur_script\" name=\"hidden_cur_script\" />"},
        {2, "<div class=\"form-group\">"},
        {3, "<label id=\"search_title\" for=\"txtSearchInput\" class=\"sr-only\">Search Answer Center</label>"},
        {3, "<div id=\"search_field\" class=\"input-group\">"},
        {4, "<input type=\"search\" name=\"txtSearchInput\" id=\"txtSearchInput\" "
            "onkeydown=\"onQuestionChanged(this);submitIfEnterPressed();\" class=\"form-control\" "
            "placeholder=\"Search\" aria-described-by=\"askBtnContainer\" />"},
        {4, "<span class=\"input-group-btn\" id=\"askBtnContainer\">"},
        {5, "<button id=\"askBtn\" onclick=\"OnQuestionCaptured('question:')\" class=\"btn btn-info\" "
            "role=\"button\" type=\"button\">Go</button>"},
        {4, "</span>"},
        {3, "</div>"},
        {2, "</div>"},
        {1, "</form>"},
        {0, "</li>"},
    };
    std::string html;
    for (const auto& [tabs, text] : lines) html += Tabs(tabs) + text + "\n";
    return html;
}

std::string HelpPanel::BuildFaqLinks() const
{
    std::string html = "<input type=\"hidden\" id=\"hidden_location\" value=\"2\" />\n";
    // The two fixed links appear only when the question lists no entries at all. A list whose
    // entries all expand to nothing goes on to the default topics instead.
    if (question_ == nullptr || question_->m_faqLinks == nullptr || question_->m_faqLinks->empty()) {
        html += "<li><a href=\"" + GetProgramHelpTopic("") + "\">Answer Center</a></li>\n";
        html += "<li><a href=\"" + GetGlossaryTopic() + "\">Tax Glossary</a></li>\n";
        return html;
    }
    std::vector<std::string> entries;
    std::vector<long> ids;
    for (const std::string& link : *question_->m_faqLinks) {
        std::string expanded = ExpandText(link);
        if (expanded.empty()) continue;
        // The id has to be read before the next line moves the string away.
        ids.push_back(TopicId(expanded));
        entries.push_back(std::move(expanded));
    }
    // Defaults only top the list up to three, and only the first three topics are considered. With
    // FAQ ids 12 and 40 and topics 40, 7 and 9, topic 40 is skipped as a duplicate, 7 is added and
    // the loop ends. A question with four entries of its own keeps all four.
    if (Tax::QuorinProductInfo* product = host_ != nullptr ? host_->GetProductInfo() : nullptr) {
        const int step = InterviewSteps::GetStepIndex(question_->m_strNav, -1);
        const Tax::xarray<Tax::xstring> topics = product->getDefaultHelpTopics(step);
        for (std::size_t i = 0; i < topics.size() && i < 3 && entries.size() < 3; ++i) {
            const std::string topic = topics[i];
            if (std::find(ids.begin(), ids.end(), TopicId(topic)) != ids.end()) continue;
            entries.push_back(topic);
        }
    }
    for (const std::string& entry : entries) {
        // Expanded entries were already checked, so this catches empty default topics.
        if (entry.empty()) continue;
        const std::size_t bar = entry.find('|');
        // With no bar, substr takes the whole entry, which then serves as both title and id; only
        // the title is trimmed.
        std::string title = entry.substr(0, bar);
        StrTrim(title, " \t\r\n");
        const std::string id = bar == std::string::npos ? entry : entry.substr(bar + 1);
        const std::string shown = Tax::HtmlEscape(title);
        html += "<li><a href=\"" + Tax::HtmlEscape(GetProgramHelpTopic(id)) + "\" data-nav-content=\"Help > " + shown +
                "\" data-nav-type=\"menu item\" data-type=\"nav\">" + shown + "</a></li>\n";
    }
    return html;
}

std::string HelpPanel::BuildGuidanceLinks(bool showGuidance) const
{
    const Tax::QuorinProductInfo* product = host_ != nullptr ? host_->GetProductInfo() : nullptr;
    if ((product != nullptr && product->is990()) || !showGuidance || question_ == nullptr) return {};
    std::string html;
    bool kept = false;
    if (question_->m_guidanceTopics != nullptr)
        for (const std::string& entry : *question_->m_guidanceTopics) {
            const std::string expanded = ExpandText(entry);
            // A false condition leaves nothing, and such an entry must not count as kept, or the
            // general link below would be lost.
            if (expanded.empty()) continue;
            kept = true;
            // The name is what follows the first slash, so "A/B/C" shows "B/C". A backslash is
            // tried only when there is no slash.
            std::size_t cut = expanded.find('/');
            if (cut == std::string::npos) cut = expanded.find('\\');
            const std::string name = cut == std::string::npos ? expanded : expanded.substr(cut + 1);
            html += "<li><a href=\"" + GetGuidanceTopic(name) + "\">" + Tax::HtmlEscape(name) + "</a></li>\n";
        }
    if (!kept)
        html += "<li><a href=\"" + GetGuidanceTopic("") +
                "\" class=\"taxtooltip\" title=\"Get expert help and advice using Brightpath Guidance.\">Brightpath "
                "Guidance</a></li>\n";
    return html;
}

std::string HelpPanel::BuildFormInstructionsItem(int /*unused*/) const
{
    if (question_ == nullptr) return {};
    std::string kind = "IRS";
    // Stays "IRS" when the host or module is missing. For a state module, the ID_CITYTAX substring
    // in the question's controls selects "City", and the chosen word sets both the link target and
    // the label.
    CTaxModule* module = host_ != nullptr ? host_->GetModuleAt(question_->m_formRec.moduleIndex) : nullptr;
    if (module != nullptr && module->IsStateModule() != 0)
        kind = StrContains(question_->m_strControls, "ID_CITYTAX") ? "City" : "State";
    return "<li id=\"irs_form_instructions\">\n<a id=\"form_instructions\" href=\"" + GetIrsTopic(kind) + "\" >" + kind +
           " Form Instructions</a>\n";
}
