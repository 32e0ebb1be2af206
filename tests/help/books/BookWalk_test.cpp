// Walks the shipped help books: every topic the program, the pane, the
// modules' catalogues and interview scripts name resolves, in every return
// type's books, to a page the book holds, and every anchor it names is on
// that page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "help/context/HelpContext.h"
#include "modules/helpbooks/HelpBooks.h"
#include "reports/core/ReportCatalogue.h"

namespace {

const std::string kFolder = HELP_BOOKS_DIR;
const std::filesystem::path kSource = QUORIN_SOURCE_DIR;
// The trailing underscore keeps the types apart: "1120S_CA" does not start with "1120_", so a
// search by prefix cannot take a module of one type for the other's. Script folders are named
// without it, so the walks over scripts cut the last character off.
const std::vector<std::string> kPrefixes = {"1040_", "1120S_", "1120_", "1065_", "1041_", "990_"};

// Reads the bytes unchanged, line ends included. A file that cannot be opened gives an empty
// string, not an error, so a search over it finds nothing; the tests that search text therefore
// also check how much they found.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Resolves the topic and reads its page; a failure names what is missing.
void ExpectTopic(const std::string& prefix, const std::string& book, const std::string& topic)
{
    // The address comes back as book, slash, page and, for some topics, '#' and an anchor:
    // "i1040/wages-w2" in the federal instructions gives "FEDERAL INSTRUCTIONS/w2.htm#wages-w2".
    // An empty address means the topic did not resolve.
    const std::string address = HelpBooks::ResolveHelpTopic(prefix, book, topic, kFolder);
    // A failed ASSERT returns from this helper alone, so a caller's loop goes on to its next topic
    // and one run reports them all. It must come before the substr below, which throws when it
    // starts beyond the end of an empty address.
    ASSERT_FALSE(address.empty()) << prefix << book << " has no topic \"" << topic << "\"";
    // Cuts off the book and its slash by length: "FEDERAL INSTRUCTIONS" has 20 characters, so the
    // rest starts at 21 and is "w2.htm#wages-w2".
    const std::string reference = address.substr(book.size() + 1);
    const std::size_t hash = reference.find('#');
    // The page is loaded without its anchor: with '#' at 6, "w2.htm#wages-w2" gives "w2.htm". When
    // there is no '#', hash is npos and the whole reference is taken.
    const auto page = HelpBooks::LoadDatPage(prefix, book + "/" + reference.substr(0, hash), kFolder);
    ASSERT_TRUE(page.has_value()) << prefix << book << " lacks the page of \"" << topic << "\": " << reference;
    if (hash != std::string::npos) {
        // The closing quote belongs to the search text, so an anchor "wages" is not found in a
        // page that only holds "wages-w2".
        const std::string anchor = "NAME=\"" + reference.substr(hash + 1) + "\"";
        EXPECT_TRUE(StrContainsNoCase(page->text, anchor))
            << prefix << book << ": \"" << topic << "\" names an anchor its page lacks: " << reference;
    }
}

// The books of a return type: the program's own, guidance but for exempt
// organisations, and the instructions of each state the type has a module
// for (from the module catalogues).
std::vector<std::string> BooksOf(const std::string& prefix)
{
    std::vector<std::string> books = {HelpBooks::kProgramHelp, HelpBooks::kTaxGuide,
                                      HelpBooks::kFederalInstructions, HelpBooks::kLearnMore};
    if (prefix != "990_") books.push_back(HelpBooks::kGuidance);
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "taxmodules/catalog")) {
        const std::string name = entry.path().stem().string();
        // rfind with position 0 compares only at the start of the name, so a prefix further inside
        // it does not count.
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".json") continue;
        const std::string module = name.substr(prefix.size());
        // A two-letter rest is a state: "1040_CA" leaves "CA" and adds "CA INSTRUCTIONS".
        // "1040_FEDERAL" leaves seven letters and is passed over; its instructions are already in
        // the list above.
        if (module.size() == 2) books.push_back(module + " INSTRUCTIONS");
    }
    return books;
}

// Checks the topic table in both directions: every topic leads to a page that loads, and every
// page of the book is the target of some topic. A page added without a topic fails here as surely
// as a topic without a page.
TEST(BookWalk, EveryBookOfEveryReturnTypeIsWholeAndOpensOnItsDefault)
{
    for (const std::string& prefix : kPrefixes)
        for (const std::string& book : BooksOf(prefix)) {
            SCOPED_TRACE(prefix + book);
            const std::string file = HelpBooks::HelpBookFile(prefix, book, kFolder);
            // This ASSERT leaves the whole test, unlike those inside ExpectTopic: after a missing
            // book, neither the remaining books nor the remaining return types are walked.
            ASSERT_FALSE(file.empty());
            // value_or lets a book without a title entry fail in the same way as one whose title
            // is empty.
            EXPECT_FALSE(HelpBooks::ReadText(file, HelpBooks::kTitleKey).value_or("").empty());
            ExpectTopic(prefix, book, HelpBooks::kDefaultTopic);
            // The table is kept because it is used twice: its names are resolved here, and its
            // targets are collected below for the check of unreached pages.
            const auto topics = HelpBooks::ReadTopicTable(file);
            for (const HelpBooks::TopicPair& pair : topics)
                ExpectTopic(prefix, book, pair.name);
            // The drop-down's targets are loaded directly as addresses and do not pass through the
            // topic table, so a good topic table does not prove them.
            for (const HelpBooks::TopicPair& label : HelpBooks::ReadComboTopics(file)) {
                SCOPED_TRACE(label.name);
                EXPECT_TRUE(HelpBooks::LoadDatPage(prefix, book + "/" + label.target, kFolder).has_value());
            }
            // Every page is reachable through the topic table.
            std::set<std::string> reached;
            for (const HelpBooks::TopicPair& pair : topics)
                reached.insert(HelpBooks::PageKey(pair.target.substr(0, pair.target.find('#'))));
            // Several topics may share a page, differing only in the anchor; the set holds that
            // page once. Both sides are compared as page keys, since a target's spelling need not
            // be the key's.
            for (const std::string& key : HelpBooks::PageKeys(file))
                EXPECT_TRUE(reached.contains(key)) << key << " has no topic";
        }
    // The counterpart of the exception in BooksOf: if exempt organisations gain a guidance book,
    // this line fails, and BooksOf has to list the book for it to be walked.
    EXPECT_TRUE(HelpBooks::HelpBookFile("990_", HelpBooks::kGuidance, kFolder).empty());
}

// An empty topic has to open the index, and the index has to load when its address is written in
// lower case, although the resolved address is in capitals.
TEST(BookWalk, GuidanceHasItsIndexAndItsDropDown)
{
    for (const std::string& prefix : kPrefixes) {
        if (prefix == "990_") continue;
        SCOPED_TRACE(prefix);
        const std::string file = HelpBooks::HelpBookFile(prefix, HelpBooks::kGuidance, kFolder);
        EXPECT_EQ("GUIDANCE/INDEX.HTM", HelpBooks::ResolveHelpTopic(prefix, HelpBooks::kGuidance, "", kFolder));
        EXPECT_TRUE(HelpBooks::LoadDatPage(prefix, "guidance/index.htm", kFolder).has_value());
        EXPECT_GE(HelpBooks::ReadComboTopics(file).size(), 2u);
    }
}

// Gathers the names from every source into one list and resolves the list under each prefix. A
// topic that only one return type uses must therefore exist in the program help of all six.
TEST(BookWalk, ProgramHelpCoversEveryTopicTheProgramNames)
{
    std::vector<std::string> topics = {HelpContext::kReportsTopic, HelpContext::kClientManagerTopic,
                                       HelpContext::kDefaultTopic, "Contact Us", "License Agreement",
                                       HelpContext::TopicForDialog("CCalculatorDlg", 2),
                                       HelpContext::TopicForDialog("CCalculatorDlg", 1),
                                       HelpContext::TopicForFormsView("USF1040")};
    // The dialog classes the help menu knows; a class that lost its topic
    // fails here too.
    for (const char* dialog :
         {"CAddPassword", "CCheckPasswordDlg", "CTaxPrinterDlg", "CParentDialog", "CDeleteDlg", "CInstallDialog",
          "COrigFormDlg", "CDetailsBrowserDlg", "COverrideDlg", "CBrowserDlg", "COptionsDlg", "CResetStateDataDlg",
          "CTaxSummary", "CEFileCenterDlg", "CAddStates", "CDownloadState", "Tools", "MefAttachmentsDlg",
          "StockBrowserDlg", "DonationBrowserDlg", "K1BrowserDlg", "CSVBrowserDlg", "BusinessCSVDlg",
          "CStatusDialog", "CUserInfoDlg", "CSummaryDlg", "CMasterFormPropSheet", "CAddAppointment",
          "CAddClientDlg", "CSendEFilesDlg", "CClientListDlg", "CToolsCenterDlg"}) {
        topics.push_back(HelpContext::TopicForDialog(dialog));
        // Checked at once because an empty name might slip through ExpectTopic: the guidance and
        // federal books resolve an empty topic to their opening page, so a dialog without a topic
        // could pass unseen.
        EXPECT_FALSE(topics.back().empty()) << dialog;
    }
    // Nine steps for two kinds of return add 18 names. Some repeat, as steps 0 and 8 both give
    // "Default" for a 1040; a repeat costs only a second look-up.
    for (int step = 0; step <= 8; ++step)
        for (const bool is1040 : {true, false})
            topics.push_back(HelpContext::TopicForInterviewStep(step, is1040));
    for (const char* form : {"USWJTVSSEP", "USWPRIORYR", "USWTAXCALC", "USWPREPBINV", "USWPREPCLTR"})
        topics.push_back(HelpContext::TopicForFormsView(form));
    // Topics the pages, dialogs and help links of the program name.
    for (const char* named : {"ContactUs", "additionalpubs", "license", "correctionassistant", "attachment manager",
                              "Print Center", "CSVImport", "BusinessCSVImport", "compchart", "accuracy",
                              "Image Attachments"})
        topics.push_back(named);
    for (int tip = 1; tip <= 67; ++tip)
        topics.push_back("PrepTip" + std::to_string(tip));
    // F1 on a report opens the report's own topic, its name.
    for (const Reports::ReportEntry& report : Reports::ReportEntries())
        topics.push_back(report.name);
    topics.push_back(HelpContext::kToolsCenterTopic);
    topics.push_back(HelpContext::kEfileCenterTopic);

    for (const std::string& prefix : kPrefixes)
        for (const std::string& topic : topics) {
            SCOPED_TRACE(prefix + topic);
            ExpectTopic(prefix, HelpBooks::kProgramHelp, topic);
        }
}

// Goes straight to LoadDatPage, past the topic table, so a page can have a good topic and still
// fail here if its file is renamed. The spellings differ in case, which holds the loader to
// ignoring case in book and page.
TEST(BookWalk, PagesTheProgramOpensByAddressExist)
{
    std::vector<std::string> addresses = {"program help/additionalpubs.htm", "Program Help/accuracy.htm",
                                          "program help/compchart.htm", "Program Help/correctionassistant.htm",
                                          "Program Help/ContactUs.htm", "Program Help/license.htm",
                                          // The stock assistant's Help and the itemized page's help link.
                                          "Program Help/stockassistant.htm", "Program Help/noncashdonations.htm",
                                          "FEDERAL INSTRUCTIONS/glossary.htm",
                                          "FEDERAL INSTRUCTIONS/englishtospanishglossary.htm"};
    // The tip of the day reads its pages by address, upper-cased when a tip
    // links to another.
    for (int tip = 1; tip <= 67; ++tip) {
        // Each tip is listed in both spellings, giving 134 addresses beside the ten above; the
        // loops below load these 144 under each of the six prefixes.
        addresses.push_back("Program Help/PrepTip" + std::to_string(tip) + ".htm");
        addresses.push_back("PROGRAM HELP/PREPTIP" + std::to_string(tip) + ".HTM");
    }
    for (const std::string& prefix : kPrefixes)
        for (const std::string& address : addresses)
            EXPECT_TRUE(HelpBooks::LoadDatPage(prefix, address, kFolder).has_value()) << prefix << address;
}

// Walks two sources with different formats, the JSON catalogues and the interview scripts, and
// counts the topics of both in one total.
TEST(BookWalk, CatalogueAndScriptTopicsResolveInTheirBooks)
{
    // Searches the catalogue as text instead of parsing it. Group 1 is the key, which decides the
    // book, and group 2 the topic. An empty value matches too and is then resolved as an empty
    // topic.
    const std::regex topic("\"(instructionTopic|guidanceTopic)\"\\s*:\\s*\"([^\"]*)\"");
    int walked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "taxmodules/catalog")) {
        const std::string name = entry.path().stem().string();
        // Splits at the first underscore: "1040_CA" has it at 4, so the prefix is "1040_" and the
        // module "CA". Names without an underscore belong to no return type and are skipped.
        const std::size_t cut = name.find('_');
        if (entry.path().extension() != ".json" || cut == std::string::npos) continue;
        const std::string prefix = name.substr(0, cut + 1);
        const std::string module = name.substr(cut + 1);
        const std::string text = ReadFile(entry.path());
        // The iterator refers into the text, so the string has to outlive the loop; a temporary
        // from ReadFile would not do.
        for (std::sregex_iterator it(text.begin(), text.end(), topic), end; it != end; ++it, ++walked) {
            const bool guidance = (*it)[1] == "guidanceTopic";
            SCOPED_TRACE(name + ": " + (*it)[2].str());
            ExpectTopic(prefix, guidance ? HelpBooks::kGuidance : HelpContext::InstructionsBook(module),
                        (*it)[2]);
        }
    }
    // A question's guidance entry: its first line is the topic, up to a '/'
    // after which the title the help pane shows may follow.
    for (const std::string& prefix : kPrefixes) {
        const std::filesystem::path scripts = kSource / "taxmodules/scripts" / prefix.substr(0, prefix.size() - 1);
        for (const auto& entry : std::filesystem::directory_iterator(scripts)) {
            if (entry.path().extension() != ".ivs") continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                // The second getline runs only after the marker matched, and it replaces the
                // marker in line with the entry below it. A marker on the last line has no entry
                // and ends the loop.
                if (StrTrimmed(line) != "<GUIDANCE>" || !std::getline(in, line)) continue;
                SCOPED_TRACE(entry.path().filename().string() + ": " + line);
                const std::string entryText = StrTrimmed(line);
                // An entry "W2/Form W-2" gives the topic "W2"; without a slash, find returns npos
                // and the whole entry is the topic.
                ExpectTopic(prefix, HelpBooks::kGuidance, entryText.substr(0, entryText.find('/')));
                ++walked;
            }
        }
    }
    // Without this floor the test would pass with nothing checked if the keys, the marker or the
    // file extensions changed and the searches came up empty.
    EXPECT_GE(walked, 15) << "the catalogues and scripts named fewer topics than they do today";
}

TEST(BookWalk, FederalInstructionsOpenOnTheMainFormOfTheReturnType)
{
    for (const std::string& prefix : kPrefixes) {
        SCOPED_TRACE(prefix);
        const std::string expected = prefix == "1040_" ? "i1040.htm" : "default.htm";
        EXPECT_EQ(std::string(HelpBooks::kFederalInstructions) + "/" + expected,
                  HelpBooks::ResolveHelpTopic(prefix, HelpBooks::kFederalInstructions, "", kFolder));
    }
    // The W-2's own topic opens the W-2 instructions.
    EXPECT_EQ("FEDERAL INSTRUCTIONS/w2.htm#wages-w2",
              HelpBooks::ResolveHelpTopic("1040_", HelpBooks::kFederalInstructions, "i1040/wages-w2", kFolder));
}

TEST(BookWalk, InstructionsHoldTheGlossaryTermsAndTheWithholdingPages)
{
    for (const std::string& prefix : kPrefixes) {
        SCOPED_TRACE(prefix);
        // The glossary's file is named in lower case by its links.
        EXPECT_FALSE(HelpBooks::HelpBookFile(prefix, "federal instructions", kFolder).empty());
        const auto glossary = HelpBooks::LoadDatPage(prefix, "federal instructions/glossary.htm", kFolder);
        ASSERT_TRUE(glossary.has_value());
        // This search respects case, unlike the anchor check in ExpectTopic, so the glossary has
        // to spell these terms as they stand here.
        for (const char* term : {"Wages", "Withholding", "Filing Status", "Dependent", "Refund"})
            EXPECT_TRUE(StrContains(glossary->text, std::string("NAME=\"") + term + "\"")) << term;
        ExpectTopic(prefix, HelpBooks::kFederalInstructions, "Wages");
        for (const char* book : {HelpBooks::kFederalInstructions, HelpBooks::kTaxGuide, HelpBooks::kLearnMore}) {
            const std::string file = HelpBooks::HelpBookFile(prefix, book, kFolder);
            bool found = false;
            // One page that mentions withholding is enough. After the first hit the || no longer
            // evaluates its right side, so the remaining entries are not read.
            for (const std::string& key : HelpBooks::PageKeys(file))
                found = found || StrContainsNoCase(HelpBooks::ReadEntry(file, key).value_or(""), "withholding");
            EXPECT_TRUE(found) << book << " has no page on withholding";
        }
    }
}

// The help links of the interview's stand-in pages lead somewhere: a Learn
// More page, a glossary term, an IRS publication's name, a form of the
// return type's catalogue, a topic of a book.
TEST(BookWalk, PageHelpLinksOfTheScriptsAndPagesResolve)
{
    const std::regex href("href=\"([^\"]*)\"", std::regex::icase);
    // Counts the links checked of each kind, so that the end of the test can tell a good result
    // from pages that held no such link.
    std::map<std::string, int> kinds;
    // The ASSERTs inside return from the lambda only: the rest of that file's links are skipped,
    // and the next file is still walked. They also require that the lambda returns nothing.
    const auto walk = [&](const std::string& prefix, const std::filesystem::path& file) {
        const std::string text = ReadFile(file);
        const std::string catalogue = ReadFile(kSource / "taxmodules/catalog" / (prefix + "FEDERAL.json"));
        for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it) {
            const std::string link = (*it)[1];
            SCOPED_TRACE(file.filename().string() + ": " + link);
            // The kind is recognised in lower case, but the values are cut from the link as
            // written, because the search for a form name in the catalogue respects case.
            const std::string lower = AsciiLower(link);
            if (lower.starts_with("learn more/")) {
                EXPECT_TRUE(HelpBooks::LoadDatPage(prefix, link, kFolder).has_value());
                ++kinds["learn more"];
            } else if (lower.starts_with("glossary:")) {
                const auto glossary = HelpBooks::LoadDatPage(prefix, "federal instructions/glossary.htm", kFolder);
                ASSERT_TRUE(glossary.has_value());
                EXPECT_TRUE(StrContainsNoCase(glossary->text, "NAME=\"" + link.substr(9) + "\""));
                ++kinds["glossary"];
            } else if (lower.starts_with("irspub:")) {
                // The name starts after the seven characters of "irspub:" and ends at the next dot
                // or colon: in "irspub:p17.pdf" the dot is at 10, so three characters, "p17",
                // remain. With neither, the rest of the link is taken.
                EXPECT_FALSE(link.substr(7, link.find_first_of(".:", 7) - 7).empty()) << "no publication named";
                ++kinds["irspub"];
            } else if (lower.starts_with("taxform:")) {
                // In "taxform:US1040,1" the comma is at 14, so 14 - 8 = 6 characters give
                // "US1040".
                const std::string form = link.substr(8, link.find(',') - 8);
                // The text must match the catalogue's layout exactly, with one blank after the
                // colon; a catalogue written without that blank would fail every form.
                EXPECT_TRUE(StrContains(catalogue, "\"name\": \"" + form + "\"")) << form << " is no form";
                // Without a comma, npos + 1 wraps to 0 and atoi reads the whole link, which starts
                // with a letter and gives 0. A link without a copy thus fails like one that names
                // copy 0.
                EXPECT_GT(std::atoi(link.substr(link.find(',') + 1).c_str()), 0) << "no copy named";
                ++kinds["taxform"];
            } else if (lower.starts_with("topic:")) {
                const std::string address = link.substr(6);
                // Only the first slash separates the book; a topic may hold more, as
                // "i1040/wages-w2" does.
                const std::size_t slash = address.find('/');
                ASSERT_NE(slash, std::string::npos);
                ExpectTopic(prefix, address.substr(0, slash), address.substr(slash + 1));
                ++kinds["topic"];
            }
        }
    };
    for (const std::string& prefix : kPrefixes) {
        const std::filesystem::path scripts = kSource / "taxmodules/scripts" / prefix.substr(0, prefix.size() - 1);
        for (const auto& entry : std::filesystem::directory_iterator(scripts))
            if (entry.path().extension() == ".ivs") walk(prefix, entry.path());
    }
    // These pages sit in one folder for all return types and are walked once, against the books
    // and the federal catalogue of the 1040.
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "taxmodules/pages"))
        if (entry.path().extension() == ".htm") walk("1040_", entry.path());
    // Looking up a kind that was not seen adds it with 0, so the check fails cleanly. Links by
    // topic are checked above but need not occur.
    for (const char* kind : {"learn more", "glossary", "irspub", "taxform"})
        EXPECT_GT(kinds[kind], 0) << "the pages carry no " << kind << " link";
}

}  // namespace
