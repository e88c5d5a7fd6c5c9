#include "engine/audio/audio_stream.h"

#include "engine/audio/audio_server.h"
#include "engine/audio/stream_data.h"
#include "engine/io/paths.h"

namespace engine {

AudioStream AudioStream::from_file(std::filesystem::path const& path) { return AudioServer::instance().load(path); }

AudioStream AudioStream::from_resource(std::string_view resource_path) {
    return AudioServer::instance().load(paths::resource(resource_path));
}

bool AudioStream::is_loading() const { return m_data && m_data->current_state() == StreamData::State::Loading; }
bool AudioStream::is_ready() const { return m_data && m_data->current_state() == StreamData::State::Ready; }
bool AudioStream::failed() const { return m_data && m_data->current_state() == StreamData::State::Failed; }

void AudioStream::wait() const {
    if (m_data)
        m_data->wait();
}

double AudioStream::length() const { return is_ready() ? m_data->length() : 0.0; }

std::string const& AudioStream::path() const {
    static std::string const none;
    return m_data ? m_data->path : none;
}

} // namespace engine
