/*
 * Runs queued jobs one at a time on a thread that lives as long as the object. Callers push under
 * the mutex and wake the thread, which fulfils the job's promise after running it.
 */
#include "game/save/file_worker.h"

namespace game {

FileWorker::FileWorker() : m_thread([this] { run(); }) { }

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

std::future<void> FileWorker::post(std::function<void()> work) {
    Item item { std::move(work), {} };
    auto future = item.done.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    m_wake.notify_one();
    return future;
}

void FileWorker::wait_idle() { post([] { }).wait(); }

void FileWorker::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Empty here means stopping, so jobs still queued at destruction are run first.
            if (m_queue.empty())
                return;
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs without the lock, so post does not have to wait for a job in progress.
        item.work();
        item.done.set_value();
    }
}

} // namespace game
