/*
 * Creates the pseudo-terminal pair and serves its master side as the line. Open must succeed
 * before Write, Read or Publish are used. The destructor removes the published symlink and closes
 * both descriptors.
 */
#include "Pty.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rovesim {

namespace {

std::string Describe(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

Pty::~Pty() {
    Unpublish();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool Pty::Open(std::string& error) {
    // If a later step fails, the descriptors already opened stay in master_ and slave_, and the
    // destructor closes them.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = Describe("posix_openpt");
        return false;
    }
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = Describe("grantpt/unlockpt");
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        error = Describe("ptsname");
        return false;
    }
    slavePath_ = name;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        error = Describe(slavePath_.c_str());
        return false;
    }
    termios tio{};
    if (::tcgetattr(slave_, &tio) != 0) {
        error = Describe("tcgetattr");
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    // 8 data bits, no parity and no RTS/CTS. CSTOPB sets two stop bits, and CLOCAL ignores the
    // modem lines.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
    tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    // With software flow control off, the flow-control characters pass through as data instead of
    // pausing the line.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0) {
        error = Describe("tcsetattr");
        return false;
    }
    return true;
}

bool Pty::Publish(const std::string& path, std::string& error) {
    struct stat st {};
    // lstat looks at the link itself, so an existing symlink, even a dangling one, is replaced. A
    // real file there is left alone and the call fails.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + ": exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0) {
        error = Describe(path.c_str());
        return false;
    }
    linkPath_ = path;
    return true;
}

void Pty::Unpublish() {
    if (linkPath_.empty())
        return;
    char target[PATH_MAX];
    // readlink does not terminate its text, so the target is built from its length n. The link is
    // removed only while it still names this slave, so a link repointed elsewhere in the meantime
    // is kept.
    const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n >= 0 && slavePath_ == std::string(target, static_cast<std::size_t>(n)))
        ::unlink(linkPath_.c_str());
    linkPath_.clear();
}

int Pty::WaitingForReader() const {
    int waiting = 0;
    // FIONREAD on the slave counts bytes queued toward the application; a failed ioctl reads as
    // nothing waiting.
    if (::ioctl(slave_, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

ssize_t Pty::Write(const std::uint8_t* data, std::size_t size) {
    const ssize_t n = ::write(master_, data, size);
    if (n >= 0)
        return n;
    // A full buffer or an interrupted call maps to 0 as the Line contract asks, so the caller can
    // simply retry later.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

ssize_t Pty::Read(std::uint8_t* data, std::size_t size) {
    const ssize_t n = ::read(master_, data, size);
    if (n >= 0)
        return n;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

} // namespace rovesim
