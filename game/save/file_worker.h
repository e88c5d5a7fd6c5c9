// One background thread that does file work in the order it is handed in.
// Writing a save's files means several fsyncs (each several milliseconds on
// a real disk), which must not stall the frame; running them one after the
// other also keeps two saves of the same slot from interleaving.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace game {

class FileWorker {
public:
    FileWorker();
    // Finishes the work already handed in, then ends the thread.
    ~FileWorker();
    FileWorker(FileWorker const&) = delete;
    FileWorker& operator=(FileWorker const&) = delete;

    // The future is ready once the work has run.
    std::future<void> post(std::function<void()> work);
    // Blocks until everything handed in so far has run. Never call it from
    // the work itself.
    void wait_idle();

private:
    void run();

    struct Item {
        std::function<void()> work;
        std::promise<void> done;
    };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    bool m_stopping { false };
    std::thread m_thread;
};

} // namespace game
