#pragma once
// Faults of the file system for tests: a disk that is full after a number of bytes, and a named
// pipe where a file is expected.

#include <QFile>
#include <QString>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rove::test {

// While it lives, no file of this process can grow past limit bytes: a write beyond fails with
// "File too large" as on a disk that has just filled up. Real system calls fail, so the code under
// test meets the fault where it really happens. Nothing else may write files meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN); // the failing write returns an error instead
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit now = old_;
        now.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &now); // lowering one's own limit always succeeds
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

// What call gives back when the disk fills up after room bytes.
template <typename Call> auto WithDiskFullAfter(rlim_t room, Call call) {
    const FileSizeLimit full(room);
    return call();
}

// A named pipe at path that nobody writes to.
inline bool MakeFifo(const QString& path) {
    return mkfifo(path.toLocal8Bit().constData(), 0600) == 0;
}

// Runs call on another thread and says whether it came back within five seconds, without anybody
// writing to the pipe at fifo. When it did not, the pipe's writing end is opened and closed, so
// that a call that waits for a writer ends and the test can report the fault instead of hanging.
template <typename Call> bool ReturnsWithoutAWriter(const QString& fifo, Call call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    done.wait();
    return false;
}

// The same for a call that may write to the pipe: when it did not come back within five seconds,
// the pipe's reading end is opened, read and closed, so that a call that waits for a reader ends.
template <typename Call> bool ReturnsWithoutAReader(const QString& fifo, Call call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    char buffer[4096];
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (reader >= 0) {
            [[maybe_unused]] const ssize_t drained = ::read(reader, buffer, sizeof buffer);
        }
    }
    if (reader >= 0)
        ::close(reader);
    return false;
}

} // namespace rove::test
