// Decodes the story's coming images (backgrounds, portraits) on a thread of
// its own, ahead of the lines that show them, and hands each to the texture
// cache on the main thread. A full-screen PNG takes some 50 ms to decode:
// done at the moment a background changes, that is a visible stall.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/image.h"

namespace narrova {

class ImagePrefetch {
public:
    ImagePrefetch() = default;
    ~ImagePrefetch();
    ImagePrefetch(ImagePrefetch const&) = delete;
    ImagePrefetch& operator=(ImagePrefetch const&) = delete;

    // Asks for a resource image; one already cached or asked for is left alone.
    void want(std::string const& resource_path);
    // Main thread: moves what has been decoded into the texture cache.
    // Returns how many images it handed over.
    int deliver();
    // Main thread: waits until everything asked for is decoded and delivered.
    void finish();
    size_t pending() const;

private:
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::string> m_queue;
    std::vector<std::pair<std::string, engine::Image>> m_done;
    std::set<std::string> m_asked;
    int m_busy { 0 };
    bool m_stop { false };
    std::thread m_thread;
};

} // namespace narrova
