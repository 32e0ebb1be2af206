// What the renderer window loads and how: pages of a topic data file, the
// program's mark-up filter and the bound form copy, web links named by
// REG, a page's scripts, Escape, copying the page's text and the footer of
// the open return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <fstream>
#include <map>

#include "html/renderer/CDebugScriptView.h"
#include "foundation/strings/StrHelpers.h"
#include "html/renderer/CHTMLWnd.h"
#include "html/renderer/topicfile/TopicFile.h"
#include "tests/support/QtApp.h"
#include "view/controls/DialogControls.h"
#include "view/controls/TipWindows.h"

using namespace Render;

namespace {

class RendererLoadingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void TearDown() override { SetRendererServices(nullptr); }

    // A topic file of the given pages (name, mark-up) in a folder of its own.
    std::string MakeTopicFile(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pages)
    {
        std::vector<std::string> files;
        for (const auto& [page, text] : pages) {
            files.push_back(dir.path().toStdString() + "/" + page);
            std::ofstream(files.back(), std::ios::binary) << text;
        }
        const std::string path = dir.path().toStdString() + "/" + name;
        std::string error;
        EXPECT_TRUE(TopicFile::Write(path, "Program Topics", files, error)) << error;
        return path;
    }

    QTemporaryDir dir;
};

std::string LongPage(const std::string& title)
{
    std::string text = "<TITLE>" + title + "</TITLE><A NAME=A>first</A><BR>";
    for (int i = 0; i < 80; ++i) text += "line " + std::to_string(i) + "<BR>";
    return text + "<A NAME=B>second</A><BR>";
}

}  // namespace

TEST_F(RendererLoadingTest, TopicPagesComeFromTheTopicFile)
{
    const std::string file = MakeTopicFile(
        "ProgramTopics.dat", {{"Topics.htm", "<TITLE>Topics</TITLE><A HREF=\"my%20page.HTM#b\">Mine</A>"},
                              {"My Page.htm", LongPage("Mine")}});
    EXPECT_EQ("FILE_MY PAGE", TopicFile::PageKey("some/folder/My Page.htm"));

    CHTMLWnd html;
    html.resize(300, 200);
    html.show();
    ASSERT_TRUE(html.LoadTopic(file, "Topics.htm"));
    EXPECT_EQ("Topics", html.DocumentTitle());
    EXPECT_EQ("Program Topics", html.BookTitle());
    EXPECT_EQ(0xFFF6EBu, html.Page().backgroundColor & 0xFFFFFF);

    // "%20" is a blank, the page name any case, the anchor scrolled to.
    ASSERT_TRUE(html.LoadTopic(file, "My%20Page.htm#B"));
    EXPECT_EQ("Mine", html.DocumentTitle());
    const int atB = html.verticalScrollBar()->value();
    EXPECT_GT(atB, 0);
    // The same page again only scrolls: nothing is parsed anew.
    const CSectionBase* first = html.Page().At(0);
    ASSERT_TRUE(html.LoadTopic(file, "my page.htm#a"));
    EXPECT_EQ(first, html.Page().At(0));
    EXPECT_LT(html.verticalScrollBar()->value(), atB);

    // A page the file does not hold, or a file that is not there: an empty
    // page and a failed load.
    EXPECT_FALSE(html.LoadTopic(file, "Missing.htm"));
    EXPECT_TRUE(html.Page().IsEmpty());
    EXPECT_FALSE(html.LoadTopic(dir.path().toStdString() + "/none.dat", "Topics.htm"));

    // Learn-more books are white.
    const std::string learnMore = MakeTopicFile("Learn More.dat", {{"Topics.htm", "x"}});
    ASSERT_TRUE(html.LoadTopic(learnMore, "Topics.htm"));
    EXPECT_EQ(0xFFFFFFu, html.Page().backgroundColor & 0xFFFFFF);
}

TEST_F(RendererLoadingTest, TopicWindowNavigatesItsFileAndClosesOnEscape)
{
    const std::string file = MakeTopicFile(
        "ProgramTopics.dat", {{"Topics.htm", "<TITLE>Topics</TITLE><A HREF=\"printing.HTM\">Printing</A>"},
                              {"Printing.htm", "<TITLE>Printing</TITLE>How to print"}});
    CHelpTopicWnd topics(nullptr, file, dir.path().toStdString());
    topics.show();
    ASSERT_TRUE(topics.ShowTopic("Topics.htm"));
    CHTMLWnd& html = topics.HtmlWindow();
    ASSERT_EQ(1u, html.LinkWindows().size());
    html.LinkWindows()[0]->setFocus();
    QTest::keyClick(html.LinkWindows()[0], Qt::Key_Return);
    EXPECT_EQ("printing.HTM", topics.CurrentPage());
    EXPECT_EQ("Printing", html.DocumentTitle());
    // A topic the file lacks: the contents, not an empty window.
    EXPECT_FALSE(topics.ShowTopic("../Topics.htm"));
    EXPECT_EQ("Topics.htm", topics.CurrentPage());
    EXPECT_EQ("Topics", html.DocumentTitle());
    ASSERT_TRUE(topics.ShowTopic("Printing.htm"));
    EXPECT_FALSE(topics.ShowTopic("Welcome Back.htm#start"));
    EXPECT_EQ("Topics.htm", topics.CurrentPage());

    ASSERT_TRUE(topics.ShowTopic("Topics.htm"));
    html.setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&html, Qt::Key_Escape);
    EXPECT_FALSE(topics.isVisible());
}

TEST_F(RendererLoadingTest, EscapeAsksTheOwnerOnlyInTheEscapeWindow)
{
    CHTMLWnd html;
    QSignalSpy spy(&html, &CHTMLWnd::commandRequested);
    QTest::keyClick(&html, Qt::Key_Escape);
    EXPECT_EQ(0, spy.count());
    html.SetControlId(CHTMLWnd::kEscapeWindowId);
    QTest::keyClick(&html, Qt::Key_Escape);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(CHTMLWnd::kEscapeCommand, spy[0][0].toInt());
}

namespace {

// Records what it was given and marks what it filtered.
class FakeFilter : public IPageFilter {
public:
    std::string Filter(const std::string& text, const PageFieldRef& binding, int option) override
    {
        lastBinding = binding;
        lastOption = option;
        std::string out = text;
        for (std::size_t at = out.find("<FIELD>"); at != std::string::npos; at = out.find("<FIELD>"))
            out.replace(at, 7, "Ann Lee");
        return out;
    }
    std::string HighlightPhrase(const std::string& text, const std::string& phrase) override
    {
        highlighted = phrase;
        return text;
    }
    void Reset() override { ++resets; }
    PageFieldRef lastBinding;
    int lastOption = -1;
    std::string highlighted;
    int resets = 0;
};

class FakeServices : public IRendererServices {
public:
    std::unique_ptr<IPageFilter> MakePageFilter() override { return std::make_unique<FakeFilter>(); }
    bool ReturnFacts(FooterFacts& facts) override
    {
        facts.name = name;
        facts.id = "12-3456789";
        facts.is1040 = is1040;
        return true;
    }
    std::string name = "Ann Lee";
    bool is1040 = true;
};

}  // namespace

TEST_F(RendererLoadingTest, EveryLoadPassesTheProgramFilterWithTheBoundCopy)
{
    FakeServices services;
    SetRendererServices(&services);
    auto filter = std::make_unique<FakeFilter>();
    FakeFilter& seen = *filter;
    CHTMLWnd html;
    html.resize(300, 200);
    html.SetPageFilter(std::move(filter));
    html.SetFieldRef(PageFieldRef{1, 203, 2, 0});
    ASSERT_TRUE(html.LoadText("Name: <FIELD>", 1));
    EXPECT_EQ(1, seen.lastOption);
    EXPECT_EQ(203, seen.lastBinding.formId);
    EXPECT_EQ(2, seen.lastBinding.copy);
    html.setFocus();
    QTest::keyClick(&html, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&html, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(std::string::npos, QApplication::clipboard()->text().toStdString().find("Name: Ann Lee"));
    EXPECT_TRUE(html.AllSelected());
    // A click ends the selection; copying then copies nothing.
    QApplication::clipboard()->clear();
    QTest::mouseClick(html.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(html.AllSelected());
    QTest::keyClick(&html, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // A record without a form id removes the binding.
    html.SetFieldRef(PageFieldRef{1, 0, 0, 0});
    ASSERT_TRUE(html.LoadText("x"));
    EXPECT_FALSE(seen.lastBinding.IsBound());
    EXPECT_GE(seen.resets, 2);

    // Topics mark the phrase asked for.
    const std::string file = MakeTopicFile("ProgramTopics.dat", {{"Topics.htm", "tax"}});
    ASSERT_TRUE(html.LoadTopic(file, "Topics.htm", "tax"));
    EXPECT_EQ("tax", seen.highlighted);

    // A window made after the services were installed takes their filter.
    CHTMLWnd other;
    other.resize(300, 200);
    ASSERT_TRUE(other.LoadText("<FIELD>"));
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(std::string::npos, QApplication::clipboard()->text().toStdString().find("Ann Lee"));
}

TEST_F(RendererLoadingTest, FootersNameTheOpenReturnsTaxpayer)
{
    FakeServices services;
    SetRendererServices(&services);
    CHTMLWnd html;
    html.resize(300, 200);
    ASSERT_TRUE(html.LoadText("<TITLE>Report</TITLE>x"));
    html.SetPrintDate(false);
    struct Case {
        int mode;
        bool is1040;
        const char* footer;
    };
    const Case cases[] = {
        {0, true, ""},
        {1, true, "Report"},
        {2, true, "Ann Lee"},
        {3, true, "Report - Ann Lee"},
        {3, false, "Report - Ann Lee (EIN: 12-3456789)"},
    };
    for (const Case& c : cases) {
        services.is1040 = c.is1040;
        html.SetFooterMode(c.mode);
        EXPECT_EQ(c.footer, html.PrintFooter()) << c.mode;
    }
    // Without the program's services (no return) the name is empty.
    SetRendererServices(nullptr);
    html.SetFooterMode(3);
    EXPECT_EQ("Report - ", html.PrintFooter());
}

TEST_F(RendererLoadingTest, RegLinksAndScripts)
{
    CHTMLWnd html;
    html.resize(300, 200);
    // A known web link name gives its redirect address; an unknown one
    // leaves the HREF, and REG links have no target frame.
    ASSERT_TRUE(html.LoadText("<A HREF=\"x.htm\" REG=CustServ TARGET=_blank>a</A> "
                              "<A HREF=\"y.htm\" REG=NoSuchLink>b</A>"));
    ASSERT_EQ(2u, html.LinkWindows().size());
    EXPECT_NE(std::string::npos, html.LinkWindows()[0]->Url().find("tax_redirect.asp?link=201626"));
    EXPECT_EQ("y.htm", html.LinkWindows()[1]->Url());

    // Without a handler a script is skipped; with one it is handed over raw
    // (comments kept, CR LF line ends) and the page goes on after it.
    const std::string page = "<SCRIPT LANGUAGE=JavaScript>var a<!-- b -->;\nc()</SCRIPT>after";
    ASSERT_TRUE(html.LoadText(page));
    html.setFocus();
    QTest::keyClick(&html, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&html, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ("after", QApplication::clipboard()->text().trimmed().toStdString());
    std::vector<std::pair<std::string, std::string>> scripts;
    html.SetScriptHandler([&](const std::string& language, const std::string& text) {
        scripts.emplace_back(language, text);
    });
    ASSERT_TRUE(html.LoadText(page + "<SCRIPT>unclosed"));
    ASSERT_EQ(2u, scripts.size());
    EXPECT_EQ("JavaScript", scripts[0].first);
    EXPECT_EQ("var a<!-- b -->;\r\nc()", scripts[0].second);
    EXPECT_EQ("", scripts[1].first);
    // An unclosed script runs to the end of the input.
    EXPECT_EQ("unclosed</BODY></HTML>", scripts[1].second);
}

namespace {

// Fields by name; an entry of digits only is refused, others are stored
// upper-cased (the module's formatting).
class FieldServices : public FakeServices {
public:
    bool ReadField(const PageFieldRef&, const PageField& field, std::string& text) override
    {
        auto it = values.find(field.form + "/" + std::to_string(field.copy) + "/" + field.field + "/" +
                              std::to_string(field.row));
        if (it == values.end()) return false;
        text = it->second;
        return true;
    }
    bool StoreField(const PageFieldRef&, const PageField& field, const std::string& text,
                    std::string& message) override
    {
        ++stores;
        if (text.find_first_not_of("0123456789") == std::string::npos) {
            message = "Please enter a name.";
            return false;
        }
        values[field.form + "/" + std::to_string(field.copy) + "/" + field.field + "/" + std::to_string(field.row)] =
            AsciiUpper(text);
        return true;
    }
    std::map<std::string, std::string> values{{"USWTPINFO/2/TaxpayerFName/1", "Ann"}};
    int stores = 0;
};

}  // namespace

TEST_F(RendererLoadingTest, TextAreasShowAndStoreTheirFields)
{
    FieldServices services;
    SetRendererServices(&services);
    QWidget window;
    auto* html = new CHTMLWnd(&window);
    auto* after = new QPushButton("after", &window);
    html->setGeometry(0, 0, 400, 200);
    after->setGeometry(0, 210, 80, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(html->LoadText("<TEXTAREA FORM=USWTPINFO COPY=2 FIELD=\"TaxpayerFName\" INDEX=1>typed</TEXTAREA>"
                               "<TEXTAREA FIELD=NoSuchField>kept</TEXTAREA><TEXTAREA>plain</TEXTAREA>"));
    ASSERT_EQ(3u, html->Edits().size());
    CHTMLEdit* bound = html->Edits()[0];
    EXPECT_EQ("Ann", bound->toPlainText().toStdString());
    // A field the return does not have: a plain text area.
    EXPECT_EQ("kept", html->Edits()[1]->toPlainText().toStdString());
    EXPECT_FALSE(html->Edits()[1]->Field().IsBound());

    // Leaving the text area stores the entry; the field's value as the
    // module keeps it is shown.
    bound->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bound, Qt::Key_End);
    QTest::keyClicks(bound, " Lee");
    QTest::keyClick(bound, Qt::Key_Tab);
    EXPECT_EQ(1, services.stores);
    EXPECT_EQ("ANN LEE", services.values["USWTPINFO/2/TaxpayerFName/1"]);
    EXPECT_EQ("ANN LEE", bound->toPlainText().toStdString());

    // Leaving it unchanged stores nothing; a refused entry leaves the field
    // as it was and shows its value again.
    bound->setFocus(Qt::TabFocusReason);
    EXPECT_EQ("ANN LEE", bound->shown);
    QTest::keyClick(bound, Qt::Key_Tab);
    EXPECT_EQ(1, services.stores) << bound->toPlainText().toStdString() << "|" << bound->shown;
    bound->setFocus(Qt::TabFocusReason);
    bound->selectAll();
    QTest::keyClicks(bound, "123");
    QTest::keyClick(bound, Qt::Key_Tab);
    EXPECT_EQ(2, services.stores);
    EXPECT_EQ("ANN LEE", services.values["USWTPINFO/2/TaxpayerFName/1"]);
    EXPECT_EQ("ANN LEE", bound->toPlainText().toStdString());
    SetRendererServices(nullptr);
}

// Why an entry was refused stays with its text area: the window's tip shows
// it under the area at once and whenever the pointer comes over the area
// again, until an entry is stored.
TEST_F(RendererLoadingTest, ARefusedTextAreaSaysWhyInTheTipUnderIt)
{
    FieldServices services;
    SetRendererServices(&services);
    QWidget window;
    auto* html = new CHTMLWnd(&window);
    html->setGeometry(0, 0, 400, 300);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(html->LoadText("<TEXTAREA FORM=USWTPINFO COPY=2 FIELD=\"TaxpayerFName\" INDEX=1>x</TEXTAREA>"
                               "<BR><BR><TEXTAREA>plain</TEXTAREA>"));
    ASSERT_EQ(2u, html->Edits().size());
    CHTMLEdit* bound = html->Edits()[0];
    CHTMLEdit* plain = html->Edits()[1];
    CTipWnd* tip = html->TipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip, Controls::FindControl(html->viewport(), CHTMLWnd::kTipWindowId));
    EXPECT_FALSE(tip->isVisible()) << "made hidden";

    bound->setFocus(Qt::TabFocusReason);
    bound->selectAll();
    QTest::keyClicks(bound, "123");
    QTest::keyClick(bound, Qt::Key_Tab);
    ASSERT_EQ(1, services.stores);
    const auto expectTipUnder = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(tip->isVisible());
        EXPECT_EQ("Please enter a name.", tip->GetTipText());
        EXPECT_EQ(bound->geometry().bottom() + 1, tip->y());
        EXPECT_EQ(bound->x(), tip->x());
        EXPECT_GE(tip->width(), QFontMetrics(tip->font()).horizontalAdvance("Please enter a name."));
    };
    expectTipUnder("refused");

    // The pointer over the plain area, then over the refused one, then away.
    QTest::mouseMove(plain, plain->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }));
    QTest::mouseMove(bound, bound->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }));
    expectTipUnder("pointer back over the area");
    QTest::mouseMove(html->viewport(), QPoint(390, 290));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }));

    // A stored entry drops the reason: the pointer over the area shows nothing.
    bound->setFocus(Qt::TabFocusReason);
    bound->selectAll();
    QTest::keyClicks(bound, "Bo");
    QTest::keyClick(bound, Qt::Key_Tab);
    ASSERT_EQ(2, services.stores);
    EXPECT_EQ("BO", services.values["USWTPINFO/2/TaxpayerFName/1"]);
    QTest::mouseMove(bound, bound->rect().center());
    QTest::mouseMove(bound, bound->rect().center() + QPoint(1, 1));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(bound->hint.empty());
    SetRendererServices(nullptr);
}
