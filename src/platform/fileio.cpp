#include "platform/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool ReadFileToBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* reason)
{
    out.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        close(fd);
        if (reason) *reason = folder ? "it is a folder" : "not a regular file";
        return false;
    }
    out.reserve(size_t(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            close(fd);
            out.clear();
            if (reason) *reason = std::strerror(err);
            return false;
        }
        out.insert(out.end(), buf, buf + n);
    }
    close(fd);
    return true;
}

int OpenTempBeside(const std::string& path, std::string& temp, std::string* reason)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        temp.clear();
    }
    return fd;
}

bool FinishTemp(int fd, const std::string& temp, const std::string& path, std::string* reason)
{
    auto fail = [&](int err) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        if (reason) *reason = std::strerror(err);
        return false;
    };
    if (fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        fchmod(fd, st.st_mode & 07777);
    else
        fchmod(fd, 0644);
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    return true;
}

bool WriteTempBeside(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& temp,
                     std::string* reason)
{
    const int fd = OpenTempBeside(path, temp, reason);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            close(fd);
            unlink(temp.c_str());
            temp.clear();
            if (reason) *reason = std::strerror(err);
            return false;
        }
        done += size_t(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        temp.clear();
        if (reason) *reason = std::strerror(err);
        return false;
    }
    return true;
}

bool ReplaceWithTemp(const std::string& temp, const std::string& path, std::string* reason)
{
    const int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return FinishTemp(fd, temp, path, reason);
}

bool WriteFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    // A device or FIFO is never renamed over: it takes the bytes as they are.
    switch (ExamineOutput(path)) {
    case OutputSpot::Device: return WriteToDevice(path, bytes, reason);
    case OutputSpot::Folder:
        if (reason) *reason = "it is a folder";
        return false;
    default: break;
    }
    std::string temp;
    return WriteTempBeside(path, bytes, temp, reason) && ReplaceWithTemp(temp, path, reason);
}

bool WriteToDevice(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (reason) *reason = n < 0 ? std::strerror(errno) : "the device takes no more bytes";
            close(fd);
            return false;
        }
        done += size_t(n);
    }
    if (close(fd) != 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    return true;
}

OutputSpot ExamineOutput(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return OutputSpot::Free;
    if (S_ISDIR(st.st_mode)) return OutputSpot::Folder;
    if (S_ISREG(st.st_mode)) return OutputSpot::RegularFile;
    return OutputSpot::Device;
}

bool IsOneOf(const std::string& path, const std::vector<std::string>& files)
{
    struct stat out {};
    if (stat(path.c_str(), &out) != 0) return false;
    for (const std::string& f : files) {
        struct stat in {};
        if (stat(f.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) return true;
    }
    return false;
}

std::string OutputRefusal(const std::string& path, bool replace, const std::vector<std::string>& keep)
{
    if (IsOneOf(path, keep)) return path + " is the file being read; give another output";
    switch (ExamineOutput(path)) {
    case OutputSpot::Folder: return "cannot write " + path + ": it is a folder";
    case OutputSpot::RegularFile: return replace ? std::string() : path + " exists; --force writes over it";
    default: return std::string();
    }
}
