/*
 * Keeps the correction center's pages in one list, Welcome first, Complete last and the rejections
 * between, and builds the mark-up for them. A page's index is its identity: it is written into the
 * description and Fix links, and DescriptionHtml takes it back. AddError fills the list, Next and
 * Back move the current index, and PageState reports that position to the page script. The
 * correction-mode flag stands apart from the pages.
 */
#include "efile/correction/CorrectionPages.h"

#include "efile/correction/CorrectionErrors.h"
#include "foundation/strings/HtmlEscape.h"

namespace Efile {

namespace {

// One flag for the whole process, not one per CorrectionPages; creating or destroying the pages
// does not change it.
bool correcting = false;

void Line(std::string& out, const char* text)
{
    out += text;
    out += "\r\n";
}

std::string HiddenInput(const char* name, const std::string& value)
{
    // The value is escaped but the name is not, so the name must be plain text from the code.
    return std::string("<input type=\"hidden\" id=\"") + name + "\" name=\"" + name + "\" value=\"" +
           Tax::HtmlEscape(value) + "\" />\r\n";
}

// One choice of the Complete page: a page button and what it means.
void ChoiceRow(std::string& out, const char* name, const char* id, const char* text, const char* label)
{
    // Nothing is escaped here, so each argument must be fixed text that is valid mark-up.
    out += std::string("<p><input type=\"button\" name=\"") + name + "\" id=\"" + id + "\" text=\"" + text +
           "\" src=\"IDB_MLTBTN\"> " + label + "</p>\r\n";
}

}  // namespace

bool InCorrection()
{
    return correcting;
}

void SetInCorrection(bool on)
{
    correcting = on;
}

CorrectionPages::CorrectionPages()
{
    // These two pages are not removed later, so the list is not empty and current_ has a page to
    // name from the start.
    pages_.push_back({{}, "firstQuestion", "Welcome", {}, {}, 0, false});
    pages_.push_back({{}, "lastQuestion", "Complete", {}, {}, 0, false});
}

void CorrectionPages::AddError(const Quorin::EFModuleError& error, const std::string& script,
                               const std::string& question, bool assistant)
{
    // The new page takes Complete's place and moves it on by one: the first rejection gets index 1
    // and Complete goes from 1 to 2. Earlier rejections keep their indexes, so their links stay
    // right; inserting elsewhere or removing a page would break them.
    const std::size_t index = pages_.size() - 1;
    // The service's title goes into a link: escaped, the index is ours.
    const std::string title = "<a href=\"topic:description|" + std::to_string(index) + "\" > " +
                              Tax::HtmlEscape(error.title) + " </a>";
    // The description is kept raw and escaped in DescriptionHtml. current_ is not adjusted, so add
    // the rejections before the user moves: someone on Complete would find the new page there
    // instead.
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index),
                  {script, question, title, error.description, error.code, ErrorCopyNumber(error.formCopy), assistant});
}

void CorrectionPages::Next()
{
    current_ = current_ + 1 < pages_.size() ? current_ + 1 : 0;
}

void CorrectionPages::Back()
{
    // The index is unsigned; going below 0 would wrap to a huge value.
    if (current_ > 0)
        --current_;
}

std::string CorrectionPages::DescriptionHtml(std::size_t index) const
{
    return index < pages_.size() ? Tax::HtmlEscape(pages_[index].description) : std::string();
}

std::string CorrectionPages::PageState() const
{
    // Indexes start at 0 but the page script counts from 1.
    std::string state = HiddenInput("hidpagenum", std::to_string(current_ + 1));
    state += HiddenInput("hidnumpages", std::to_string(pages_.size()));
    const CorrectionPage& page = pages_[current_];
    // Welcome and Complete have no script of their own, so they send kScript with a fixed question
    // name.
    const bool between = !OnWelcome() && !OnComplete();
    state += HiddenInput("hidccscript", between ? page.script : kScript);
    state += HiddenInput("hidccquestion", between ? page.question : OnWelcome() ? "FirstQuestion" : "LastQuestion");
    state += HiddenInput("hiddisablebackbtn", OnWelcome() ? "true" : "false");
    return state;
}

std::string CorrectionPages::ErrorListMarkup() const
{
    std::string list;
    Line(list, "<ul>");
    // The bounds leave out Welcome and Complete: four pages list 1 and 2, and two pages give an
    // empty list. The title goes in as it is because AddError has already escaped it; escaping
    // again would show its link as text.
    for (std::size_t i = 1; i + 1 < pages_.size(); ++i)
        list += "<li>" + pages_[i].title + AssistantLinkMarkup(i) + "</li>\r\n";
    Line(list, "</ul>");
    return list;
}

std::string CorrectionPages::AssistantLinkMarkup(std::size_t index) const
{
    if (index >= pages_.size() || !pages_[index].assistant)
        return {};
    // The index after the "|" is the page's place in the list, so page 1 links to
    // "assistant:fix|1".
    return " <a class=\"cc-fix\" href=\"" + std::string(kAssistantLink) + std::to_string(index) + "\">Fix</a>";
}

std::string CorrectionPages::WelcomeMarkup() const
{
    std::string text;
    Line(text, "<p><b>Welcome</b></p>");
    Line(text, "<p>The IRS has rejected this federal tax return due to the following error(s):</p>");
    // The list is built from the pages at the time of the call, so mark-up made before an AddError
    // lacks that rejection.
    text += ErrorListMarkup();
    Line(text, "<p>We'll walk you through the steps necessary to correct and resubmit your tax return. After all "
               "errors have been corrected, we'll help you resubmit your return to the IRS.</p>");
    return text;
}

std::string CorrectionPages::CompleteMarkup()
{
    // This text is the same whatever the pages hold, which is why the method can be static.
    std::string text;
    Line(text, "<p><b>Complete</b></p>");
    Line(text, "<p>You have successfully completed the process of reviewing the errors on your federal return. "
               "Please choose an option below.</p>");
    ChoiceRow(text, kResubmitButton, "submit_button", "Resubmit now",
              "I have corrected the rejections. I want to resubmit this return to the IRS now.");
    ChoiceRow(text, kResubmitLaterButton, "nosubmit_button", "Resubmit later",
              "I have not corrected the rejections. I want to close Fix My Return and resubmit this return to the "
              "IRS later.");
    return text;
}

}  // namespace Efile
