/*
 * Runs posted-form callbacks one at a time under one recursive lock, either on the caller's thread
 * or on a worker.
 */
#include "html/browser/BrowserPostForms.h"

#include <algorithm>
#include <chrono>

namespace HtmlBrowser {

void PostFormRunner::Run(const std::function<void()>& work)
{
    std::lock_guard lock(m_lock);
    work();
}

void PostFormRunner::Start(std::function<void()> work)
{
    std::lock_guard lock(m_lock);
    // Workers that have finished are joined as new ones start.
    Join(true);
    // The worker sets the flag only after Run has released the lock, so joining flagged workers
    // while holding that lock cannot deadlock.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back({std::thread([this, work = std::move(work), done] {
                             Run(work);
                             done->store(true);
                         }),
                         done});
}

bool PostFormRunner::WaitIdle(int timeoutMs)
{
    // A negative timeout counts as 0, a single try; a thread already holding the lock gets true at
    // once.
    if (!m_lock.try_lock_for(std::chrono::milliseconds(std::max(timeoutMs, 0)))) return false;
    m_lock.unlock();
    return true;
}

void PostFormRunner::Join(bool finishedOnly)
{
    auto keep = m_workers.begin();
    for (auto& worker : m_workers) {
        if (!finishedOnly || worker.done->load()) {
            if (worker.thread.joinable()) worker.thread.join();
        } else {
            *keep++ = std::move(worker);
        }
    }
    m_workers.erase(keep, m_workers.end());
}

}  // namespace HtmlBrowser
