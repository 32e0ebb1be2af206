// The help center's rules: what a link asks for, help addresses and page
// references, the pages' preparation, the guidance page, the help window's
// navigations, the history, the current book, the contents and the caption.
#include "help/links/HelpLinks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>


namespace {

using namespace HelpLinks;

// One row of the link table: the link with its origin and place, then the whole decision expected.
// Empty strings in the last three fields mean that the decision leaves that part empty, so a row
// also fails when a field is filled that should not be.
struct LinkCase {
    const char* name;
    const char* link;
    LinkOrigin origin;
    LinkPlace place;
    LinkKind kind;
    LinkAction action;
    const char* argument;
    const char* book;
    const char* page;
};

constexpr LinkOrigin P = LinkOrigin::Program;
constexpr LinkOrigin R = LinkOrigin::Remote;
constexpr LinkPlace D = LinkPlace::Dispatcher;
constexpr LinkPlace W = LinkPlace::HelpWindow;

// The kind and the action are separate results: "prepfeature:" and a glossary term leave the kind
// Unchanged yet still ask for something. An address is split at its first separator into book and
// page, both upper-cased, while a topic keeps its case and has %20 decoded. A glossary term is
// lower-cased and becomes the anchor of the glossary page, so "Glossary:Wages" gives
// "glossary#wages". The place matters too: "file:" and "glossary:" act from the dispatcher but
// show nothing in the help window.
const LinkCase kLinks[] = {
    {"WebInAnyCase", "HtTpS://www.irs.gov/x", P, D, LinkKind::Web, LinkAction::OpenWeb, "HtTpS://www.irs.gov/x", "", ""},
    {"PlainHttp", "http://example.com", P, D, LinkKind::Web, LinkAction::OpenWeb, "http://example.com", "", ""},
    // "httpx:" is no scheme: it falls through to a help address without a book.
    {"HttpxIsAnAddress", "httpx:foo", P, D, LinkKind::Help, LinkAction::HelpAddress, "", "", "HTTPX:FOO"},
    {"Mail", "MAILTO:help@example.com", P, D, LinkKind::Mail, LinkAction::OpenMail, "MAILTO:help@example.com", "", ""},
    {"IrsPubCutAtItsDot", "irspub:p17.pdf", P, D, LinkKind::IrsPublication, LinkAction::IrsPublication,
     "tax_redirect.asp?link=p17", "", ""},
    {"IrsPubWithoutDot", "irspub:p501", P, D, LinkKind::IrsPublication, LinkAction::IrsPublication,
     "tax_redirect.asp?link=p501", "", ""},
    {"TaxFormCopyZeroIsADeadEnd", "taxform:US1040,0", P, D, LinkKind::TaxForm, LinkAction::Nothing, "", "", ""},
    {"TaxFormCopyNotANumber", "taxform:US1040,x", P, D, LinkKind::TaxForm, LinkAction::Nothing, "", "", ""},
    {"TaxFormWithoutCopy", "taxform:US1040", P, D, LinkKind::TaxForm, LinkAction::Nothing, "", "", ""},
    {"PrepFeatureLeavesTheKind", "PrepFeature:report_agi", P, D, LinkKind::Unchanged, LinkAction::PrepFeature,
     "report_agi", "", ""},
    {"TopicWithBlanks", "topic:Program%20Help/Contact%20Us", P, D, LinkKind::Help, LinkAction::OpenTopic, "",
     "Program Help", "Contact Us"},
    {"TopicWithBackslash", "topic:GUIDANCE\\w2", P, D, LinkKind::Help, LinkAction::OpenTopic, "", "GUIDANCE", "w2"},
    {"TopicWithoutSeparatorShowsNothing", "topic:PROGRAM HELP", P, D, LinkKind::Help, LinkAction::Nothing, "", "",
     ""},
    {"Update", "update:now", P, D, LinkKind::Web, LinkAction::UpdateCheck, "", "", ""},
    {"FileToTheCenter", "file:/tmp/x.htm", P, D, LinkKind::Help, LinkAction::LoadFile, "file:/tmp/x.htm", "", ""},
    {"FileIgnoredInTheWindow", "file:/tmp/x.htm", P, W, LinkKind::Help, LinkAction::Nothing, "", "", ""},
    {"GlossaryTerm", "Glossary:Wages", P, D, LinkKind::Unchanged, LinkAction::Glossary, "", "federal instructions",
     "glossary#wages"},
    // In the help window "glossary:" is a help address without a book: nothing.
    {"GlossaryInTheWindow", "glossary:wages", P, W, LinkKind::Help, LinkAction::Nothing, "", "", "GLOSSARY:WAGES"},
    {"PageText", "STRING:<p>x</p>", P, D, LinkKind::Help, LinkAction::PageText, "STRING:<p>x</p>", "", ""},
    {"Anchor", "#top", P, D, LinkKind::Help, LinkAction::Anchor, "top", "", ""},
    {"AddressUpperCased", "program help/compchart.htm#a", P, D, LinkKind::Help, LinkAction::HelpAddress, "",
     "PROGRAM HELP", "COMPCHART.HTM#A"},
    {"AddressWithBackslash", "tax guide\\page.htm", P, D, LinkKind::Help, LinkAction::HelpAddress, "", "TAX GUIDE",
     "PAGE.HTM"},
    {"BarePageInTheWindowShowsNothing", "page2.htm", P, W, LinkKind::Help, LinkAction::Nothing, "", "", "PAGE2.HTM"},
    // A remote page reaches the user's browser and nothing else.
    {"RemoteWeb", "https://example.com/faq", R, D, LinkKind::Web, LinkAction::OpenWeb, "https://example.com/faq", "",
     ""},
    {"RemoteFileRefused", "file:/etc/passwd", R, D, LinkKind::Unchanged, LinkAction::Nothing, "", "", ""},
    {"RemoteMailRefused", "mailto:x@example.com", R, D, LinkKind::Unchanged, LinkAction::Nothing, "", "", ""},
    {"RemoteFormRefused", "taxform:US1040,1", R, D, LinkKind::Unchanged, LinkAction::Nothing, "", "", ""},
    {"RemoteReportRefused", "prepfeature:report_agi", R, D, LinkKind::Unchanged, LinkAction::Nothing, "", "", ""},
    {"RemoteUpdateRefused", "update:", R, D, LinkKind::Unchanged, LinkAction::Nothing, "", "", ""},
    {"RemoteAddressRefused", "program help/x.htm", R, D, LinkKind::Unchanged, LinkAction::Nothing, "", "", ""},
};

// The instantiated tests belong to the suite "Table/LinkDecisions", so the plain tests below can
// use the name LinkDecisions without sharing this fixture.
class LinkDecisions : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkDecisions, DecideWhatTheLinkAsksFor)
{
    const LinkCase& c = GetParam();
    const LinkDecision d = DecideHelpLink(c.link, c.origin, c.place);
    // Cast to int, the enum values print as plain numbers when a row fails.
    EXPECT_EQ(static_cast<int>(d.kind), static_cast<int>(c.kind));
    EXPECT_EQ(static_cast<int>(d.action), static_cast<int>(c.action));
    EXPECT_EQ(d.argument, c.argument);
    EXPECT_EQ(d.book, c.book);
    EXPECT_EQ(d.page, c.page);
}

// The row's name becomes the end of the test's name, as in "DecideWhatTheLinkAsksFor/Mail".
// GoogleTest accepts just letters, digits and underscores there and needs each name to be unique,
// so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, LinkDecisions, testing::ValuesIn(kLinks),
                         [](const testing::TestParamInfo<LinkCase>& row) { return row.param.name; });

TEST(LinkDecisions, TaxFormLinksNameTheModuleFormAndCopy)
{
    // Origin and place are left to their defaults, which let a form open; the same kind of link
    // from a remote page is refused in the table above. The text before the comma is upper-cased
    // to give the form, its first two letters "CA" give the module, and the number after the comma
    // is the copy. Copy 0, a missing copy or one that is not a number leads nowhere, as the
    // table's rows show.
    const LinkDecision d = DecideHelpLink("taxform:caform540,2");
    EXPECT_EQ(d.action, LinkAction::OpenForm);
    EXPECT_EQ(d.form.module, "CA");
    EXPECT_EQ(d.form.form, "CAFORM540");
    EXPECT_EQ(d.form.copy, 2);
}

TEST(LinkDecisions, AViewGetsTheTextAfterTheScheme)
{
    // The fourth argument asks for the bare text. Without it the argument keeps its scheme, as the
    // PageText and FileToTheCenter rows expect, so a caller has to know which form it asked for.
    EXPECT_EQ(DecideHelpLink("string:<p>x</p>", P, D, true).argument, "<p>x</p>");
    EXPECT_EQ(DecideHelpLink("file:/help/a.htm", P, D, true).argument, "/help/a.htm");
}

TEST(LinkDecisions, OnlyASlashMakesTheBookTheWindows)
{
    // Both separators split book from page alike, with and without "topic:". The flag is the one
    // trace of which was used, and it is set for the forward slash and not for the backslash.
    EXPECT_TRUE(DecideHelpLink("topic:GUIDANCE/w2").bookFromSlash);
    EXPECT_FALSE(DecideHelpLink("topic:GUIDANCE\\w2").bookFromSlash);
    EXPECT_TRUE(DecideHelpLink("guidance/w2.htm").bookFromSlash);
    EXPECT_FALSE(DecideHelpLink("guidance\\w2.htm").bookFromSlash);
}

TEST(HelpAddresses, PageReferencesAndBooksOfFiles)
{
    // The reference is cut at "#", and %20 becomes a blank in both halves. Without "#" the anchor
    // is empty.
    const PageReference ref = SplitPageReference("page%20one.htm#a%20b");
    EXPECT_EQ(ref.page, "page one.htm");
    EXPECT_EQ(ref.anchor, "a b");
    EXPECT_EQ(SplitPageReference("W2.HTM").anchor, "");
    // The folder, the given prefix and the extension are taken off. The prefix differs in length
    // between products, 5 characters for "1040_" and 6 for "1120S_", so it is passed in rather
    // than assumed. Blanks inside the book's name stay, and an empty path gives an empty book.
    EXPECT_EQ(BookOfFile("/opt/quorin/1040_GUIDANCE.DAT", "1040_"), "GUIDANCE");
    EXPECT_EQ(BookOfFile("/opt/quorin/1120S_TAX GUIDE.DAT", "1120S_"), "TAX GUIDE");
    EXPECT_EQ(BookOfFile("", "1040_"), "");
    // Fields are counted from 1, so field 2 of "a/b/c" is "b". Asking past the last field gives an
    // empty string, not an error.
    EXPECT_EQ(Field("a/b/c", 2, '/'), "b");
    EXPECT_EQ(Field("a", 2, '/'), "");
}

TEST(HelpAddresses, SwitchedOffProgramHelpKeepsTheContactPublicationsAndLicensePages)
{
    EXPECT_TRUE(WithheldWhenProgramHelpIsOff("PROGRAM HELP/views.htm#basic-information"));
    EXPECT_TRUE(WithheldWhenProgramHelpIsOff("program help/default.htm"));
    // The first three are the exceptions inside PROGRAM HELP. The other two are not in that book
    // at all: a page of another book and an empty address are never withheld by this rule.
    for (const char* kept : {"PROGRAM HELP/ContactUs.htm", "PROGRAM HELP/additionalpubs.htm", "PROGRAM HELP/license.htm",
                             "FEDERAL INSTRUCTIONS/w2.htm", ""})
        EXPECT_FALSE(WithheldWhenProgramHelpIsOff(kept)) << kept;
}

TEST(Pages, TheBodyTagBecomesAPlainWhiteOne)
{
    // The opening tag is found in any case and replaced whole, so its class and its onload script
    // go with it. The base font is put right behind the new tag, and the closing tag stays as it
    // was.
    EXPECT_EQ(PreparePage("<html><BODY class=\"x\" onload=\"f()\"><p>t</p></body></html>"),
              "<html><body bgcolor=\"white\"><basefont face=\"Arial\"><p>t</p></body></html>");
    EXPECT_EQ(PreparePage("<p>no body</p>"), "<p>no body</p>");
    // A tag that never closes has no end to replace up to, so the text comes back unchanged.
    EXPECT_EQ(PreparePage("<p><body without end"), "<p><body without end");
}

TEST(GuidancePage, TitleDropDownAndDesktopMarkup)
{
    EXPECT_EQ(GuidancePageTitle("var PageTitle = \"Wages\";"), "Wages");
    EXPECT_EQ(GuidancePageTitle("<p>no title</p>"), "");

    GuidanceParts parts;
    // The head is a template: the title placeholder is to be filled and the analytics script, with
    // its own placeholder, is to go. The title is not passed in separately but is read out of the
    // topic's own text given to BuildGuidancePage.
    parts.head = "<html lang=\"en\"><head><title>Brightpath Guidance - <%= PageTitle %></title>"
                 "<script type=\"text/javascript\" src=\"<%=cJSDir%>google_analytics.js\"></script></head><body>";
    parts.tail = "</body></html>";
    parts.comboTopics = {{"Wages", "w2.htm"}, {"Interest", "interest.htm"}};
    // The topic sets PageTitle without "var" here and with it above; both forms are read. The
    // blanks around "=" in the div's id check that the drop-down's place is found in loosely
    // written markup.
    const std::string page = BuildGuidancePage(
        "<script>PageTitle = \"W-2 Wages\";</script><div class=\"c\" id = \"ComboTopics\"><a target=\"_blank\" "
        "href=\"x\">x</a></div>",
        parts);
    EXPECT_NE(page.find("<title>Brightpath Guidance - W-2 Wages</title>"), std::string::npos) << page;
    EXPECT_EQ(page.find("google_analytics"), std::string::npos);
    EXPECT_EQ(page.find("target=\"_blank\""), std::string::npos);
    // The class is added in front of the attribute that was already there, so lang="en" must
    // survive.
    EXPECT_NE(page.find("<html class=\"desktop\" lang=\"en\">"), std::string::npos);
    // The drop-down right after the div's tag, one option per pair.
    EXPECT_NE(page.find("id = \"ComboTopics\"><select onChange=\"onComboTopicsChange(this);\">\r\n<option></option>\r\n"
                        "<option value=\"http://file.w2.htm\" >Wages</option>\r\n"
                        "<option value=\"http://file.interest.htm\" >Interest</option>\r\n</select>\r\n"),
              std::string::npos)
        << page;
}

TEST(GuidancePage, NoComboTopicsDivNoDropDown)
{
    const std::string select = ComboTopicsSelect({});
    // Neither div qualifies: one has another id, and the other has an attribute that merely begins
    // with "id". The text must come back untouched, although the select to insert is not empty.
    EXPECT_EQ(InsertComboTopics("<div id=\"Other\"></div><div idx=\"ComboTopics\"></div>", select),
              "<div id=\"Other\"></div><div idx=\"ComboTopics\"></div>");
    // The tag, the attribute and the id match in any case, and the id needs no quotes. The insert
    // goes directly behind the ">" of the opening tag.
    EXPECT_EQ(InsertComboTopics("<DIV Class=a ID=combotopics></DIV>", "S"), "<DIV Class=a ID=combotopics>S</DIV>");
}

struct NavigationCase {
    const char* name;
    const char* url;
    NavigationAction action;
    const char* address;
};

const NavigationCase kNavigations[] = {
    {"Blank", "about:blank", NavigationAction::Proceed, ""},
    {"WebAddress", "https://www.irs.gov/p17", NavigationAction::Link, "https://www.irs.gov/p17"},
    {"TopicWithBlanks", "topic:program%20help/license", NavigationAction::Link, "topic:program help/license"},
    {"IrsPub", "irspub:p17.pdf", NavigationAction::Link, "irspub:p17.pdf"},
    {"GuidePicture", "help/guides/Step1.PNG", NavigationAction::GuidePicture, "Step1.PNG"},
    {"CloseHelp", "closehelp", NavigationAction::Close, ""},
    {"CloseHelpNow", "closehelpnow", NavigationAction::Close, ""},
    {"AnchorOfThisPage", "#x", NavigationAction::Link, "#x"},
    {"PageOfTheWindowsBook", "page2.htm", NavigationAction::Link, "TAX GUIDE/page2.htm"},
    {"PageWithItsBook", "federal instructions/w2.htm", NavigationAction::Link, "federal instructions/w2.htm"},
    {"ProgramPage", "quorin://app/page2.htm#a", NavigationAction::Link, "TAX GUIDE/page2.htm#a"},
};

class HelpWindowNavigations : public testing::TestWithParam<NavigationCase> {};

TEST_P(HelpWindowNavigations, DecideWhereTheAddressGoes)
{
    const NavigationCase& c = GetParam();
    // Every row runs with the same book and base, so an expected address that begins with "TAX
    // GUIDE/" shows that the book was added here and did not come from the link.
    const Navigation n = DecideNavigation(c.url, "TAX GUIDE", "quorin://app");
    EXPECT_EQ(static_cast<int>(n.action), static_cast<int>(c.action));
    EXPECT_EQ(n.address, c.address);
}

INSTANTIATE_TEST_SUITE_P(Table, HelpWindowNavigations, testing::ValuesIn(kNavigations),
                         [](const testing::TestParamInfo<NavigationCase>& row) { return row.param.name; });

TEST(HelpHistory, BareNamesSameTwiceAndANewPageAfterBack)
{
    HelpHistory history;
    EXPECT_EQ(history.Current(), nullptr);
    // A bare name is stored with the given book in front, and with PROGRAM HELP when that book is
    // empty. A "string:" page is stored as it is.
    history.Record("W2.HTM", "FEDERAL INSTRUCTIONS");
    // This matches the newest entry apart from case, so nothing is added and the first spelling is
    // kept.
    history.Record("federal instructions/w2.htm", "FEDERAL INSTRUCTIONS");  // the same page, any case
    history.Record("INDEX.HTM", "");
    history.Record("string:<p>x</p>", "");
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"FEDERAL INSTRUCTIONS/W2.HTM", "PROGRAM HELP/INDEX.HTM",
                                                           "string:<p>x</p>"}));
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());

    // With recording off, Record changes nothing, neither adding an entry nor cutting off the
    // later ones. Three entries are held and the position is 2: Back goes to 1, then to 0. The
    // third Back has nothing to return and leaves the position at 0, which is why Forward then
    // gives entry 1.
    history.SetRecording(false);
    EXPECT_EQ(history.Back(), "PROGRAM HELP/INDEX.HTM");
    history.Record("ignored.htm", "X");  // Back's own page is not recorded
    EXPECT_EQ(history.Back(), "FEDERAL INSTRUCTIONS/W2.HTM");
    EXPECT_EQ(history.Back(), std::nullopt);
    EXPECT_EQ(history.Forward(), "PROGRAM HELP/INDEX.HTM");
    history.SetRecording(true);
    EXPECT_TRUE(history.CanGoForward());

    // A new page ends the forward history.
    history.Record("TAX GUIDE/A.HTM", "");
    // The position was 1, so the "string:" page at 2 is dropped before the new page is added
    // there.
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"FEDERAL INSTRUCTIONS/W2.HTM", "PROGRAM HELP/INDEX.HTM",
                                                           "TAX GUIDE/A.HTM"}));
    EXPECT_FALSE(history.CanGoForward());
    history.Clear();
    EXPECT_FALSE(history.CanGoBack());
}

struct BookCase {
    const char* name;
    const char* book;
    const char* topic;
    const char* expectedBook;
    int entry;
    bool buttons;
};

// The rules are tried in order and the first that fits wins, so a row can depend on the order:
// "englishtospanishglossary" contains both words and must meet the Spanish rule first. The
// glossary rule looks at the start of the topic, so "myglossary" falls through to the form
// instructions. Keep the order in mind when adding a rule.
const BookCase kBooks[] = {
    {"ContactUs", "", "ContactUs.htm", "PROGRAM HELP", kTechSupportEntry, false},
    {"Tutorial", "PROGRAM HELP", "tutorial_1.htm", "PROGRAM HELP", kTutorialPage, true},
    // SPANISH is tested before GLOSSARY.
    {"SpanishGlossary", "FEDERAL INSTRUCTIONS", "englishtospanishglossary", "FEDERAL INSTRUCTIONS",
     kSpanishGlossaryEntry, true},
    {"Glossary", "FEDERAL INSTRUCTIONS", "glossary#wages", "FEDERAL INSTRUCTIONS", kTaxGlossaryEntry, true},
    {"GlossaryLaterInTheName", "FEDERAL INSTRUCTIONS", "myglossary", "FEDERAL INSTRUCTIONS", kFormInstructionsEntry,
     true},
    {"Publications", "PROGRAM HELP", "additionalpubs.htm", "PROGRAM HELP", kIrsPublicationsEntry, true},
    {"SystemInformation", "", "string:<p>Federal Version: 1</p>", "PROGRAM HELP", kSystemInformationEntry, false},
    {"TaxGuideKeepsTheEntry", "TAX GUIDE", "x.htm", "TAX GUIDE", kIrsPublicationsEntry, false},
    {"StateBook", "NY INSTRUCTIONS", "", "NY INSTRUCTIONS", kStateInstructionsEntry, true},
    {"GuidanceWithout", "GUIDANCE", "default", "PROGRAM HELP", kProgramHelpPage, true},
    {"Otherwise", "PROGRAM HELP", "dialogs.htm", "PROGRAM HELP", kProgramHelpPage, true},
};

class CurrentBooks : public testing::TestWithParam<BookCase> {};

TEST_P(CurrentBooks, TheFirstRuleThatFitsDecides)
{
    const BookCase& c = GetParam();
    // The previous state matters to the TAX GUIDE row, which keeps this entry but switches the
    // buttons off. The other rows set their own entry.
    const CurrentBook previous{"PROGRAM HELP", kIrsPublicationsEntry, true};
    const CurrentBook got = ChooseCurrentBook(c.book, c.topic, false, previous);
    EXPECT_EQ(got.book, c.expectedBook);
    EXPECT_EQ(got.entry, c.entry);
    EXPECT_EQ(got.buttonsEnabled, c.buttons);
}

INSTANTIATE_TEST_SUITE_P(Table, CurrentBooks, testing::ValuesIn(kBooks),
                         [](const testing::TestParamInfo<BookCase>& row) { return row.param.name; });

TEST(CurrentBooks, GuidanceOnlyWhereTheReturnHasIt)
{
    // The book and topic are those of the GuidanceWithout row; the third argument alone turns the
    // result from program help into the guidance entry.
    EXPECT_EQ(ChooseCurrentBook("GUIDANCE", "default", true, {}).entry, kGuidanceEntry);
}

// The golden file was written by hand from the contents' fixed texts.
std::string Golden(const std::string& name)
{
    // The name is joined directly to the folder, so HELP_LINKS_DATA_DIR has to end with a
    // separator. Binary mode keeps the line ends as stored, because the page is compared byte for
    // byte. If the file can't be opened the result is an empty string, and the comparison shows
    // the failure.
    std::ifstream in(std::string(HELP_LINKS_DATA_DIR) + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Contents, TheFederalInstructionsCurrentWithGuidanceAndAState)
{
    // The arguments are the current book, whether the return has guidance, and the states as pairs
    // of name and code. The title comes from the current entry, not from the book's name.
    const Contents contents = BuildContents({"FEDERAL INSTRUCTIONS", kFormInstructionsEntry, true}, true,
                                            {{"California", "CA"}, {"New York", "NY"}});
    EXPECT_EQ(contents.title, "Help Center - IRS Form Instructions");
    EXPECT_EQ(contents.page, Golden("contents-federal.golden"));
}

TEST(Contents, AStateCurrentAndNoGuidance)
{
    const Contents contents =
        BuildContents({"NY INSTRUCTIONS", kStateInstructionsEntry, true}, false, {{"New York", "NY"}});
    // The title uses the state's full name, while its line in the pane uses the code: "New York
    // Instructions" against "NY Instructions". The current entry is written as bold text in place
    // of a link, and the other entries remain links.
    EXPECT_EQ(contents.title, "Help Center - New York Instructions");
    EXPECT_EQ(contents.page.find("Brightpath Guidance"), std::string::npos);
    EXPECT_NE(contents.page.find("<font color=\"#075AAF\"><b>NY Instructions</b></font>"), std::string::npos);
    EXPECT_NE(contents.page.find("<a href=\"IRS Form Instructions\">"), std::string::npos);
    // A tutorial page: nothing is current, no title.
    EXPECT_EQ(BuildContents({"PROGRAM HELP", kTutorialPage, true}, true, {}).title, "");
}

TEST(Contents, LinksOfThePane)
{
    // This is tested before the link itself is looked at: with an empty current book even a known
    // entry is ignored.
    EXPECT_EQ(DecideContentsLink("IRS Form Instructions", "", true, false).action, ContentsAction::Ignore)
        << "no current book";
    EXPECT_EQ(DecideContentsLink("CloseHelp", "PROGRAM HELP", true, false).action, ContentsAction::Close);
    EXPECT_EQ(DecideContentsLink("Brightpath Guidance", "PROGRAM HELP", true, false).action, ContentsAction::Guidance);
    // Without guidance the same link is no longer special and falls through to the ordinary help
    // address.
    EXPECT_EQ(DecideContentsLink("Brightpath Guidance", "PROGRAM HELP", false, false).action,
              ContentsAction::HelpAddress);
    // Two letters that are a state's code give that state's book in capitals. "XX" is no state, so
    // that link is passed on to be opened as a plain link.
    const ContentsLink state = DecideContentsLink("CA Instructions", "PROGRAM HELP", true, false);
    EXPECT_EQ(state.action, ContentsAction::StateInstructions);
    EXPECT_EQ(state.book, "CA INSTRUCTIONS");
    EXPECT_EQ(DecideContentsLink("XX Instructions", "PROGRAM HELP", true, false).action, ContentsAction::OpenLink);
    // Here the address is split at the slash with its case kept, unlike DecideHelpLink, which
    // upper-cases both parts.
    const ContentsLink address = DecideContentsLink("federal instructions/glossary", "PROGRAM HELP", true, false);
    EXPECT_EQ(address.action, ContentsAction::HelpAddress);
    EXPECT_EQ(address.book, "federal instructions");
    EXPECT_EQ(address.topic, "glossary");
    EXPECT_EQ(DecideContentsLink("federal instructions/glossary", "PROGRAM HELP", true, true).book, "")
        << "the free edition opens the page only";
}

TEST(Captions, ByTheWindowsBook)
{
    // The third argument is the address shown and the fourth the link of the guidance page. In the
    // two cases that follow, the book is the same and the entry alone separates the glossary's
    // caption from that of the form instructions.
    const std::string guidance = "topic:GUIDANCE/w2";
    EXPECT_EQ(ChooseCaption("FEDERAL INSTRUCTIONS", kTaxGlossaryEntry, "x", guidance).text,
              "Help Center - Tax Glossary");
    EXPECT_EQ(ChooseCaption("FEDERAL INSTRUCTIONS", kFormInstructionsEntry, "x", guidance).text,
              "Help Center - IRS Form Instructions");
    EXPECT_EQ(ChooseCaption("CA INSTRUCTIONS", kStateInstructionsEntry, "x", guidance).text,
              "Help Center - California Instructions");
    // With no book and no entry, the shown address being equal to the guidance link is what
    // decides. The book GUIDANCE also counts as guidance, even though "W2.HTM" differs from that
    // link.
    const Caption guide = ChooseCaption("", kNoEntry, guidance, guidance);
    EXPECT_EQ(guide.text, "Help Center - Brightpath Guidance");
    EXPECT_TRUE(guide.countGuidance);
    EXPECT_TRUE(ChooseCaption("GUIDANCE", kGuidanceEntry, "W2.HTM", guidance).countGuidance);
    // The book is empty here as well, but the entry is known, so it names the caption.
    EXPECT_EQ(ChooseCaption("", kSystemInformationEntry, "string:x", guidance).text,
              "Help Center - System Information");
    EXPECT_EQ(ChooseCaption("PROGRAM HELP", kProgramHelpPage, "x", guidance).text, "Help Center - Program Help");
    EXPECT_FALSE(ChooseCaption("PROGRAM HELP", kProgramHelpPage, "x", guidance).countGuidance);
}

}  // namespace
