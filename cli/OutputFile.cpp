#include "OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvent::cli {

namespace {

// The signal handler may only use what was prepared before: a fixed buffer for the name.
char pendingTemporary[4096];
volatile std::sig_atomic_t hasPending = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (hasPending) {
        unlink(pendingTemporary);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

[[noreturn]] void Fail(const std::string& what, const std::string& name) {
    throw IoError(what + " " + name + ": " + std::strerror(errno));
}

// The file a path names after following its symbolic links, also one that does not exist yet.
// The new file replaces that one, so the links keep pointing to it.
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            Fail("cannot follow the link", path);
        }
        target.resize(static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        if (!target.starts_with('/') && slash != std::string::npos) {
            target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    errno = ELOOP;
    Fail("cannot write", path);
}

} // namespace

void DescriptorSink::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("cannot write", name_);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

OutputFile::OutputFile(const std::string& name)
    : DescriptorSink(-1, name), path_(FollowLinks(name)) {
    const std::string& path = path_;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            Fail("cannot write", path);
        }
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            Fail("cannot open", path);
        }
        return;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    temporary_ = folder + "." + base + ".XXXXXX";
    if (temporary_.size() >= sizeof pendingTemporary) {
        errno = ENAMETOOLONG;
        Fail("cannot write", path);
    }
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        Fail("cannot create a file beside", path);
    }
    // mkstemp makes the file private: a replaced file keeps its mode and, where allowed, its
    // group and owner; a new one gets the usual mode under the umask.
    if (exists) {
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        }
    }
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // A file that cannot get its mode would replace the old one private: nothing is written.
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
        errno = error;
        Fail("cannot set the mode of the file replacing", path);
    }

    std::memcpy(pendingTemporary, temporary_.c_str(), temporary_.size() + 1);
    hasPending = 1;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, RemoveTemporaryAndDie);
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!done_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    hasPending = 0;
}

void OutputFile::Commit() {
    if (temporary_.empty()) {
        done_ = true;
        return;
    }
    if (::fsync(fd_) != 0) {
        Fail("cannot write", path_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail("cannot write", path_);
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        Fail("cannot rename the finished file to", path_);
    }
    done_ = true;
    hasPending = 0;
}

} // namespace halvent::cli
