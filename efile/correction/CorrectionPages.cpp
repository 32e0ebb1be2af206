#include "efile/correction/CorrectionPages.h"

#include "efile/correction/CorrectionErrors.h"
#include "foundation/strings/HtmlEscape.h"

namespace Efile {

namespace {

bool correcting = false;

void Line(std::string& out, const char* text)
{
    out += text;
    out += "\r\n";
}

std::string HiddenInput(const char* name, const std::string& value)
{
    return std::string("<input type=\"hidden\" id=\"") + name + "\" name=\"" + name + "\" value=\"" +
           Tax::HtmlEscape(value) + "\" />\r\n";
}

void RadioRow(std::string& out, const char* id, const char* value, bool checked, const char* label)
{
    Line(out, "   <div class=\"row\">");
    Line(out, "    <div class=\"col-lg-12 col-md-12 col-sm-12 col-xs-12\" data-responsive-styled=\"col-container\">");
    Line(out, "     <div class=\"radio form-group ng-scope ng-isolate-scope\">");
    Line(out, "      <div data-responsive-nostyle=\"radio-container\">");
    out += std::string("       <input type=\"radio\" name=\"group1\" id=\"") + id + "\" value=\"" + value + "\"" +
           (checked ? " checked=\"checked\"" : "") + " />\r\n";
    out += std::string("       <label for=\"") + id + "\" style=\"height: 22px;\" data-eqht2=\"\">" + label +
           "</label>\r\n";
    Line(out, "      </div>");
    Line(out, "     </div>");
    Line(out, "    </div>");
    Line(out, "   </div>");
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
    pages_.push_back({{}, "firstQuestion", "Welcome", {}, {}, 0});
    pages_.push_back({{}, "lastQuestion", "Complete", {}, {}, 0});
}

void CorrectionPages::AddError(const Quorin::EFModuleError& error, const std::string& script,
                               const std::string& question)
{
    const std::size_t index = pages_.size() - 1;
    // The service's title goes into a link: escaped, the index is ours.
    const std::string title = "<a href=\"topic:description|" + std::to_string(index) + "\" > " +
                              Tax::HtmlEscape(error.title) + " </a>";
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index),
                  {script, question, title, error.description, error.code, ErrorCopyNumber(error.formCopy)});
}

void CorrectionPages::Next()
{
    current_ = current_ + 1 < pages_.size() ? current_ + 1 : 0;
}

void CorrectionPages::Back()
{
    if (current_ > 0)
        --current_;
}

std::string CorrectionPages::DescriptionHtml(std::size_t index) const
{
    return index < pages_.size() ? Tax::HtmlEscape(pages_[index].description) : std::string();
}

std::string CorrectionPages::PageState() const
{
    std::string state = HiddenInput("hidpagenum", std::to_string(current_ + 1));
    state += HiddenInput("hidnumpages", std::to_string(pages_.size()));
    const CorrectionPage& page = pages_[current_];
    const bool between = !OnWelcome() && !OnComplete();
    state += HiddenInput("hidccscript", between ? page.script : kScript);
    state += HiddenInput("hidccquestion", between ? page.question : OnWelcome() ? "FirstQuestion" : "LastQuestion");
    state += HiddenInput("hiddisablebackbtn", OnWelcome() ? "true" : "false");
    return state;
}

std::string CorrectionPages::ErrorListMarkup() const
{
    std::string list;
    Line(list, "<qr-list type=\"bullet\">");
    for (std::size_t i = 1; i + 1 < pages_.size(); ++i) {
        Line(list, "<qr-list-item>");
        Line(list, pages_[i].title.c_str());
        Line(list, "</qr-list-item>");
    }
    Line(list, "</qr-list>");
    return list;
}

std::string CorrectionPages::WelcomeMarkup() const
{
    std::string text;
    Line(text, "<qr-title>");
    Line(text, "   Welcome");
    Line(text, "</qr-title>");
    Line(text, "<qr-main-text>");
    Line(text, "    The IRS has rejected this federal tax return due to the following error(s):");
    Line(text, "</qr-main-text>");
    text += ErrorListMarkup();
    Line(text, "<qr-main-text>");
    Line(text, "    We'll walk you through the steps necessary to correct and resubmit your tax return. After all "
               "errors have been corrected, we'll help you resubmit your return to the IRS.");
    Line(text, "</qr-main-text>");
    return text;
}

std::string CorrectionPages::CompleteMarkup()
{
    std::string text;
    Line(text, "<qr-title>");
    Line(text, "   Complete");
    Line(text, "</qr-title>");
    Line(text, "<qr-main-text>");
    Line(text, "   You have successfully completed the process of reviewing the errors on your federal return. "
               "Please choose an option below.");
    Line(text, "</qr-main-text>");
    Line(text, "<qr-break>");
    Line(text, "<qr-custom>");
    RadioRow(text, "submit_radio", "submit", true,
             "I have corrected the rejections. I want to resubmit this return to the IRS now.");
    RadioRow(text, "nosubmit_radio", "nosubmit", false,
             "I have not corrected the rejections. I want to close Fix My Return and resubmit this return to the "
             "IRS later.");
    Line(text, "</qr-custom>");
    return text;
}

}  // namespace Efile
