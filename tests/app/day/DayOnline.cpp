#include "tests/app/day/DayOnline.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "foundation/crypto/Base64Coder.h"
#include "practice/records/ClientRec.h"
#include "tests/app/day/SavedReturn.h"
#include "tests/support/LocalServices.h"

namespace DayTest {

namespace {

using namespace std::chrono_literals;
using TestSupport::LocalServices;

// The sign-in window, as the program titles it (its heading says "Sign In
// to Quorin").
constexpr const char* kSignIn = "^Quorin Preparer 2016$";

// Last year's clients as the services keep them: their names, and the state
// attached to last year's return ("" for none).
struct PriorClient {
    const char* first;
    const char* last;
    const char* state;
};
constexpr PriorClient kPriorClients[] = {{"Pat", "Quill", ""}, {"Ray", "Stone", "CA"}};

// What a command printed.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// The titles of the shown windows stacked over `window` where they overlap
// it: what covers a question's buttons. xwininfo lists the screen's windows
// from the top down (a progress window too, which xdotool's search misses).
std::vector<std::string> WindowsOver(const XDriver& x, const Window& window)
{
    const std::string xwininfo = "xwininfo -display " + x.Display();
    const std::regex row(R"re(^\s+0x([0-9a-f]+) "([^"]*)":.*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)re");
    std::vector<std::string> over;
    std::istringstream lines(Output(xwininfo + " -root -children"));
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (!std::regex_search(line, found, row)) continue;
        if (std::stoul(found[1].str(), nullptr, 16) == std::stoul(window.id)) break;
        const int width = std::stoi(found[3].str()), height = std::stoi(found[4].str());
        const int left = std::stoi(found[5].str()), top = std::stoi(found[6].str());
        if (left < window.x + window.width && window.x < left + width && top < window.y + window.height &&
            window.y < top + height &&
            Output(xwininfo + " -id 0x" + found[1].str()).find("Map State: IsViewable") != std::string::npos)
            over.push_back(found[2].str());
    }
    return over;
}

// The fetches of last year's returns the services took.
std::size_t PriorYearFetches(LocalServices& services)
{
    const auto calls = services.Practice().Calls();
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.year == "2015" && call.endpoint == "Client/GetClientReturn";
    }));
}

}  // namespace

OnlinePractice::OnlinePractice(DayHands hands, std::filesystem::path moduleFolder, std::filesystem::path scratch)
    : hands_(std::move(hands)), moduleFolder_(std::move(moduleFolder)), scratch_(std::move(scratch))
{
}

void OnlinePractice::Click(const Window& window, int dx, int dy)
{
    hands_.check(hands_.x.Click(window, dx, dy),
                 "click at " + std::to_string(dx) + "," + std::to_string(dy) + " of window " + window.id + " not sent");
}

void OnlinePractice::Keys(const std::vector<std::string>& keys) { hands_.check(hands_.x.Keys(keys), "keys not sent"); }

// A question the user must answer stands on top: no other window of the
// program (the import's progress window) over its buttons.
void OnlinePractice::NothingOver(const Window& window, const std::string& what)
{
    const std::vector<std::string> over = WindowsOver(hands_.x, window);
    hands_.check(over.empty(), "the window \"" + (over.empty() ? "" : over.front()) + "\" stands over " + what);
}

void OnlinePractice::Type(const std::string& text) { hands_.check(hands_.x.Type(text), "text not typed"); }

// The sign-in window: the account's name (unless the window names it
// already) and its password, Return.
void OnlinePractice::SignIn(bool typeUser)
{
    const Window window = hands_.expect(kSignIn, 60s);
    NothingOver(window, "the sign-in");
    hands_.check(hands_.x.Focus(window), "cannot focus the sign-in");
    if (typeUser) {
        Type(LocalServices::kAccount);
        Keys({"Tab"});
    }
    Type(LocalServices::kPassword);
    Keys({"Return"});
    hands_.gone(kSignIn);
}

void OnlinePractice::FirstStart()
{
    hands_.startOnFreshHome();
    const Window wizard = hands_.expect("Setup Wizard$", 120s);
    Click(wizard, 43, 217);  // On the Cloud (to Quorin's Secure Servers)
    Click(wizard, 78, 383);  // Continue
    SignIn(true);
    hands_.expect("Client Manager$", 60s);
    // The tip of the day comes over the client manager a moment later, and
    // takes the clicks meant for the list while it stays: closed.
    if (const std::optional<Window> tip = hands_.x.WaitForWindow("Tip of the Day", 15s)) {
        hands_.check(hands_.x.Focus(*tip), "cannot focus the tip of the day");
        Keys({"Escape"});
        hands_.gone("Tip of the Day");
    }
    const std::vector<std::string> calls = hands_.services.Practice().Endpoints();
    hands_.check(std::find(calls.begin(), calls.end(), "Preparer/SignInPreparer") != calls.end(),
                 "the preparer never signed in at the online practice");
}

void OnlinePractice::StateQuestion()
{
    const Window question = hands_.expect("^Select State", 60s);
    hands_.trace("state");
    NothingOver(question, "the import's state question");
    Click(question, 78, 363);  // OK
    // Gone, or another return's question in its place.
    if (PollUntil(
            [&] {
                const std::vector<Window> shown = hands_.x.Windows("^Select State");
                return shown.empty() || shown.back().id != question.id;
            },
            20s))
        return;
    NothingOver(question, "the import's state question, which did not take its OK");
    hands_.check(false, "the import's state question did not take its OK");
}

void OnlinePractice::ImportPriorYear()
{
    const Window manager = hands_.expect("Client Manager$", 60s);
    hands_.check(hands_.x.Focus(manager), "cannot focus the client manager");
    Click(manager, 48, 66);  // Add
    const Window add = hands_.expect("^Add Client$", 60s);
    hands_.check(hands_.x.Focus(add), "cannot focus Add Client");
    Keys({"alt+i"});  // Import 2015 Quorin Client(s)
    hands_.check(hands_.x.WaitForStillScreen(), "the screen never settled");
    Keys({"Return"});
    // Auto Attach States is not set in the preferences: whether to set it
    // now (once a user), No.
    const Window autoAttach = hands_.expect("^Quorin$", 60s);
    hands_.check(hands_.x.Focus(autoAttach), "cannot focus the Auto Attach States question");
    Keys({"alt+n"});
    hands_.gone("^Quorin$");
    // The practice's master forms not reviewed yet: the reminder, told not
    // to come again and closed.
    hands_.check(PollUntil(
                     [&] {
                         return !hands_.x.Windows("^Review Master Forms$").empty() ||
                                !hands_.x.Windows("^Quorin 2016 Preparer Edition$").empty();
                     },
                     60s),
                 "neither the import's source nor Review Master Forms came");
    if (!hands_.x.Windows("^Review Master Forms$").empty()) {
        const Window review = hands_.expect("^Review Master Forms$", 10s);
        Click(review, 16, 687);   // Do not show this warning again
        Click(review, 617, 688);  // Close
        hands_.gone("^Review Master Forms$");
    }
    const Window source = hands_.expect("^Quorin 2016 Preparer Edition$", 60s);
    Click(source, 29, 139);  // On Quorin's Secure Servers
    Click(source, 44, 176);  // Import
    const Window select = hands_.expect("^Select Clients to Import$", 60s);
    Click(select, 28, 217);  // Pat Quill
    Click(select, 28, 251);  // Ray Stone
    hands_.check(hands_.x.WaitForStillScreen(), "the screen never settled");
    hands_.trace("chosen");
    const std::size_t fetchesBefore = PriorYearFetches(hands_.services);
    Click(select, 930, 679);  // Import 2 Clients
    hands_.gone("^Select Clients to Import$");
    // The second return's fetch answers 503, scripted while the first
    // return's question waits (the import takes one return at a time).
    hands_.check(PollUntil([&] { return PriorYearFetches(hands_.services) > fetchesBefore; }, 60s),
                 "the import never fetched last year's first return");
    std::string answer;
    hands_.check(hands_.services.Command("503 once Client/GetClientReturn", answer), answer);
    StateQuestion();  // Pat Quill's: no state
    // The 503 brings the sign-in again, the account's name filled in; the
    // import then goes on by itself.
    SignIn(false);
    StateQuestion();  // Ray Stone's: California, ticked from last year's return
    const Window done = hands_.expect("^Quorin$", 60s);
    hands_.trace("done");
    hands_.check(hands_.x.Focus(done), "cannot focus the import's summary");
    Keys({"Return"});
    hands_.gone("^Quorin$");
    const std::size_t fetches = PriorYearFetches(hands_.services) - fetchesBefore;
    hands_.check(fetches == 3, "last year's returns were fetched " + std::to_string(fetches) +
                                   " times, not 3 (the 503, the same fetch again after the sign-in, the second)");
}

void OnlinePractice::ImportedClients()
{
    for (const PriorClient& prior : kPriorClients) {
        std::string first;
        std::string dataFile;
        hands_.services.Practice().WithData("2016", [&](TestSupport::FakePracticeServer::YearData& data) {
            for (const auto& [id, object] : data.clients) {
                Tax::ClientRec client;
                client.readJson(object);
                if (client.getLastName() != prior.last) continue;
                first = client.getFirstName();
                const auto stored = data.returns.find(id);
                if (stored != data.returns.end()) dataFile = stored->second;
            }
        });
        const std::string name = std::string(prior.first) + " " + prior.last;
        hands_.check(first == prior.first, "the online practice's 2016 clients have no " + name +
                                               (first.empty() ? "" : " (its first name is \"" + first + "\")"));
        Tax::CBase64Coder coder;
        hands_.check(!dataFile.empty() && coder.DecodeText(dataFile.c_str()),
                     "the online practice keeps no 2016 return of " + name);
        const std::filesystem::path file = scratch_ / (std::string("online-") + prior.last + ".qa6");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(coder.GetDecoded()),
                   static_cast<std::streamsize>(coder.GetDecodedLength()));
        SavedReturn saved;
        std::string error;
        hands_.check(saved.Open(file, 1, moduleFolder_, error, {"CA"}), error);
        const std::string named = saved.Text("USWTPINFO", "TaxpayerFName");
        hands_.check(named == prior.first, "the imported return of " + name + " names \"" + named + "\"");
        const bool state = *prior.state != '\0';
        hands_.check(saved.HasState("CA") == state, "the imported return of " + name +
                                                         (state ? " has no California attached"
                                                                : " has California attached"));
    }
}

}  // namespace DayTest
