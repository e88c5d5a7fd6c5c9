/*
 * Gives tests scratch folders under the system's temporary directory and deletes them afterwards,
 * either with a TempDir object or, for the user data folder, when the whole run ends.
 */
#include "tests/support/fixtures.h"

#include <fstream>
#include <random>
#include <unistd.h>

#include "engine/io/paths.h"

namespace xingye_test {

namespace fs = std::filesystem;

namespace {

fs::path unique_temp(char const* stem) {
    static std::mt19937_64 rng(std::random_device {}());
    auto base = fs::temp_directory_path();
    for (;;) {
        auto p = base / (std::string(stem) + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000000));
        std::error_code ec;
        // create_directories returns true only if it made the folder, so a name already taken
        // leads to another try.
        if (fs::create_directories(p, ec))
            return p;
    }
}

} // namespace

fs::path fixtures_dir() { return XINGYE_TEST_FIXTURES; }

TempDir::TempDir() : m_path(unique_temp("xingye-test-")) { }

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    fs::remove_all(m_path, ec);
}

void TempDir::write(std::string const& relative, std::string const& content) const {
    auto p = m_path / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

void TempUserDirEnvironment::SetUp() {
    m_path = unique_temp("xingye-user-");
    engine::paths::set_user_dir(m_path);
}

void TempUserDirEnvironment::TearDown() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

} // namespace xingye_test
