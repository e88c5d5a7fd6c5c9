// Helpers shared by the test suites.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace xingye_test {

// The committed fixture folder, tests/fixtures.
std::filesystem::path fixtures_dir();

// A fresh, empty folder removed again when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::filesystem::path const& path() const { return m_path; }
    std::filesystem::path operator/(std::string const& name) const { return m_path / name; }
    void write(std::string const& relative, std::string const& content) const;

private:
    std::filesystem::path m_path;
};

// Points the user data folder at a temporary folder for the whole run.
class TempUserDirEnvironment : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path m_path;
};

} // namespace xingye_test
