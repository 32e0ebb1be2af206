// The HTML dialogs on the offscreen platform with real pages: page files and
// res: resources in a page, the frame's buttons and sizes, the image viewer,
// pseudo-links through the click route and through navigation requests, and
// a browser dialog opened from a page's call.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWebEnginePage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "html/browser/BrowserDlgServices.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBasicBrowserDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/CTaxIVBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/ModuleResources.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/PageResources.h"
#include "html/browser/ResourceReferences.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/UrlBuilder.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDIBButton.h"

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

namespace {

// Stands in for the desktop: records every address the program or the web
// engine hands it.
class DesktopRecorder : public QObject {
    Q_OBJECT

public:
    // Qt finds the handler slot by the name given here as text, so OpenUrl has to stay a slot
    // under that exact name; renaming it would still compile and the recorder would stay empty.
    explicit DesktopRecorder(const QString& scheme) : scheme_(scheme)
    {
        QDesktopServices::setUrlHandler(scheme_, this, "OpenUrl");
    }
    // URL handlers are registered for the whole process, so the scheme is given back here and
    // later tests find it unhandled again.
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(scheme_); }
    std::vector<std::string> opened;

public slots:
    void OpenUrl(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

private:
    QString scheme_;
};

// Addresses on this machine only: the FAQ and guide pages are page files.
class LocalServices : public Html::DefaultBrowserDlgServices {
public:
    // Service 1 is answered with the local guide page and carries the requested page as its query,
    // so asking for "education" gives guide.htm?education. Other services go to the default
    // implementation unchanged.
    std::string BuildWebUrl(int service, const std::string& page, bool openInBrowser, bool secure) override
    {
        if (service == 1)
            return "quorin://app/guide.htm?" + page;
        return DefaultBrowserDlgServices::BuildWebUrl(service, page, openInBrowser, secure);
    }
    // Records the id and the extra query joined without a separator, then returns the same page
    // whatever was asked. Tests therefore check the question through asked and the navigation
    // through the FAQ page's title.
    std::string BuildFaqUrl(const std::string& id, const std::string& extraQuery) override
    {
        asked.push_back(id + extraQuery);
        return "quorin://app/faq.htm";
    }
    // Only records the request, as "script/question", so a test can tell where the dialog divided
    // the link's text.
    void GotoInterviewQuestion(const std::string& script, const std::string& question) override
    {
        interview.push_back(script + "/" + question);
    }
    std::vector<std::string> asked;
    std::vector<std::string> interview;
};

// Fixture that puts LocalServices in place of the program's address services for one test and
// writes the two page files those services point to. The services object is a member, so it
// outlives each dialog that a test body holds as a local.
class BrowserDialogs : public ::testing::Test {
protected:
    // Widgets and web pages need the application object first, so it is made once before the first
    // test of the suite.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        // The setter hands back the services it replaces; TearDown needs that pointer to undo the
        // change before services_ is destroyed.
        previousServices_ = Html::SetBrowserDlgServices(&services_);
        faq_.Append("<html><head><title>FAQ page</title></head><body>answers</body></html>");
        // The file name has to match the one BuildFaqUrl returns, and the title inside is what
        // WaitForPage looks for.
        ASSERT_TRUE(faq_.WriteToTempFile("faq.htm"));
        guide_.Append("<html><head><title>Guide page</title></head><body>guide</body></html>");
        ASSERT_TRUE(guide_.WriteToTempFile("guide.htm"));
    }
    void TearDown() override
    {
        Html::SetBrowserDlgServices(previousServices_);
    }

    // The dialog's page has loaded and its images have arrived.
    static void WaitForPage(CTaxBrowserDlg& dialog, const std::string& title)
    {
        // An ASSERT in a helper leaves only the helper. When the page does not load, the failure
        // is recorded and the calling test still runs on with its next line.
        ASSERT_TRUE(WaitFor([&] {
            CTaxBrowser* browser = dialog.GetBrowser();
            // The title is compared first, so the script runs only once the expected page is there
            // and not on the one before it. An image that failed to load also counts as complete,
            // so a page with a missing picture does not hold the wait up until it times out.
            return browser->Page() && browser->Page()->title().toStdString() == title &&
                   RunScript(*browser, "document.readyState === 'complete' && "
                                       "Array.prototype.every.call(document.images, function (i) { return i.complete; })",
                             5000)
                       .toBool();
        })) << "the page \"" << title << "\" did not load";
    }
    static QVariant Script(CTaxBrowserDlg& dialog, const char* script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromUtf8(script));
    }

    LocalServices services_;
    Html::IBrowserDlgServices* previousServices_ = nullptr;
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
    Html::HtmlPageFile faq_;
    Html::HtmlPageFile guide_;
};

TEST_F(BrowserDialogs, APageReachesItsPageFilesAndTheProgramsAndModulesResources)
{
    // The module folder is fixed when the test is built; a build without the modules skips the
    // test instead of failing it.
    const std::string modules = std::string(QUORIN_MODULE_DIR) + "/";
    if (!std::filesystem::exists(modules + "1040_FEDRULE.so"))
        GTEST_SKIP() << "the stand-in modules are not built in " << modules;
    CTaxModuleManager host;
    // The module has to be loaded before its resources can be asked for, and it has to stay loaded
    // while the page still fetches them.
    ASSERT_EQ(host.LoadFederal(1, modules.c_str()), 1);
    Html::ModuleResources moduleResources(host);
    Html::IResourceModules* previous = Html::SetResourceModules(&moduleResources);

    Html::HtmlPageFile style;
    // An unusual colour, which no default style would give, so finding it on the paragraph proves
    // that the linked style sheet was fetched and applied.
    style.Append("#marked { color: rgb(1, 2, 3); }");
    ASSERT_TRUE(style.WriteToTempFile("dialog-style.css"));

    CTaxBrowserDlg dialog;
    // The page as a designer wrote it: relative images, resolved before showing.
    Html::HtmlPageFile page;
    // Each reference takes a different route: the style sheet is a page file, the logo a relative
    // image, the seal a resource of the loaded module, and the last image names a resource that
    // does not exist.
    page.Append("<html><head><title>Resources</title><link rel=\"stylesheet\" href=\"dialog-style.css\"></head>"
                "<body><p id=\"marked\">x</p><img id=\"logo\" src=\"images/quorin-logo.png\">"
                "<img id=\"seal\" src=\"res://1040_FEDRULE.SO/PNG/IDP_MODULE-SEAL\">"
                "<img id=\"missing\" src=\"res://QUORIN/PNG/IDP_NOT-THERE\"></body></html>");
    // Rewrites the relative image into a resource address: images/quorin-logo.png becomes the PNG
    // resource IDP_QUORIN-LOGO, with the name in capitals. It must run before GetText, whose
    // result is what the dialog shows.
    page.PrepareTemplate();
    EXPECT_NE(page.GetText().find("res://QUORIN/PNG/IDP_QUORIN-LOGO"), std::string::npos);
    dialog.m_strHtml = page.GetText();
    ASSERT_TRUE(dialog.Create());
    WaitForPage(dialog, "Resources");

    EXPECT_EQ(Script(dialog, "getComputedStyle(document.getElementById('marked')).color").toString().toStdString(),
              "rgb(1, 2, 3)");
    // The natural width comes from the decoded picture, so 24 and 16 show that the right bytes
    // arrived for each image. A picture that could not be loaded reports 0.
    EXPECT_EQ(Script(dialog, "document.getElementById('logo').naturalWidth").toInt(), 24);
    EXPECT_EQ(Script(dialog, "document.getElementById('seal').naturalWidth").toInt(), 16);
    EXPECT_EQ(Script(dialog, "document.getElementById('missing').naturalWidth").toInt(), 0);
    dialog.EndDialog(0);
    // The lookup goes through moduleResources, which refers to the host, so it is taken out of use
    // before the host unloads its modules.
    Html::SetResourceModules(previous);
    host.UnloadAll();
}

TEST_F(BrowserDialogs, TheFramePlacesItsButtonsAndBrowser)
{
    CTaxBrowserDlg framed;
    // The height comes first: 500 and 700 give a window 700 wide and 500 high, as the size checks
    // below confirm.
    framed.SetMinTrackSize(500, 700);
    framed.m_strHtml = "<html><head><title>Framed</title></head><body>x</body></html>";
    ASSERT_TRUE(framed.Create());
    EXPECT_EQ(framed.size(), QSize(700, 500));
    EXPECT_EQ(framed.minimumSize(), QSize(700, 500));
    EXPECT_EQ(framed.windowTitle().toStdString(), "Quorin 2016");
    ASSERT_NE(framed.PrintButton(), nullptr);
    ASSERT_NE(framed.CloseButton(), nullptr);
    const QRect print = framed.PrintButton()->geometry();
    const QRect close = framed.CloseButton()->geometry();
    // The two buttons with a gap of 10 are centred, then moved apart by 50 on each side. If both
    // were 80 wide, Print would start at 350 - 85 - 50 = 215 and Close at 215 + 80 + 10 + 100 =
    // 405, which leaves the pair centred on 350.
    EXPECT_EQ(print.left(), 700 / 2 - (print.width() + close.width() + 10) / 2 - 50);
    EXPECT_EQ(close.left(), print.left() + print.width() + 10 + 100);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge, which
    // lies 5 above the bottom of the window at 495.
    EXPECT_EQ(print.bottom() + 1, 500 - 5);
    // The browser keeps 10 free on the left and right and 15 at the top. Its height is 500 - 45 -
    // 15 = 440, so it ends at 455 and leaves the lowest 45 for the buttons.
    EXPECT_EQ(framed.GetBrowserWnd()->geometry(), QRect(10, 15, 700 - 20, 500 - 45 - 15));
    EXPECT_FALSE(framed.ZoomInButton()->isVisible());
    EXPECT_FALSE(framed.DontShowAgainBox()->isVisible());
    framed.EndDialog(0);

    CTaxBrowserDlg bare;
    // Without margins the dialog makes no buttons at all, so the getters return null, and the
    // browser fills the whole client area.
    bare.m_bMargins = false;
    bare.m_bShowDontShowAgain = 1;
    bare.m_strTitle = "Bare";
    bare.m_strHtml = "<html><body>x</body></html>";
    ASSERT_TRUE(bare.Create());
    EXPECT_EQ(bare.PrintButton(), nullptr);
    EXPECT_EQ(bare.CloseButton(), nullptr);
    EXPECT_EQ(bare.GetBrowserWnd()->geometry(), bare.rect());
    EXPECT_EQ(bare.minimumSize(), QSize(500, 500)) << "without a given size it can shrink to 500 x 500";
    EXPECT_TRUE(bare.DontShowAgainBox()->isVisible());
    // The box is ticked before the cancel, because the choice is read from m_nDontShowAgain after
    // the dialog has ended. Cancelling must not lose it.
    bare.DontShowAgainBox()->setChecked(true);
    bare.OnCancel();
    EXPECT_EQ(bare.m_nDontShowAgain, 1);
    EXPECT_EQ(bare.Result(), platform::IDCANCEL);
}

TEST_F(BrowserDialogs, TheImageViewerShowsAFileAndZooms)
{
    // The process id keeps test programs that run at the same time out of each other's folder. The
    // file name has spaces, so the viewer must cope with them in a path.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("viewer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Scan of W-2.png").string();
    {
        const auto logo = Html::FindProgramResource("PNG", "IDP_QUORIN-LOGO");
        ASSERT_TRUE(logo.has_value());
        // The stream is a temporary that is closed at the end of this statement, so the whole
        // picture is on disk before the viewer opens it.
        std::ofstream(path, std::ios::binary) << *logo;
    }
    CTaxBrowserDlg viewer;
    // In this mode the dialog is given a file path instead of m_strHtml, and the page it builds
    // carries the bare file name as its title, which the wait below relies on.
    viewer.m_bImageManager = 1;
    viewer.m_strDocumentPath = path;
    ASSERT_TRUE(viewer.Create());
    WaitForPage(viewer, "Scan of W-2.png");
    EXPECT_EQ(viewer.windowTitle().toStdString(), "Image Manager");
    EXPECT_EQ(viewer.PrintButton(), nullptr) << "no Print button in the image manager";
    EXPECT_TRUE(viewer.ZoomInButton()->isVisible());
    EXPECT_TRUE(viewer.ZoomInEnabled());
    EXPECT_FALSE(viewer.ImageFitted()) << "a small image shows at its natural size";
    EXPECT_EQ(Script(viewer, "document.images[0].naturalWidth").toInt(), 24);

    // Sends the command that belongs to the zoom button straight to the dialog. Zooming in
    // switches from natural size to fitted, and the command is then disabled because there is no
    // further step.
    viewer.SendMessage(platform::ui::WM_COMMAND, CTaxBrowserDlg::kZoomInCommand);
    EXPECT_TRUE(viewer.ImageFitted());
    EXPECT_FALSE(viewer.ZoomInEnabled());
    // A fitted image is 41 narrower than the browser window; in a browser 680 wide it would be
    // 639.
    const int fitted = viewer.GetBrowserWnd()->width() - 41;
    // The page is laid out again some time after the command, so the width is polled. The script
    // gives 0 while the document has no image, rather than failing on a missing element.
    EXPECT_TRUE(WaitFor([&] { return Script(viewer, "document.images.length ? document.images[0].width : 0").toInt() == fitted; },
                        10000))
        << "the image was not stretched to " << fitted;
    viewer.EndDialog(0);
    std::filesystem::remove_all(folder);
}

// Escape cancels every kind of HTML dialog as Cancel does, even with the
// keyboard in a field of its page, which takes every key it is given.
TEST_F(BrowserDialogs, EscapeCancelsEveryKindOfDialog)
{
    // The page's key handler claims each key by preventing its default action. A dialog that
    // waited for the page to leave Escape unused would therefore never close.
    const std::string page =
        "<html><head><title>Keys</title></head><body><input id=\"field\">"
        "<script>document.addEventListener('keydown', function (e) { e.preventDefault(); });</script>"
        "</body></html>";
    struct Kind {
        const char* name;
        // A factory and not a ready dialog, so that each kind is created only when its turn comes
        // and no two of them compete for the active window.
        std::function<CTaxBrowserDlg*()> make;
        bool margins;  // off: no buttons either
    };
    const Kind kinds[] = {
        {"framed", [] { return new CTaxBrowserDlg; }, true},
        {"without margins or buttons", [] { return new CTaxBrowserDlg; }, false},
        {"interview page", [] { return new CTaxIVBrowserDlg; }, true},
        {"basic", [] { return new CTaxBasicBrowserDlg; }, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The pointer turns null if the dialog deletes itself when it ends. The delete at the end
        // of the round is then a delete of null, which does nothing.
        QPointer<CTaxBrowserDlg> dialog(kind.make());
        dialog->m_bMargins = kind.margins;
        dialog->m_strHtml = page;
        ASSERT_TRUE(dialog->Create());
        // No dialog result used here is -1, so it can stand for "not finished yet" in the wait
        // below.
        int finished = -1;
        QObject::connect(dialog.data(), &QDialog::finished, [&](int result) { finished = result; });
        dialog->activateWindow();
        // Keyboard focus goes to the active window only, so the field could not get the keys
        // before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data()));
        WaitForPage(*dialog, "Keys");
        Script(*dialog, "document.getElementById('field').focus()");
        // The web view hands its input to an inner widget, its focus proxy. The key press has to
        // be sent to that widget to take the way a real one takes.
        QWidget* keys = dialog->GetBrowser()->View()->focusProxy();
        ASSERT_NE(keys, nullptr);
        keys->setFocus();
        // Focus reaches the page with a delay. The wait makes sure that the field holds the
        // keyboard before Escape is pressed, which is the case under test.
        ASSERT_TRUE(WaitFor([&] { return Script(*dialog, "document.activeElement.id").toString() == "field"; }));
        QTest::keyClick(keys, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return finished != -1; }, 3000)) << "Escape left the dialog open";
        EXPECT_EQ(finished, platform::IDCANCEL);
        delete dialog.data();
    }

    // The answer center goes away on Escape as on its Close button.
    QPointer<CHelpCenterDlg> center(CHelpCenterDlg::Open(nullptr));
    // Open returns the dialog without an owner to delete it in this test; closing has to do that.
    ASSERT_FALSE(center.isNull());
    WaitForPage(*center, "Answer Center");
    center->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(center.data()));
    QWidget* keys = center->GetBrowser()->View()->focusProxy();
    ASSERT_NE(keys, nullptr);
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_Escape);
    // The answer center deletes itself when it closes, so a null pointer is the sign that it has
    // gone. Current must be cleared as well, or the next Open could hand out a deleted dialog.
    EXPECT_TRUE(WaitFor([&] { return center.isNull(); }, 3000)) << "Escape left the answer center open";
    EXPECT_EQ(CHelpCenterDlg::Current(), nullptr);
}

// One link for each kind of address, shared by the tests of the plain and the basic dialog.
// onClose changes the title, which makes it visible whether the page's own script ran.
const char* const kLinksPage =
    "<html><head><title>Links</title></head><body>"
    "<a id=\"close\" href=\"javascript:onClose();\">Close</a>"
    "<a id=\"nothing\" href=\"javascript:return false;\">Nothing</a>"
    "<a id=\"launch\" href=\"launchbrowser:https://www.quorin.example/news\">News</a>"
    "<a id=\"web\" href=\"https://www.quorin.example/other\">Other</a>"
    "<a id=\"program\" href=\"file:///usr/bin/xterm\">Program</a>"
    "<script>function onClose() { document.title = 'closed by script'; }</script>"
    "</body></html>";

// Goes through the script links from the harmless to the closing one, since the last click ends
// the dialog. A Result of -1 means that the dialog is still open.
TEST_F(BrowserDialogs, ScriptLinksAreDecidedByTheDialogBeforeTheyRun)
{
    CTaxBrowserDlg dialog;
    dialog.m_strHtml = kLinksPage;
    ASSERT_TRUE(dialog.Create());
    WaitForPage(dialog, "Links");

    // Cancelled: the script link does not run, the dialog stays.
    Script(dialog, "document.getElementById('nothing').click()");
    EXPECT_EQ(dialog.Result(), -1);

    {
        TestSupport::PromptScript prompts;
        // The expected open lives in this inner block, so it covers the one click and neither the
        // link before nor the one after it.
        prompts.ExpectOpen("https://www.quorin.example/news");
        Script(dialog, "document.getElementById('launch').click()");
    }
    EXPECT_EQ(dialog.Result(), -1);

    // javascript:onClose(); ends the dialog with 0 and lets the page's script run.
    Script(dialog, "document.getElementById('close').click()");
    // The result is set by the time the click's script has returned and is checked directly. The
    // page's own function may run later, so the title is polled.
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_TRUE(WaitFor([&] { return Script(dialog, "document.title").toString() == "closed by script"; }, 5000));
}

// With the program's address service, which opens a service-4 address in
// the user's browser as it builds it, a launchbrowser: link reaches the
// desktop once: the opener records every open.
TEST_F(BrowserDialogs, ALaunchBrowserLinkOpensTheUsersBrowserOnce)
{
    // Hands all arguments on to UrlBuilder and so replaces the local addresses of the base class.
    // The builder opens the browser itself when openInBrowser asks for it, and a caller that
    // opened the returned address too would make it two.
    class OpeningServices : public LocalServices {
    public:
        std::string BuildWebUrl(int service, const std::string& page, bool openInBrowser, bool secure) override
        {
            return UrlBuilder(service, page, openInBrowser, secure).url;
        }
    } opening;
    // This object is a local of the test, so it must be replaced by the fixture's services before
    // the test body ends. Otherwise the setting would point to a destroyed object until TearDown.
    Html::SetBrowserDlgServices(&opening);
    CTaxBrowserDlg dialog;
    dialog.m_strHtml = "<html><head><title>Guide link</title></head><body>"
                       "<a id=\"launch\" href=\"launchbrowser:https://www.quorin.example/professional/resources/setupguide?yr=2016\">Guide</a>"
                       "</body></html>";
    ASSERT_TRUE(dialog.Create());
    WaitForPage(dialog, "Guide link");
    TestSupport::PromptScript prompts;
    // Only the path and query are named here, so the expectation does not depend on how UrlBuilder
    // writes the front of the address.
    prompts.ExpectOpen("professional/resources/setupguide?yr=2016");
    Script(dialog, "document.getElementById('launch').click()");
    EXPECT_TRUE(WaitFor([&] { return prompts.Pending() == 0; }, 5000));
    // A second open could come late, after the expected one. Twenty turns of the event loop, each
    // at most 20 ms, give it up to 400 ms to show itself before the count.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::size_t opens = 0;
    // The script records other prompts in the same list, so only those of kind Open are added up.
    for (const TestSupport::RecordedPrompt& prompt : prompts.Prompts())
        opens += prompt.kind == TestSupport::RecordedPrompt::Kind::Open ? 1 : 0;
    EXPECT_EQ(opens, 1u);
    EXPECT_EQ(dialog.Result(), -1) << "the dialog stays";
    Html::SetBrowserDlgServices(&services_);
}

TEST_F(BrowserDialogs, ABasicDialogSendsWebLinksOutAndNeverRunsAProgram)
{
    CTaxBasicBrowserDlg dialog;
    dialog.m_strHtml = kLinksPage;
    ASSERT_TRUE(dialog.Create());
    WaitForPage(dialog, "Links");

    {
        // An ordinary link reaches the dialog as a navigation request.
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("https://www.quorin.example/other");
        Script(dialog, "document.getElementById('web').click()");
        // The request comes from the web engine after the click has returned, so the recorded
        // prompt has to be waited for.
        ASSERT_TRUE(WaitFor([&] { return prompts.Prompts().size() == 1; }, 5000));
    }
    // A local program is refused (the strict prompt handler fails on any open).
    Script(dialog, "document.getElementById('program').click()");
    // The same program again, but now named behind launchbrowser: and asked for by a script, so
    // neither the prefix nor the missing click may let it through.
    Script(dialog, "window.location.href = 'launchbrowser:/usr/bin/xterm'");
    // Something that must not happen cannot be waited for, so the event loop runs for a while and
    // gives a wrong open or navigation time to appear.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dialog.GetBrowser()->Page()->title().toStdString(), "Links") << "the dialog keeps its page";
}

TEST_F(BrowserDialogs, ALinkOfAnUnknownSchemeNeverReachesTheDesktop)
{
    // Made before the dialog and so destroyed after it; the scheme stays under watch for as long
    // as the dialog can send anything.
    DesktopRecorder desktop(QStringLiteral("quorintest"));
    CTaxBrowserDlg dialog;  // lets addresses it does not know proceed
    dialog.m_strHtml =
        "<html><head><title>Unknown</title></head><body style=\"margin:0\">"
        "<a id=\"run\" href=\"quorintest:run-something\" style=\"display:block;width:200px;height:40px\">Run</a>"
        "</body></html>";
    ASSERT_TRUE(dialog.Create());
    WaitForPage(dialog, "Unknown");
    // The widget that receives the mouse may appear later than the page, and the click needs it.
    ASSERT_TRUE(WaitFor([&] { return dialog.GetBrowser()->View()->focusProxy() != nullptr; }));

    // The user clicks the link, and the page's script goes there too.
    QTest::mouseClick(dialog.GetBrowser()->View()->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    Script(dialog, "window.location.href = 'quorintest:from-script'");
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The message is built only when the check fails, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front();
    EXPECT_EQ(dialog.GetBrowser()->Page()->title().toStdString(), "Unknown");
}

TEST_F(BrowserDialogs, TheAnswerCenterAnswersItsLinksBothWays)
{
    // The second Open must return the same pointer, since the dialog already open is found and
    // reused.
    CHelpCenterDlg* center = CHelpCenterDlg::Open(nullptr);
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(CHelpCenterDlg::Open(nullptr), center) << "one answer center at a time";
    WaitForPage(*center, "Answer Center");
    EXPECT_EQ(Script(*center, "document.getElementById('logo').naturalWidth").toInt(), 24);
    EXPECT_EQ(Script(*center, "document.body.innerHTML.indexOf('<%')").toInt(), -1) << "server markers removed";

    // A question through the click route, another through a navigation of the page's script.
    Script(*center, "document.getElementById('faqRefund').click()");
    WaitForPage(*center, "FAQ page");
    ASSERT_EQ(services_.asked.size(), 1u);
    EXPECT_EQ(services_.asked[0], "when-will-i-get-my-refund");

    // Putting another page in between also matters for the waits: with the FAQ page still shown,
    // the next wait for its title would succeed at once without any navigation.
    center->GetBrowser()->LoadHTML(
        "<html><head><title>Asking</title></head><body>"
        "<a id=\"nav\" href=\"javascript:OnNavClick('nav_script=IV_USInterview_Step1&amp;x=1')\">Step 1</a>"
        "<a id=\"guide\" href=\"javascript:showGuide('education')\">Guide</a>"
        "<script>function onGuideClosed(result) { document.title = 'guide closed ' + result; }</script>"
        "</body></html>");
    WaitForPage(*center, "Asking");
    // The id is passed on as it stands in the address, with %20 still encoded, because it becomes
    // part of another address.
    Script(*center, "window.location.href = 'question:who%20pays'");
    WaitForPage(*center, "FAQ page");
    ASSERT_EQ(services_.asked.size(), 2u);
    EXPECT_EQ(services_.asked[1], "who%20pays");

    // The guide is asked for inside the page's call: it opens once the call
    // has returned, and its result reaches the page.
    center->GetBrowser()->LoadHTML(
        "<html><head><title>Asking again</title></head><body>"
        "<a id=\"nav\" href=\"javascript:OnNavClick('nav_script=IV_USInterview_Step1&amp;x=1')\">Step 1</a>"
        "<a id=\"guide\" href=\"javascript:showGuide('education')\">Guide</a>"
        "<script>function onGuideClosed(result) { document.title = 'guide closed ' + result; }</script>"
        "</body></html>");
    // The title differs from that of the earlier page with the same links, so this wait cannot be
    // met by the old one.
    WaitForPage(*center, "Asking again");
    {
        // The guide runs as a modal dialog, so its answer has to be arranged before the click;
        // otherwise nothing would close it.
        TestSupport::DialogScript dialogs;
        dialogs.Expect("GuideDialog", platform::IDCANCEL);
        Script(*center, "document.getElementById('guide').click()");
        // LastGuideResult stays at -1 until a guide has ended. The click itself returns earlier,
        // hence the wait.
        ASSERT_TRUE(WaitFor([&] { return center->LastGuideResult() != -1; }, 10000)) << "the guide never opened";
    }
    EXPECT_EQ(center->LastGuideResult(), platform::IDCANCEL);
    // IDCANCEL has the value 2, which the dialog passes to the page's onGuideClosed function,
    // giving the title "guide closed 2".
    EXPECT_TRUE(WaitFor([&] { return Script(*center, "document.title").toString() == "guide closed 2"; }, 5000));

    // An interview link goes to the question and closes the answer center.
    QPointer<CHelpCenterDlg> watched(center);
    // From here on center may be deleted at any turn of the event loop, so only the guarded
    // pointer is used to look at it.
    Script(*center, "document.getElementById('nav').click()");
    ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }, 10000)) << "the answer center stayed";
    ASSERT_EQ(services_.interview.size(), 1u);
    // IV_USInterview_Step1 is divided into the script IV_USInterview and the question Step1, so
    // the first underscore is not the divider. The further parameter x=1 appears in neither part.
    EXPECT_EQ(services_.interview[0], "IV_USInterview/Step1");
    EXPECT_EQ(CHelpCenterDlg::Current(), nullptr);
}

}  // namespace

#include "BrowserDialogs_test.moc"
