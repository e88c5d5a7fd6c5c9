/*
 * Sends each log line to up to three places: stderr, an optional file opened for appending, and
 * the LogCapture objects alive at that moment. All of this sits in one shared state behind one
 * mutex, which write holds for the whole line. A capture registers its own address when built and
 * removes it when destroyed, so write does not meet a dead one.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file { nullptr };
    LogLevel stderr_level { LogLevel::Info };
    std::vector<LogCapture*> captures;
};

LogState& state() {
    static LogState s;
    return s;
}

char const* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "WARNING: ";
    case LogLevel::Error: return "ERROR: ";
    }
    return "";
}

} // namespace

namespace log {

void write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The level gates stderr alone; the file and the captures get the line regardless. The
    // explicit length is needed because a string_view need not end in a zero byte.
    if (level >= s.stderr_level)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        // Flushing after each line means that a crash does not lose lines already written.
        std::fflush(s.file);
    }
    for (auto* capture : s.captures)
        capture->m_lines.push_back({ level, std::string(text) });
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

void open_file(std::string const& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    // If the open fails, file becomes null and write skips it, so lines go on to stderr and the
    // captures.
    s.file = std::fopen(path.c_str(), "a");
}

void close_file() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

void set_stderr_level(LogLevel minimum) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.stderr_level = minimum;
}

} // namespace log

LogCapture::LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool LogCapture::contains(std::string_view text) const {
    for (auto const& line : m_lines)
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (auto const& line : m_lines)
        if (line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

size_t LogCapture::count(LogLevel level) const {
    // Each comparison adds 1 or 0: for Info, Error, Error, count(Error) is 2.
    size_t n = 0;
    for (auto const& line : m_lines)
        n += line.level == level;
    return n;
}

std::string LogCapture::joined() const {
    std::string out;
    for (auto const& line : m_lines)
        out += std::string(prefix(line.level)) + line.text + "\n";
    return out;
}

} // namespace engine
