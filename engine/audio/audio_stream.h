// A sound file decoded for playing: OGG, MP3, WAV or FLAC. A cheap shared
// handle; loading the same file again while a handle lives reuses its samples.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct StreamData;

class AudioStream {
public:
    // No stream: a player holding it plays nothing.
    AudioStream() = default;

    // Loads through the process's AudioServer (see AudioServer::load for the
    // details). A missing or undecodable file logs one error and gives a
    // failed stream, which plays as silence and ends at once.
    static AudioStream from_file(std::filesystem::path const& path);
    // A path inside the game's resources ("assets/music/song.ogg").
    static AudioStream from_resource(std::string_view resource_path);

    bool is_null() const { return !m_data; }
    explicit operator bool() const { return !is_null(); }
    // Long files decode on a background thread; players may start them
    // meanwhile and are heard once the samples are there.
    bool is_loading() const;
    bool is_ready() const;
    bool failed() const;
    // Blocks until the decoder is done with this stream.
    void wait() const;

    // Seconds; 0 while loading, for a failed stream and for no stream.
    double length() const;
    // The path it was loaded from; empty for no stream.
    std::string const& path() const;

    // The same loaded file.
    friend bool operator==(AudioStream const&, AudioStream const&) = default;

    explicit AudioStream(std::shared_ptr<StreamData const> data)
        : m_data(std::move(data)) { }
    std::shared_ptr<StreamData const> const& data() const { return m_data; }

private:
    std::shared_ptr<StreamData const> m_data;
};

} // namespace engine
