// The engine's log: errors, warnings and notes go to stderr and to a log file
// in the user data folder. Tests capture lines to check exact messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Opens (appending) the log file; until then lines go to stderr only.
void open_file(std::string const& path);
void close_file();
// Quiet mode drops info lines from stderr (they still reach the file and captures).
void set_stderr_level(LogLevel minimum);

} // namespace log

// Records every line written while it lives. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<LogLine> const& lines() const { return m_lines; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    size_t count(LogLevel level) const;
    void clear() { m_lines.clear(); }
    std::string joined() const;

private:
    friend void log::write(LogLevel, std::string_view);
    std::vector<LogLine> m_lines;
};

} // namespace engine
