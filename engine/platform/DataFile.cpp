/*
 * Reads and replaces whole files with plain POSIX calls, reporting failures as text rather than by
 * exceptions. Read checks the opened file's kind and size before it allocates anything. Write
 * fills a temporary file and renames it over the target only once every byte is flushed.
 */
#include "engine/platform/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFile DataFile::Read(const std::filesystem::path& file, std::size_t maxBytes) {
    DataFile result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOENT also covers a missing parent folder.
        result.missing = errno == ENOENT;
        result.error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return result;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the descriptor, not the path, so the file checked is the one read even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result.error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = file.string() + " is not a file";
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.error = file.string() + " has " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " it may have";
        return result;
    }
    // An empty file skips the loop and still sets bytes, so the result counts as read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = "cannot read " + file.string() + ": " + std::strerror(errno);
            return result;
        }
        if (n == 0) break;  // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    // A file of 10 bytes cut to 6 during the read gives 6 bytes and no error.
    bytes.resize(done);
    result.bytes = std::move(bytes);
    return result;
}

bool DataFile::Write(const std::filesystem::path& file, const std::string& bytes, std::string* error) {
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid());
    auto fail = [&](const std::string& what) {
        // The message is built before unlink, which may change errno.
        if (error) *error = "cannot write " + file.string() + ": " + what + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    };
    // O_TRUNC empties a leftover of the same name; O_NOFOLLOW refuses a link there instead of
    // writing through it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("create");
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the new name on incomplete data.
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) return fail("write");
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("rename");
    return true;
}

}  // namespace engine
