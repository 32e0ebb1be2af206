// Runs a browser's posted-form callbacks one at a time: on the calling
// thread, or for an "[async]" post on a worker thread of its own, joined
// when it has finished (as new ones start) or when the browser ends.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace HtmlBrowser {

class PostFormRunner {
public:
    PostFormRunner() = default;
    ~PostFormRunner() { JoinAll(); }
    PostFormRunner(const PostFormRunner&) = delete;
    PostFormRunner& operator=(const PostFormRunner&) = delete;

    // Runs `work` under the lock on this thread.
    void Run(const std::function<void()>& work);
    // Runs `work` under the lock on a worker thread.
    void Start(std::function<void()> work);
    // True when no callback runs (waits up to `timeoutMs` for it).
    bool WaitIdle(int timeoutMs);
    // Waits for every worker.
    void JoinAll() { Join(false); }

private:
    void Join(bool finishedOnly);

    // Serialises the callbacks; re-entrant for the thread that holds it.
    std::recursive_timed_mutex m_lock;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> m_workers;
};

}  // namespace HtmlBrowser
