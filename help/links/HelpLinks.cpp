/*
 * Turns help links, browser addresses and clicks in the contents pane into plain decisions that
 * the caller carries out, and builds the texts the help center shows. A link is matched by scheme
 * first and otherwise split into book and page; a browser address is first cleaned and given a
 * book so that it can go through the same link rules. The contents page written here carries hrefs
 * that the contents rules later compare by exact text, so both sides must change together. Apart
 * from the history, which holds its entries and cursor, the functions keep no state between calls.
 */
#include "help/links/HelpLinks.h"

#include <array>
#include <utility>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "help/links/PageResourceIds.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"

namespace HelpLinks {

namespace {

// Each scheme is compared over exactly its own length.
bool HasScheme(std::string_view link, std::string_view scheme)
{
    // The schemes passed in include their colon, so a bare "topic" matches none of them and is
    // read as a help address.
    return link.size() >= scheme.size() && StrStartsWithNoCase(link, scheme);
}

std::string Blanks(std::string text)
{
    // Only the blank is decoded; other percent escapes stay as written.
    StrReplaceAll(text, "%20", " ");
    return text;
}

// The text after the scheme's first ':'.
std::string AfterScheme(std::string_view link, std::string_view scheme)
{
    // Call this only after HasScheme has matched, because substr throws when the link is shorter
    // than the scheme. Later colons survive, so "string:a:b" gives "a:b", where Field(link, 2,
    // ':') would stop at "a".
    return std::string(link.substr(scheme.size()));
}

std::string StateName(const std::string& code)
{
    // Starts out empty; DecideContentsLink reads an empty name as no such state.
    std::string name;
    Misc::StateAbbreviationToName(name, code.c_str());
    return name;
}

constexpr const char* kEntryColour = "#075AAF";

// Leaves the buttons off; ChooseCurrentBook sets them once a book is chosen.
CurrentBook Book(const char* book, int entry)
{
    return {book, entry, false};
}

}  // namespace

std::string Field(std::string_view text, int n, char delimiter)
{
    // The copy supplies the terminating null that StrGetField's C string needs and a string_view
    // need not have.
    std::string out;
    StrGetField(out, std::string(text).c_str(), n, delimiter);
    return out;
}

LinkDecision DecideHelpLink(std::string_view link, LinkOrigin origin, LinkPlace place, bool withView)
{
    // Starts as Unchanged and Nothing, so a branch that sets only one of the two leaves the other
    // at that default, and a refused link is simply this value returned.
    LinkDecision out;
    const bool window = place == LinkPlace::HelpWindow;
    // Web links are settled before the origin is looked at, because they are the one kind a remote
    // page may use.
    if (HasScheme(link, "http:") || HasScheme(link, "https:")) {
        out.kind = LinkKind::Web;
        out.action = LinkAction::OpenWeb;
        out.argument = std::string(link);
        return out;
    }
    // A remote page may send the user to the web, nothing else: its links
    // cannot reach the program's files, forms, reports or mail.
    if (origin == LinkOrigin::Remote) return out;

    if (HasScheme(link, "mailto:")) {
        out.kind = LinkKind::Mail;
        out.action = LinkAction::OpenMail;
        out.argument = std::string(link);
    } else if (HasScheme(link, "irspub:")) {
        out.kind = LinkKind::IrsPublication;
        out.action = LinkAction::IrsPublication;
        // "irspub:p17.pdf" gives "p17.pdf" after the colon, then "p17" before the dot, so the
        // argument ends in "link=p17".
        out.argument = "tax_redirect.asp?link=" + Field(Field(link, 2, ':'), 1, '.');
    } else if (HasScheme(link, "taxform:")) {
        out.kind = LinkKind::TaxForm;
        // Upper-cased before splitting, so "taxform:us1040,2" gives form "US1040", module "US" and
        // copy 2.
        const std::string reference = AsciiUpper(Field(link, 2, ':'));
        out.form.form = Field(reference, 1, ',');
        out.form.module = out.form.form.substr(0, 2);
        const std::string copy = Field(reference, 2, ',');
        // At most five digits are accepted, which keeps std::stoi within int; a missing, longer or
        // non-numeric copy becomes 0.
        out.form.copy = StrAllDigits(copy) && !copy.empty() && copy.size() < 6 ? std::stoi(copy) : 0;
        // Without a form name or a copy the kind still reports a tax form, but there is nothing to
        // open.
        if (!out.form.form.empty() && out.form.copy != 0) out.action = LinkAction::OpenForm;
    } else if (HasScheme(link, "prepfeature:")) {
        out.action = LinkAction::PrepFeature;
        out.argument = AfterScheme(link, "prepfeature:");
    } else if (HasScheme(link, "topic:")) {
        out.kind = LinkKind::Help;
        const std::string address = Blanks(Field(link, 2, ':'));
        // A slash wins over a backslash wherever each stands, and '\0' marks that neither was
        // found. An address without either has no book to open, so the action stays Nothing.
        char separator = address.find('/') != std::string::npos ? '/' : '\0';
        if (separator == '\0' && address.find('\\') != std::string::npos) separator = '\\';
        if (separator != '\0') {
            out.action = LinkAction::OpenTopic;
            out.book = Field(address, 1, separator);
            out.page = Field(address, 2, separator);
            out.bookFromSlash = separator == '/';
        }
    } else if (HasScheme(link, "update:")) {
        out.kind = LinkKind::Web;
        out.action = LinkAction::UpdateCheck;
    } else if (HasScheme(link, "file:")) {
        out.kind = LinkKind::Help;
        // The help window's own browser shows its pages; a file link there does nothing.
        if (!window) {
            out.action = LinkAction::LoadFile;
            out.argument = withView ? AfterScheme(link, "file:") : std::string(link);
        }
    } else if (!window && HasScheme(link, "glossary:")) {
        // In the help window such a link falls through to the last branch, where it gets no action
        // unless it holds a separator.
        out.action = LinkAction::Glossary;
        // Lower-casing first lets the scheme be removed however it was typed: "Glossary:Basis"
        // becomes "basis" and the page "glossary#basis".
        std::string term = AsciiLower(link);
        StrReplaceAll(term, "glossary:", "");
        out.book = "federal instructions";
        out.page = "glossary#" + term;
    } else if (HasScheme(link, "string:")) {
        out.kind = LinkKind::Help;
        out.action = LinkAction::PageText;
        out.argument = withView ? AfterScheme(link, "string:") : std::string(link);
    } else if (!link.empty() && link.front() == '#') {
        out.kind = LinkKind::Help;
        out.action = LinkAction::Anchor;
        out.argument = std::string(link.substr(1));
    } else {
        out.kind = LinkKind::Help;
        // The whole address is upper-cased, anchor included: "program help/license.htm#top" gives
        // book "PROGRAM HELP" and page "LICENSE.HTM#TOP". Text after a second separator is
        // dropped, as only fields 1 and 2 are read.
        const std::string upper = AsciiUpper(link);
        char separator = upper.find('/') != std::string::npos ? '/' : '\0';
        if (separator == '\0' && upper.find('\\') != std::string::npos) separator = '\\';
        if (separator != '\0') {
            out.book = Field(upper, 1, separator);
            out.page = Field(upper, 2, separator);
            out.bookFromSlash = separator == '/';
        } else {
            out.page = upper;
        }
        // The help window needs a book; the dispatcher takes the shown one.
        if (!out.page.empty() && (!window || separator != '\0')) out.action = LinkAction::HelpAddress;
    }
    return out;
}

PageReference SplitPageReference(std::string_view reference)
{
    const std::string text = Blanks(std::string(reference));
    // Without a '#' the second field is empty, which means no anchor.
    return {Field(text, 1, '#'), Field(text, 2, '#')};
}

std::string BookOfFile(std::string_view path, std::string_view prefix)
{
    // Either kind of slash ends the folder part; a path without one is taken as the file name
    // itself.
    const std::size_t slash = path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    // The extension is gone by now, so the prefix is removed from the bare name only; an empty
    // prefix leaves the name alone.
    if (!prefix.empty()) StrReplaceAll(name, prefix, "");
    return name;
}

bool WithheldWhenProgramHelpIsOff(std::string_view address)
{
    // The book test comes first, so an address in another book is not withheld whatever its page.
    return StrStartsWithNoCase(address, HelpBooks::kProgramHelp) && address.find("ContactUs.htm") == std::string_view::npos &&
           address.find("additionalpubs.htm") == std::string_view::npos &&
           address.find("license.htm") == std::string_view::npos;
}

// ---- Pages ----

std::string PreparePage(std::string_view text)
{
    std::string page = Html::ResolveResourceReferences(text);
    // Upper-casing ASCII letters keeps the length, so positions found in this copy also hold in
    // the page itself.
    const std::string upper = AsciiUpper(page);
    const std::size_t body = upper.find("<BODY");
    // A page with no body tag, or one that is not closed, keeps its resolved references and is
    // otherwise unchanged.
    if (body == std::string::npos) return page;
    const std::size_t close = upper.find('>', body);
    if (close == std::string::npos) return page;
    // The whole tag is replaced, so attributes it carried, such as event handlers or margins, are
    // lost.
    page.replace(body, close + 1 - body, "<body bgcolor=\"white\"><basefont face=\"Arial\">");
    return page;
}

std::string GuidancePageTitle(std::string_view body)
{
    // A body holding PageTitle = "Filing Status" gives Filing Status. A quote inside the title
    // would end it early, since no escapes are read.
    const std::size_t at = body.find("PageTitle =");
    if (at == std::string_view::npos) return {};
    const std::size_t open = body.find('"', at);
    if (open == std::string_view::npos) return {};
    const std::size_t close = body.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(body.substr(open + 1, close - open - 1));
}

std::string ComboTopicsSelect(const std::vector<HelpBooks::TopicPair>& pairs)
{
    // The empty option is selected at first, so that choosing the first real topic counts as a
    // change and fires the handler.
    std::string select = "<select onChange=\"onComboTopicsChange(this);\">\r\n<option></option>\r\n";
    for (const HelpBooks::TopicPair& pair : pairs)
        select += "<option value=\"http://file." + pair.target + "\" >" + pair.name + "</option>\r\n";
    return select + "</select>\r\n";
}

std::string InsertComboTopics(std::string_view page, std::string_view select)
{
    std::size_t at = 0;
    // The blank after "<div" skips a bare "<div>", which has no id to test.
    while ((at = StrFindNoCase(page, "<div ", at)) != std::string_view::npos) {
        std::string id;
        if (Html::GetTagAttribute(id, page.substr(at), "id") && StrEqualNoCase(id, "ComboTopics")) {
            const std::size_t close = page.find('>', at);
            // A matching tag that is never closed offers no place to insert, so the page is
            // returned as it came.
            if (close == std::string_view::npos) break;
            std::string out(page);
            out.insert(close + 1, select);
            return out;
        }
        // Moves past this tag's '<'; without it the search would find the same div again and never
        // end.
        ++at;
    }
    return std::string(page);
}

std::string BuildGuidancePage(std::string_view body, const GuidanceParts& parts)
{
    Html::HtmlPageFile page;
    page.Append(parts.head);
    page.Append(body);
    page.Append(parts.tail);
    // The title is read from the body alone, and a body without one replaces the marker with
    // nothing.
    page.ReplaceNoCase("<%= PageTitle %>", GuidancePageTitle(body));
    page.ReplaceNoCase("<script type=\"text/javascript\" src=\"<%=cJSDir%>google_analytics.js\"></script>", "");
    page.PrepareTemplate();
    // Each insertion goes before the head: the last inserted runs first.
    for (const int script : {PageIds::kGuidanceScript, Html::SharedPageIds::kScriptLibrary,
                             PageIds::kGuidanceNavigationScript, Html::SharedPageIds::kJQueryScript})
        page.InsertScriptResource(script);
    // Runs after the scripts are inserted, so that references they bring in are resolved with the
    // rest.
    std::string text = Html::ResolveResourceReferences(page.GetText());
    // Without the target attribute a link opens in the same window instead of asking for a new
    // one.
    StrReplaceAll(text, "target=\"_blank\"", "");
    StrReplaceAll(text, "<html ", "<html class=\"desktop\" ");
    // The drop-down goes in last, so the replacements above do not touch its text.
    return InsertComboTopics(text, ComboTopicsSelect(parts.comboTopics));
}

// ---- The help window's navigations ----

Navigation DecideNavigation(std::string_view url, std::string_view book, std::string_view pageOrigin)
{
    std::string address = Blanks(std::string(url));
    // The origin is cut only when a '/' follows it: with origin "app:", "app:/x.htm" becomes
    // "x.htm" while "app:x.htm" stays whole. The size test keeps the index in range.
    if (!pageOrigin.empty() && StrStartsWithNoCase(address, pageOrigin) && address.size() > pageOrigin.size() &&
        address[pageOrigin.size()] == '/')
        address.erase(0, pageOrigin.size() + 1);
    if (StrEqualNoCase(address, "about:blank")) return {};
    // These marks are looked for anywhere in the address, and before the book is added below;
    // otherwise "irspub:p17" would turn into a page of the shown book.
    if (address.find("www.") != std::string::npos || address.find("topic:") != std::string::npos ||
        address.find("irspub:") != std::string::npos)
        return {NavigationAction::Link, address};
    // 12 is the length of "help/guides/", so "help/guides/step1.png" leaves "step1.png".
    if (StrStartsWithNoCase(address, "help/guides/") && StrEndsWithNoCase(address, ".png"))
        return {NavigationAction::GuidePicture, address.substr(12)};
    // "CloseHelp" over its nine letters only: "closehelpnow" closes too.
    if (StrStartsWithNoCase(address, "CloseHelp")) return {NavigationAction::Close, {}};
    // The help window's link rules need a separator, so a bare "license.htm" shown in PROGRAM HELP
    // becomes "PROGRAM HELP/license.htm". An anchor stays bare because it belongs to the page on
    // screen.
    if (address.find('/') == std::string::npos && (address.empty() || address.front() != '#'))
        address = std::string(book) + "/" + address;
    return {NavigationAction::Link, address};
}

// ---- History ----

void HelpHistory::Record(const std::string& address, const std::string& currentBook)
{
    if (!recording_) return;
    std::string entry = address;
    // Files and inline pages are stored whole, since a book in front would hide their scheme when
    // the entry is opened again.
    if (!StrStartsWithNoCase(entry, "file:") && !StrStartsWithNoCase(entry, "string:") &&
        entry.find_first_of("/\\") == std::string::npos)
        entry = (currentBook.empty() ? std::string(HelpBooks::kProgramHelp) : currentBook) + "/" + entry;
    // Cutting first makes the last entry the current one, which the next test relies on. Recording
    // the current page again therefore adds nothing but still drops the entries after it.
    if (current_) entries_.resize(*current_ + 1);
    if (current_ && StrEqualNoCase(entries_.back(), entry)) return;
    entries_.push_back(entry);
    current_ = entries_.size() - 1;
}

std::optional<std::string> HelpHistory::Back()
{
    if (!CanGoBack()) return std::nullopt;
    // Only the cursor moves. The caller must keep recording off while it shows this page, or
    // Record would cut the entries that Forward needs.
    --*current_;
    return entries_[*current_];
}

std::optional<std::string> HelpHistory::Forward()
{
    if (!CanGoForward()) return std::nullopt;
    ++*current_;
    return entries_[*current_];
}

bool HelpHistory::CanGoBack() const
{
    return current_ && *current_ > 0;
}

bool HelpHistory::CanGoForward() const
{
    return current_ && *current_ + 1 < entries_.size();
}

const std::string* HelpHistory::Current() const
{
    // The pointer leads into the vector, so use it before the next Record or Clear.
    return current_ ? &entries_[*current_] : nullptr;
}

void HelpHistory::Clear()
{
    // The recording switch keeps its setting.
    entries_.clear();
    current_.reset();
}

// ---- Current book, contents, caption ----

CurrentBook ChooseCurrentBook(const std::string& book, const std::string& topic, bool hasGuidance,
                              const CurrentBook& previous)
{
    // Topic rules come before book rules, so a contact or glossary page gets its own entry
    // whichever book it was opened from. The topic is compared without regard to case, the book
    // exactly as passed.
    const std::string upper = AsciiUpper(topic);
    CurrentBook out;
    if (upper == "CONTACTUS.HTM") {
        out = Book(HelpBooks::kProgramHelp, kTechSupportEntry);
    } else if (upper.find("TUTORIAL_") != std::string::npos) {
        out = Book(HelpBooks::kProgramHelp, kTutorialPage);
    } else if (upper.find("SPANISH") != std::string::npos) {
        out = Book(HelpBooks::kFederalInstructions, kSpanishGlossaryEntry);
    } else if (upper.starts_with("GLOSSARY")) {
        out = Book(HelpBooks::kFederalInstructions, kTaxGlossaryEntry);
    } else if (upper == "ADDITIONALPUBS.HTM") {
        out = Book(HelpBooks::kProgramHelp, kIrsPublicationsEntry);
    } else if (upper.find("FEDERAL VERSION:") != std::string::npos) {
        out = Book(HelpBooks::kProgramHelp, kSystemInformationEntry);
    } else if (book.find(HelpBooks::kTaxGuide) != std::string::npos) {
        out = Book(HelpBooks::kTaxGuide, previous.entry);
    } else if (book.find(HelpBooks::kFederalInstructions) != std::string::npos) {
        // Tested before the state rule, which would read "FEDERAL INSTRUCTIONS" as "AL
        // INSTRUCTIONS".
        out = Book(HelpBooks::kFederalInstructions, kFormInstructionsEntry);
    } else if (const std::size_t at = book.find(" INSTRUCTIONS"); at != std::string::npos) {
        // Takes the two characters before " INSTRUCTIONS" as the state code, or fewer when the
        // book starts sooner. In "CA INSTRUCTIONS" the match is at 2, so the code is characters 0
        // and 1.
        out = {book.substr(at >= 2 ? at - 2 : 0, at >= 2 ? 2 : at) + " INSTRUCTIONS", kStateInstructionsEntry, false};
    } else if (book.find(HelpBooks::kGuidance) != std::string::npos && hasGuidance) {
        out = Book(HelpBooks::kGuidance, kGuidanceEntry);
    } else {
        out = Book(HelpBooks::kProgramHelp, kProgramHelpPage);
    }
    // Depends on the book passed in, not the one chosen: CONTACTUS.HTM with an empty book selects
    // program help but leaves the buttons off.
    out.buttonsEnabled = !book.empty() && book.find(HelpBooks::kTaxGuide) == std::string::npos;
    return out;
}

namespace {

// The bold and link texts are cut where the colour goes, so bold and linkEnd both begin by closing
// the color attribute's quote. The title becomes the caption when the entry is current.
struct FixedEntry {
    int entry;
    const char* title;
    const char* bold;
    const char* linkStart;
    const char* linkEnd;
};

// The order here is the order on the page, and kBefore and kAfter are read by the same index, so
// the three arrays must change together.
constexpr std::array<FixedEntry, 7> kFixedEntries = {{
    {kFormInstructionsEntry, "Help Center - IRS Form Instructions", "\"><b>IRS Form Instructions</b></font>",
     "<a href=\"IRS Form Instructions\"><font color=\"", "\">IRS Form Instructions</font></a>"},
    {kIrsPublicationsEntry, "Help Center - IRS Publications", "\"><b>IRS Publications</b></font>",
     "<a href=\"IRS Publications\"><font color=\"", "\">IRS Publications</font></a>"},
    {kGuidanceEntry, "Help Center - Brightpath Guidance", "\"><b>Brightpath Guidance</b></font>",
     "<a href=\"Brightpath Guidance\"><font color=\"", "\">Brightpath Guidance</font></a>"},
    {kTaxGlossaryEntry, "Help Center - Tax Glossary", "\"><b> Tax Glossary</b></font>",
     "<a href=\"federal instructions/glossary\"><font color=\"", "\">Tax Glossary</font></a>"},
    {kSpanishGlossaryEntry, "Help Center - Spanish Tax Glossary", "\"><b> Spanish Tax Glossary</b></font>",
     "<a href=\"federal instructions/englishtospanishglossary\"><font color=\"", "\">Spanish Tax Glossary</font></a>"},
    {kTechSupportEntry, "Help Center - Technical Support", "\"><b>Tech Support</b></font>",
     "<a href=\"Contact Us\"><font color=\"", "\">Tech Support</font></a>"},
    {kSystemInformationEntry, "Help Center - System Information", "\"><b>System Information</b></font>",
     "<a href=\"System Information\"><font color=\"", "\">System Information</font></a>"},
}};

// The spacer rows before each fixed entry and the row end after it, in the
// entries' order.
constexpr std::array<const char*, 7> kBefore = {
    "",
    "</td></tr><tr height=\"5\"><td> </td></tr><tr><td>",
    "<tr height=\"5\"><td> </td></tr><tr><td>",
    "<tr height=\"5\"><td> </td></tr><tr><td>",
    "</td></tr><tr height=\"5\"><td> </td></tr><tr><td>",
    "</td></tr><tr height=\"5\"><td> </td></tr><tr><td>",
    "</td></tr><tr height=\"5\"><td> </td></tr><tr><td>",
};
// Each row is closed once, either here or at the start of the next entry's kBefore. The guidance
// entry opens and closes its own row, which is why it can be left out without unbalancing the
// table.
constexpr std::array<const char*, 7> kAfter = {"", "</td></tr>", "</td></tr>", "", "", "", "</td></tr>"};

}  // namespace

Contents BuildContents(const CurrentBook& current, bool hasGuidance, const std::vector<ContentsState>& states)
{
    Contents out;
    std::string& page = out.page;
    // The "string:" scheme lets the link rules treat the result as page text. The markup ends
    // inside an open cell, which the first entry fills, its kBefore being empty.
    page = "string:<HTML><STYLE type=\"text/css\"></STYLE><Body align=\"left\" topmargin=\"0\" leftmargin=\"0\" "
           "marginwidth=\"0\" marginheight=\"0\">"
           "<table width=\"100%\" cellpadding=\"0\" border=\"0\" align=\"center\">"
           "<tr><td>"
           "</td></tr><tr height=\"5\"><td> </td></tr><tr><td>";
    for (std::size_t i = 0; i < kFixedEntries.size(); ++i) {
        const FixedEntry& entry = kFixedEntries[i];
        if (entry.entry == kGuidanceEntry && !hasGuidance) continue;
        page += kBefore[i];
        // The current entry is plain bold text instead of a link, and only it sets the caption.
        if (current.entry == entry.entry) {
            page += std::string("<font color=\"") + kEntryColour + entry.bold;
            out.title = entry.title;
        } else {
            page += std::string(entry.linkStart) + kEntryColour + entry.linkEnd;
        }
        page += kAfter[i];
    }
    for (const ContentsState& state : states) {
        page += "<tr height=\"5\"><td> </td></tr><tr><td>";
        // Matches the form ChooseCurrentBook builds, such as "CA INSTRUCTIONS", so the code must
        // be in capitals.
        if (current.entry == kStateInstructionsEntry && current.book == state.code + " INSTRUCTIONS") {
            page += std::string("<font color=\"") + kEntryColour + "\"><b>" + state.code + " Instructions</b></font>";
            out.title = "Help Center - " + state.title + " Instructions";
        } else {
            // This href comes back through DecideContentsLink, which finds the state by the text
            // before " Instructions".
            page += "<a href=\"" + state.code + " Instructions\"><font color=\"" + kEntryColour + "\">" + state.code +
                    " Instructions</font></a>";
        }
        page += "</td></tr>";
    }
    page += "</table></Body></HTML>";
    return out;
}

namespace {

ContentsLink Act(ContentsAction action, std::string book = {}, std::string topic = {})
{
    return {action, std::move(book), std::move(topic)};
}

}  // namespace

ContentsLink DecideContentsLink(const std::string& href, const std::string& currentBook, bool hasGuidance,
                                bool freeEdition)
{
    // Without a current book every click is ignored, even the one that closes the help center.
    if (currentBook.empty()) return Act(ContentsAction::Ignore);
    if (href == "CloseHelp") return Act(ContentsAction::Close);
    if (href == "Program Help") return Act(ContentsAction::ProgramHelp);
    // Must stand before the " Instructions" search below, which this text would also match.
    if (href == "IRS Form Instructions") return Act(ContentsAction::FormInstructions);
    if (href == "IRS Publications") return Act(ContentsAction::IrsPublications);
    if (href == "Attachments") return Act(ContentsAction::Attachments);
    if (href == "Contact Us") return Act(ContentsAction::ContactUs);
    if (href == "System Information") return Act(ContentsAction::SystemInformation);
    if (href == "Brightpath Guidance" && hasGuidance) return Act(ContentsAction::Guidance);
    if (const std::size_t at = href.find(" Instructions"); at != std::string::npos) {
        // "CA Instructions" gives the code "CA"; if that has a state name, the book becomes "CA
        // INSTRUCTIONS". The search is case-sensitive, so "federal instructions/glossary" passes
        // by and is split at its slash further down.
        if (!StateName(href.substr(0, at)).empty()) return Act(ContentsAction::StateInstructions, AsciiUpper(href));
        return Act(ContentsAction::OpenLink);
    }
    if (freeEdition) return Act(ContentsAction::HelpAddress);
    return Act(ContentsAction::HelpAddress, Field(href, 1, '/'), Field(href, 2, '/'));
}

Caption ChooseCaption(const std::string& windowBook, int entry, const std::string& text,
                      const std::string& guidanceLink)
{
    const std::string book = AsciiLower(windowBook);
    Caption out;
    std::string title;
    // The glossary is filed under the federal instructions, so its entry must be tested before the
    // book, which would give "IRS Form Instructions".
    if (entry == kTaxGlossaryEntry) {
        title = "Tax Glossary";
    } else if (book.find(" instructions") != std::string::npos) {
        // The state's code is the book's first two letters, put back in capitals for the lookup.
        title = book == "federal instructions" ? "IRS Form Instructions"
                                               : StateName(AsciiUpper(book.substr(0, 2))) + " Instructions";
    } else if (book == "guidance" || (book.empty() && text == guidanceLink)) {
        // Reached by the guidance book, or with no book when the shown text is the guidance link
        // itself.
        out.countGuidance = true;
        title = "Brightpath Guidance";
    } else {
        // Books with no rule above, the tax guide among them, are captioned as program help.
        title = book.empty() ? "System Information" : "Program Help";
    }
    out.text = "Help Center - " + title;
    return out;
}

}  // namespace HelpLinks
