// Page buttons, posted forms, links and remote pages, with real pages on the
// offscreen platform.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/constants/WindowMessages.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/BrowserScheme.h"
#include "foundation/log/ErrorLogFile.h"
#include "html/browser/CTaxBrowser.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

using BrowserTest::MemoryPages;
using BrowserTest::MessageRecorder;
using BrowserTest::RunScript;
using BrowserTest::WaitFor;

namespace {

// Child id given both to the fixture's browser and to the one inside ButtonDialog. They have
// different parents, so the ids do not clash.
constexpr int kDialogBrowser = 371;

// Records what reaches the virtual operations, and where.
class RecordingBrowser : public CTaxBrowser {
public:
    // May run on the test's thread or on a worker, depending on the form's address, so it notes
    // the thread and works under the mutex. It also stores how many navigations the parent had
    // been asked about by then; 0 proves that the callback came first.
    void OnPostForm(HtmlBrowser::PostedFields fields) override
    {
        std::lock_guard lock(mutex);
        posts.push_back(std::move(fields));
        postThreads.push_back(std::this_thread::get_id());
        // The pointer is optional: a browser made without the fixture's SetUp leaves it null, and
        // then no count is stored for the post.
        if (parentAtPost) navigationsAskedAtPost.push_back(parentAtPost->Count(WindowMessage::BeforeNavigate));
    }
    // Counts the calls, so that a test can show that a refused call never reached the program, and
    // not merely that the page got no answer.
    bool CTB_IsValid() override
    {
        ++validCalls;
        return true;
    }

    std::mutex mutex;
    std::vector<HtmlBrowser::PostedFields> posts;
    std::vector<std::thread::id> postThreads;
    // Not owned. The fixture sets it to its parent window, which outlives the browser.
    MessageRecorder* parentAtPost = nullptr;
    std::vector<std::size_t> navigationsAskedAtPost;
    std::atomic<int> validCalls{0};

    // Tests poll this while a worker may still be adding a post, so the size is read under the
    // same mutex as the writes.
    std::size_t PostCount()
    {
        std::lock_guard lock(mutex);
        return posts.size();
    }
};

// Fixture with a visible parent that records the messages sent to it and a browser inside it that
// records the virtual calls. Comparing the two records shows in which order the program was told
// about something.
class BrowserEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        parent_ = std::make_unique<MessageRecorder>();
        parent_->show();
        browser_ = new RecordingBrowser();
        browser_->parentAtPost = parent_.get();
        // The recorder is connected before Create, so no post can arrive while parentAtPost is
        // still unset.
        ASSERT_TRUE(browser_->Create(parent_.get(), kDialogBrowser, QRect(0, 0, 600, 400)));
    }
    void TearDown() override
    {
        // The browser goes first, while the parent it was created with still exists. The other
        // order could delete it twice, once through its parent and once here.
        delete browser_;
        parent_.reset();
    }

    void Load(const std::string& html)
    {
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(BrowserTest::LoadPage(*browser_, html));
    }

    std::string Title() const { return browser_->Page()->title().toStdString(); }

    // Takes just the address from each recorded message, in the order in which the parent was
    // asked.
    std::vector<std::string> AskedUrls() const
    {
        std::vector<std::string> urls;
        for (const auto& message : parent_->Received(WindowMessage::BeforeNavigate)) urls.push_back(message.first);
        return urls;
    }

    // Pages kept in memory for the program's own addresses. Its list of requests lets a test check
    // that a page was not even asked for.
    MemoryPages pages_;
    std::unique_ptr<MessageRecorder> parent_;
    RecordingBrowser* browser_ = nullptr;
};

TEST_F(BrowserEvents, PageButtonReachesTheParentByClickAndByNavigation)
{
    // The address itself carries the button: the part after buttonname is the name, the part after
    // buttonscript is the script, percent-encoded. IV_USInterview%3AStep1 must reach the parent as
    // IV_USInterview:Step1.
    Load("<html><body><a id='go' href='http://file.htmlbuttonclicked/buttonname/Continue/buttonscript/"
         "IV_USInterview%3AStep1'>Continue</a></body></html>");
    // Kept for the end of the test, where an unchanged address shows that none of the three
    // buttons navigated.
    const QUrl page = browser_->Page()->url();

    // A click on the link: the page's script hands it over.
    RunScript(*browser_, "document.getElementById('go').click()");
    // The recorder is not emptied between the steps, so the counts run 1, 2, 3 and each step looks
    // at the newest entry.
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageButton) == 1; }));
    auto pressed = parent_->Received(WindowMessage::PageButton);
    EXPECT_EQ(pressed[0].first, "Continue");
    EXPECT_EQ(pressed[0].second, "IV_USInterview:Step1");
    EXPECT_EQ(browser_->ButtonName(), "Continue");

    // A script going to the address: the navigation request is caught.
    RunScript(*browser_, "location.href = 'http://file.htmlbuttonclicked/buttonname/Back/buttonscript/goBack%28%29'");
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageButton) == 2; }));
    pressed = parent_->Received(WindowMessage::PageButton);
    EXPECT_EQ(pressed[1].first, "Back");
    EXPECT_EQ(pressed[1].second, "goBack()");

    // The page's call for a button.
    RunScript(*browser_, "window.external.CTB_OnButtonClicked('SETFOCUS_Next:goNext()', '')");
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageButton) == 3; }));
    pressed = parent_->Received(WindowMessage::PageButton);
    EXPECT_EQ(pressed[2].first, "Next");
    EXPECT_EQ(pressed[2].second, "goNext()");

    // No button leaves the page or asks the parent about a navigation.
    EXPECT_EQ(browser_->Page()->url(), page);
    EXPECT_TRUE(AskedUrls().empty());
}

// The values cover what an encoding of the form could damage: a leading space, an ampersand and an
// equals sign inside a value, one name used twice, and a submit button that has a name of its own.
const char* const kFormPage =
    "<html><body><form id='f' method='post' action='done.htm'>"
    "<input name='a' value='1'><input name='b' value=' x'><input name='amp' value='a&amp;b=c'>"
    "<input name='same' value='1'><input name='same' value='2'>"
    "<input type='submit' id='save' name='go' value='Save'></form></body></html>";

TEST_F(BrowserEvents, PostedFormReachesOnPostFormBeforeTheParentIsAsked)
{
    pages_.Add("done.htm", "<html><head><title>Done</title></head><body>done</body></html>");
    Load(kFormPage);

    // Clicking the button, unlike calling submit(), also sends the button's own name and value,
    // hence go=Save in the expected fields.
    RunScript(*browser_, "document.getElementById('save').click()");
    ASSERT_TRUE(WaitFor([&] { return Title() == "Done"; }));
    ASSERT_EQ(browser_->PostCount(), 1u);
    // The fields hold one value for each name, so for the repeated name the last one, 2, remains.
    // The ampersand and the space arrive decoded.
    const HtmlBrowser::PostedFields expected{
        {"a", "1"}, {"amp", "a&b=c"}, {"b", " x"}, {"go", "Save"}, {"same", "2"}};
    EXPECT_EQ(browser_->posts[0], expected);
    // Without the async mark the callback runs on the thread of the interface, which is the one
    // running this test.
    EXPECT_EQ(browser_->postThreads[0], std::this_thread::get_id());
    // The parent was asked once, after the callback.
    EXPECT_EQ(browser_->navigationsAskedAtPost[0], 0u);
    const auto asked = AskedUrls();
    ASSERT_EQ(asked.size(), 1u);
    // The form names only done.htm; the parent is given the full address, resolved against the
    // program's own origin.
    EXPECT_EQ(asked[0], HtmlBrowser::ProgramOrigin() + "/done.htm");

    // The form's own submit() is caught the same way.
    Load(kFormPage);
    // In a browser, submit() called from a script raises no submit event, so listening for that
    // event alone would miss this post.
    RunScript(*browser_, "document.getElementById('f').submit()");
    ASSERT_TRUE(WaitFor([&] { return Title() == "Done"; }));
    // The count includes the first post, so 2 means one more for this form.
    EXPECT_EQ(browser_->PostCount(), 2u);
}

// A page's alert and confirm are the program's message boxes, so the user
// answers them as every other question of the program (and tests script them).
TEST_F(BrowserEvents, PagesAlertAndConfirmAreTheProgramsMessageBoxes)
{
    Load("<html><body>questions</body></html>");
    // Answers are used up in order: the same question is expected twice, first refused and then
    // accepted, so both return values of confirm are seen.
    TestSupport::PromptScript prompts;
    prompts.Expect("Delete 1 item?", platform::IDCANCEL);
    prompts.Expect("Delete 1 item?", platform::IDOK);
    prompts.Expect("Deleted.", platform::IDOK);
    EXPECT_EQ(RunScript(*browser_, "String(confirm('Delete 1 item?'))").toString().toStdString(), "false");
    EXPECT_EQ(RunScript(*browser_, "String(confirm('Delete 1 item?'))").toString().toStdString(), "true");
    // alert gives back nothing, so the empty text after it provides the script with a result.
    RunScript(*browser_, "alert('Deleted.');''");
    const std::vector<TestSupport::RecordedPrompt> shown = prompts.Prompts();
    ASSERT_EQ(shown.size(), 3u);
    // A confirm maps to OK and Cancel with the question icon, an alert to a single OK with the
    // exclamation icon.
    EXPECT_EQ(shown[0].style, platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
    EXPECT_EQ(shown[2].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The page's own navigation (the post) may still be loading when the program
// shows the next page: whichever way the two loads end, the next page is the
// one completed and shown, and its script works. The race is narrow, so it
// is run many times.
TEST_F(BrowserEvents, PageShownRightAfterAPostIsTheOneCompleted)
{
    pages_.Add("done.htm", "<html><head><title>Done</title></head><body>done</body></html>");
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Load(kFormPage);
        RunScript(*browser_, "document.getElementById('save').click()");
        // The title can change before the load has ended, so the next Load starts at the moment
        // when both may overlap.
        ASSERT_TRUE(WaitFor([&] { return Title() == "Done"; }));
        Load(kFormPage);
        // Finding the form proves that the page shown is the second one and not the late result of
        // the post, and that scripts run in it.
        ASSERT_EQ(RunScript(*browser_, "document.getElementById('f') !== null"), QVariant(true));
    }
}

TEST_F(BrowserEvents, ParentCancellingThePostedNavigationKeepsThePage)
{
    // An answer of 1 from the parent cancels a navigation. It is set before loading, so it is in
    // force when the form is posted.
    parent_->beforeNavigateAnswer = 1;
    Load(kFormPage);
    RunScript(*browser_, "document.getElementById('save').click()");
    // The callback comes before the question to the parent, so the fields are delivered even
    // though the navigation is then refused.
    ASSERT_TRUE(WaitFor([&] { return browser_->PostCount() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return AskedUrls().size() == 1; }));
    EXPECT_EQ(RunScript(*browser_, "document.getElementById('f') !== null"), QVariant(true));
    // A cancelled navigation must stop before the page is fetched; the form still being shown
    // would not prove that alone.
    EXPECT_EQ(std::count(pages_.requests.begin(), pages_.requests.end(), "done.htm"), 0);
}

TEST_F(BrowserEvents, AsyncPostRunsOnAWorkerAndTheParentRepeatsTheNavigation)
{
    pages_.Add("save.htm", "<html><head><title>Saved</title></head><body>saved</body></html>");
    // Lets the recorder start the navigation again in this browser once the worker reports that
    // the post is done. Without it the page would stay on the form.
    parent_->repeatIn = browser_;
    // The [async] at the end of the address selects the worker and is not part of the page's name.
    Load("<html><body><form method='post' action='save.htm[async]'><input name='x' value='a&amp;b'>"
         "<input type='submit' id='save' value='Save'></form></body></html>");

    RunScript(*browser_, "document.getElementById('save').click()");
    ASSERT_TRUE(WaitFor([&] { return Title() == "Saved"; }));
    ASSERT_EQ(browser_->PostCount(), 1u);
    EXPECT_EQ(browser_->posts[0], (HtmlBrowser::PostedFields{{"x", "a&b"}}));
    // The callback must not have run on the interface thread, which stays free while the worker
    // handles the post.
    EXPECT_NE(browser_->postThreads[0], std::this_thread::get_id());
    const auto done = parent_->Received(WindowMessage::PostFormDone);
    ASSERT_EQ(done.size(), 1u);
    // The address handed back for repeating has lost its [async] mark, so the repeated navigation
    // loads a plain page and does not start another worker.
    EXPECT_EQ(done[0].first, HtmlBrowser::ProgramOrigin() + "/save.htm");
    // With a wait of 0 this asks whether a post is still running; true means that none is.
    EXPECT_TRUE(browser_->WaitForPostForm(0));
}

TEST_F(BrowserEvents, LocalPageLinkIsOfferedToTheParentAsAPageName)
{
    pages_.Add("help.htm", "<html><head><title>Help</title></head><body><a name='top'>top</a></body></html>");
    // The address stands for a local page: the leading "file." and the slash before the anchor are
    // dropped and the rest is lowered, so the parent sees help.htm#top.
    Load("<html><body><a id='help' href='http://file.Help.htm/#Top'>Help</a></body></html>");
    RunScript(*browser_, "document.getElementById('help').click()");
    ASSERT_TRUE(WaitFor([&] { return Title() == "Help"; }));
    const auto asked = AskedUrls();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "help.htm#top");
    // Anchors are matched by exact case, so the lowered fragment has to match the name in the
    // page, which is written in small letters.
    EXPECT_EQ(browser_->Page()->url().fragment().toStdString(), "top");
}

// A tiny plain http server on the loopback interface.
class LoopbackServer {
public:
    // The handler keeps its own copy of the page text, because it runs on the server's threads
    // long after the constructor's argument has gone.
    explicit LoopbackServer(std::string page)
    {
        server_.Get("/page.html", [page](const httplib::Request&, httplib::Response& response) {
            response.set_content(page, "text/html");
        });
        // One request a connection, so that stopping does not wait for idle ones.
        server_.set_keep_alive_max_count(1);
        // The system picks a free port, and it is bound before the thread starts, so Url() is
        // valid as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The loop after this waits until the server really runs. A stop() that came earlier would
        // have nothing to stop, and the destructor's join would then wait forever.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer()
    {
        // Stopping makes the listening call return, which the join needs; a thread destroyed
        // without being joined would end the program.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page.html"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// An address whose server closes every connection unanswered: Navigate
// tries it once more, then writes the failure to the error log; the page
// is reported finished once, after the second try.
TEST_F(BrowserEvents, AFailedNavigationIsTriedOnceMoreThenLogged)
{
    TestSupport::FakeAppServices app;
    const std::filesystem::path data = TestSupport::MakeTempDir("navlog");
    // Gives the program a data folder of its own for this test, before anything is logged.
    app.Set("MASTERFORM", "PREPDATAPATH", data.string() + "/");
    QTcpServer closing;
    ASSERT_TRUE(closing.listen(QHostAddress::LocalHost));
    int accepted = 0;
    QObject::connect(&closing, &QTcpServer::newConnection, [&] {
        // One signal can stand for several connections, so the loop takes them until none is
        // pending. abort() drops the connection without an answer, and the socket is deleted later
        // because its own events may still be under way.
        while (QTcpSocket* socket = closing.nextPendingConnection()) {
            ++accepted;
            socket->abort();
            socket->deleteLater();
        }
    });
    int finished = 0;
    QObject::connect(browser_, &CTaxBrowser::documentCompleted, [&] { ++finished; });
    const std::string address = "http://127.0.0.1:" + std::to_string(closing.serverPort()) + "/gone.html";
    // Reads the log afresh at each call; a file that does not exist yet gives an empty text.
    const auto logged = [] {
        std::ifstream in(Tax::ErrorLogFile::GetLogDir() + "ErrorLog.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    browser_->Navigate(address);
    ASSERT_TRUE(WaitFor([&] { return finished > 0; }, 20000)) << "the failure was never reported";
    // A lower limit only, since the web engine may open more connections than there are tries. The
    // number of completions is what has to be exact.
    EXPECT_GE(accepted, 2) << "tried once more";
    EXPECT_EQ(finished, 1);
    // The entry is compared up to "Error: ", because the reason after it depends on the web
    // engine.
    EXPECT_NE(logged().find("CTaxBrowser::Navigate() unable to InvokeHelper(..., URL=\"" + address + "\", ...). Error: "),
              std::string::npos)
        << logged();
}

TEST_F(BrowserEvents, RemotePageGetsNoExternalAndNoAnswer)
{
    pages_.Add("inner.html", "<html><body>program page</body></html>");
    // The remote page embeds one of the program's pages in a frame, so the test covers requests
    // for pages as well as calls.
    LoopbackServer server("<html><head><title>Remote</title></head><body>"
                          "<iframe src='quorin://app/inner.html'></iframe></body></html>");
    bool loaded = false;
    QObject::connect(browser_, &CTaxBrowser::documentCompleted, [&] { loaded = true; });
    browser_->Navigate(server.Url());
    ASSERT_TRUE(WaitFor([&] { return loaded && Title() == "Remote"; }));

    // The page may still have the browser's standard external object, so the check is for the
    // program's function on it, which must be undefined.
    EXPECT_EQ(RunScript(*browser_, "typeof window.external.CTB_IsValid"), QVariant("undefined"));
    // Even knowing the browser's name, a remote page's call is refused.
    const QString call = QString::fromStdString(
        "(function () { var x = new XMLHttpRequest(); try { x.open('GET', 'quorin://app/~bridge/CTB_IsValid?t=" +
        browser_->BridgeToken() +
        "&f=0', false); x.send(null); return 'status ' + x.status + ' ' + x.responseText; }"
        " catch (e) { return 'refused'; } })()");
    // A synchronous request that is blocked throws, which the script turns into "refused". An
    // answer of any status would come back as a text starting with "status".
    EXPECT_EQ(RunScript(*browser_, call), QVariant("refused"));
    EXPECT_EQ(browser_->validCalls.load(), 0);
    // Nor are the program's pages served to it.
    EXPECT_EQ(std::count(pages_.requests.begin(), pages_.requests.end(), "inner.html"), 0);
    // The parent was asked about the remote page, as about any navigation,
    // and about its frame.
    std::vector<std::pair<std::string, platform::ui::LPARAM>> asked;
    // The second value tells the frame from the main page: 0 for the page itself, 1 for a frame
    // inside it. Comparing the whole list also fixes the order and rules out further questions.
    for (const auto& message : parent_->Received(WindowMessage::BeforeNavigate))
        asked.emplace_back(message.first, message.lParam);
    const decltype(asked) expected{{server.Url(), 0}, {"quorin://app/inner.html", 1}};
    EXPECT_EQ(asked, expected);
}

// A loopback server whose answers for the page's picture and for the
// program's target page wait until the test lets them go, so that a page is
// still loading when the program asks for the next one.
class HeldServer {
public:
    HeldServer()
    {
        // Answered at once, so the title is set while the picture keeps the page loading.
        server_.Get("/held.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><head><title>Held</title></head><body><img src='/picture.gif'></body></html>",
                                 "text/html");
        });
        server_.Get("/picture.gif", [this](const httplib::Request&, httplib::Response& response) {
            Wait(pictureGo_);
            // Only the signature of a GIF and no picture; what matters is when the answer ends and
            // not what it shows.
            response.set_content("GIF89a", "image/gif");
        });
        auto target = [this](const httplib::Request& request, httplib::Response& response) {
            {
                // The lock ends with this block, because Wait takes the same mutex, which a thread
                // must not lock twice. The request is recorded before the wait, so the test can
                // see it arrive while the answer is held.
                std::lock_guard lock(mutex_);
                targetRequests_.push_back(request.method + " " + request.body);
            }
            Wait(targetGo_);
            response.set_content("<html><head><title>Target</title></head><body>target</body></html>", "text/html");
        };
        // Both methods share the handler, and the method is recorded with the body. A post
        // repeated without its data would show as "GET " with nothing after it.
        server_.Get("/target.html", target);
        server_.Post("/target.html", target);
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~HeldServer()
    {
        // Handlers that still wait would keep the server's threads busy and the join would not
        // return, so both are let go first, even when a test ended early.
        Release(pictureGo_);
        Release(targetGo_);
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void ReleasePicture() { Release(pictureGo_); }
    void ReleaseTarget() { Release(targetGo_); }
    std::vector<std::string> TargetRequests()
    {
        std::lock_guard lock(mutex_);
        return targetRequests_;
    }

private:
    void Wait(bool& go)
    {
        std::unique_lock lock(mutex_);
        // The flag is checked as well as the signal, so a release that came before the request is
        // not missed and a wake-up without a release goes back to waiting.
        released_.wait(lock, [&] { return go; });
    }
    void Release(bool& go)
    {
        std::lock_guard lock(mutex_);
        // The flag is never cleared: once let go, later requests for the same address are answered
        // without a wait.
        go = true;
        released_.notify_all();
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_, as is the list of requests, since both the test and the server's threads
    // use them.
    bool pictureGo_ = false;
    bool targetGo_ = false;
    std::vector<std::string> targetRequests_;
};

// The engine reports overlapping loads as one; a load the program asks for
// while the page is still loading must still be made once, as asked, and
// complete once, for the page it shows.
TEST_F(BrowserEvents, ProgramLoadWhileThePageIsStillLoadingIsMadeOnceAndCompletes)
{
    HeldServer server;
    browser_->Navigate(server.Url("/held.html"));
    // Waits for the title and not for completion, which cannot come while the picture is held.
    ASSERT_TRUE(WaitFor([&] { return Title() == "Held"; }));

    std::vector<std::string> completed;
    QObject::connect(browser_, &CTaxBrowser::documentCompleted,
                     [&](const QString& url) { completed.push_back(url.toStdString()); });
    // The messages so far may include earlier loads, so only the increase from here is checked.
    const std::size_t completesBefore = parent_->Count(WindowMessage::PageLoaded);
    // The load to be kept intact: a post with the body x=1 and its own header, so a plain repeat
    // of the address would not be the same request.
    browser_->Navigate(server.Url("/target.html"), 0, {}, "x=1", "Content-Type: application/x-www-form-urlencoded");

    // The first page may now finish while the target is still held. That end must not be taken for
    // the end of the load the program asked for.
    server.ReleasePicture();
    ASSERT_TRUE(WaitFor([&] { return !server.TargetRequests().empty(); }));
    server.ReleaseTarget();
    ASSERT_TRUE(WaitFor([&] { return Title() == "Target" && !completed.empty(); }));

    // Exactly one request, with method and body as given, rules out both a second try and a try
    // that lost its data.
    EXPECT_EQ(server.TargetRequests(), std::vector<std::string>{"POST x=1"});
    EXPECT_EQ(completed, std::vector<std::string>{server.Url("/target.html")});
    // The message to the parent may come after the signal, so it is waited for first and then
    // checked to be the only one.
    ASSERT_TRUE(WaitFor([&] { return parent_->Count(WindowMessage::PageLoaded) > completesBefore; }));
    EXPECT_EQ(parent_->Count(WindowMessage::PageLoaded), completesBefore + 1);
}

// A dialog with a browser of its own, ended by its page's button.
class ButtonDialog : public QDialog, public platform::ui::Window {
public:
    explicit ButtonDialog(QWidget* parent) : QDialog(parent), platform::ui::Window(this) { resize(300, 200); }
    // The first message parameter points to the button's name, which is compared as text: OK ends
    // the dialog with 1, another name with 2. The message then still goes to the base class.
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        if (message == WindowMessage::PageButton)
            done(*reinterpret_cast<const std::string*>(wParam) == "OK" ? 1 : 2);
        return platform::ui::Window::WindowProc(message, wParam, lParam);
    }
};

// Opens a dialog whose page calls the program, as the details dialog does
// when a page asks for it.
class DialogOpeningBrowser : public RecordingBrowser {
public:
    std::string CTB_DoAttachmentFunction(const std::string& function, const std::string&) override
    {
        if (function != "openDialog") return {};
        // The dialog runs an event loop of its own. Opened inside the call, it would keep the
        // page's script waiting for its answer until the user was done, so the work is queued and
        // "queued" is returned first.
        RunAfterCall([this] {
            ButtonDialog dialog(this);
            auto* inner = new CTaxBrowser();
            inner->Create(&dialog, kDialogBrowser, QRect(0, 0, 300, 200));
            // The inner page makes a call to the program before it presses its button. The button
            // is pressed only if that call is answered, so a result of 1 proves that calls work
            // while the outer browser is in this function.
            inner->LoadHTML("<html><body><script>if (window.external.CTB_IsValid())"
                            " location.href = 'http://file.htmlbuttonclicked/buttonname/OK/buttonscript/';"
                            "</script></body></html>");
            // Returns only after the inner page's button has ended the dialog, so the outer page
            // gets its title from the final result.
            const int result = dialog.exec();
            ExecScript("document.title = 'result:" + std::to_string(result) + "';");
        });
        return "queued";
    }
};

TEST_F(BrowserEvents, DialogAskedForByAPageCallOpensAfterTheCallAndHandsBackItsResult)
{
    // Replaces the browser made by SetUp. The new one is stored in browser_, so the helpers use it
    // and TearDown deletes it.
    delete browser_;
    auto* browser = new DialogOpeningBrowser();
    browser_ = browser;
    ASSERT_TRUE(browser_->Create(parent_.get(), kDialogBrowser, QRect(0, 0, 600, 400)));
    Load("<html><head><title>Waiting</title></head><body></body></html>");

    // The answer is already there when the call returns, before any dialog has been opened.
    EXPECT_EQ(RunScript(*browser_, "window.external.CTB_DoAttachmentFunction('openDialog', '')"), QVariant("queued"));
    // The long limit allows for a second browser to start and load its page; the title is printed
    // on failure to show how far it got.
    EXPECT_TRUE(WaitFor([&] { return Title() == "result:1"; }, 30000)) << Title();
}

}  // namespace
