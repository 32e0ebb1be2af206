// The day's online practice: a practice of its own whose data the online
// practice's servers keep (the local services' account), set up so at its
// first start on a fresh HOME; the preparer signs in, and last year's two
// clients are imported from the servers while a call of the import answers
// 503 once: the sign-in it brings, then the import going on by itself.
//
// Its own practice, not the day's local one turned online: the program's
// road from a local practice to an online one is the practice's move, which
// copies the local practice's data into the account and restarts; the
// account already holds its own firm and clients, and the day's later
// steps read the local practice as it was.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/day/XDriver.h"

namespace TestSupport {
class LocalServices;
}

namespace DayTest {

// What the online practice takes from the day: its screen, the services, and
// its hands, which fail the step as the day's own do.
struct DayHands {
    XDriver& x;
    TestSupport::LocalServices& services;
    // Fails the step with `what` unless `ok`.
    std::function<void(bool ok, const std::string& what)> check;
    // The window of that title once shown and drawn (the program's own
    // questions of the day answered first).
    std::function<Window(const std::string& title, std::chrono::milliseconds timeout)> expect;
    std::function<void(const std::string& title)> gone;
    // A screenshot with DAY_TRACE set.
    std::function<void(const std::string& what)> trace;
    // The program started on a fresh HOME of its own, the local services
    // pointed at.
    std::function<void()> startOnFreshHome;
};

class OnlinePractice {
public:
    OnlinePractice(DayHands hands, std::filesystem::path moduleFolder, std::filesystem::path scratch);

    // The first start: the practice kept on the servers, the sign-in, the
    // client manager.
    void FirstStart();
    // Add Client's import of last year's clients from the servers, both
    // chosen; the fetch of a return answers 503 once.
    void ImportPriorYear();
    // The imported clients as the servers keep them: names, and the state
    // of last year's return attached.
    void ImportedClients();

private:
    void SignIn(bool typeUser);
    void Click(const Window& window, int dx, int dy);
    void Keys(const std::vector<std::string>& keys);
    void Type(const std::string& text);
    void NothingOver(const Window& window, const std::string& what);
    // The state question of one imported return, answered OK.
    void StateQuestion();

    DayHands hands_;
    std::filesystem::path moduleFolder_;
    std::filesystem::path scratch_;
};

}  // namespace DayTest
