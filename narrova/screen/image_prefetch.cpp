#include "narrova/screen/image_prefetch.h"

#include "engine/io/paths.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"

namespace narrova {

namespace {
// Enough for the images of a long stretch of story, small enough that a
// timeline naming thousands of images cannot fill the memory ahead of time.
constexpr size_t MAX_QUEUED = 64;
} // namespace

ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ImagePrefetch::want(std::string const& resource_path) {
    if (resource_path.empty() || engine::is_texture_cached(resource_path))
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_asked.contains(resource_path) || m_queue.size() >= MAX_QUEUED)
            return;
        m_asked.insert(resource_path);
        m_queue.push_back(resource_path);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }
    m_wake.notify_one();
}

void ImagePrefetch::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        std::string path = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_busy;
        lock.unlock();
        // A missing or broken file is logged here and gives an empty image,
        // which the cache keeps, as loading it on the main thread would.
        engine::Image image = engine::load_image(engine::paths::resource(path));
        lock.lock();
        --m_busy;
        m_done.emplace_back(std::move(path), std::move(image));
        m_idle.notify_all();
    }
}

int ImagePrefetch::deliver() {
    std::vector<std::pair<std::string, engine::Image>> done;
    {
        std::lock_guard lock(m_mutex);
        done.swap(m_done);
    }
    for (auto& [path, image] : done)
        engine::cache_texture(path, std::move(image));
    return int(done.size());
}

void ImagePrefetch::finish() {
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_stop || (m_queue.empty() && m_busy == 0); });
    }
    deliver();
}

size_t ImagePrefetch::pending() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size() + size_t(m_busy) + m_done.size();
}

} // namespace narrova
