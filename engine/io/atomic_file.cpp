/*
 * Carries the bytes through open, write, fsync and rename in that order, asking the one
 * process-wide hook before each step and sending every failure through a shared cleanup that
 * removes the temporary file.
 */
#include "engine/io/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {

namespace {

WriteFaultHook& fault_hook() {
    static WriteFaultHook hook;
    return hook;
}

bool injected(std::filesystem::path const& path, WriteStep step) {
    auto const& hook = fault_hook();
    return hook && hook(path, step);
}

} // namespace

void set_write_fault_hook(WriteFaultHook hook) { fault_hook() = std::move(hook); }

bool write_file_atomic(std::filesystem::path const& path, std::string_view bytes) {
    auto temp = path;
    temp += ".tmp";
    // Since errno is cleared before each step, zero here means the hook refused it. It is read
    // first because the close and remove below may change it; fd is -1 when no descriptor is open.
    auto fail = [&](char const* what, int fd) {
        std::string reason = errno ? std::strerror(errno) : "injected fault";
        log::error(std::string("write_file_atomic: ") + what + " failed for " + path.string() + ": " + reason);
        if (fd >= 0)
            ::close(fd);
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    };

    errno = 0;
    if (injected(path, WriteStep::Open))
        return fail("open", -1);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("open", -1);

    errno = 0;
    if (injected(path, WriteStep::Write))
        return fail("write", fd);
    size_t done = 0;
    // A write may take fewer bytes than asked: if the first of 10 takes 4, the next starts at
    // offset 4 and asks for 6.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("write", fd);
        }
        done += size_t(n);
    }

    errno = 0;
    // Flushing must come before the rename, or a crash could leave the final name on incomplete
    // contents.
    if (injected(path, WriteStep::Sync) || ::fsync(fd) != 0)
        return fail("fsync", fd);
    ::close(fd);

    errno = 0;
    if (injected(path, WriteStep::Rename) || std::rename(temp.c_str(), path.c_str()) != 0)
        return fail("rename", -1);
    return true;
}

} // namespace engine
