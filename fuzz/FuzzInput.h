#pragma once
// What every fuzz target shares: a reader over the fuzzer's bytes, an invariant check that stops
// the run with a message (libFuzzer then saves the input that broke it), and a private folder.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace rove::fuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

} // namespace rove::fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::rove::fuzz::Broken(#condition, __FILE__, __LINE__);                                  \
    } while (false)

namespace rove::fuzz {

// Takes the fuzzer's bytes from the front; past the end every byte reads as 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    std::size_t left() const { return size_ - at_; }

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int number(int below) { return below > 0 ? byte() % below : 0; }
    // Up to n bytes, fewer when the input runs out.
    QByteArray bytes(std::size_t n) {
        const std::size_t take = n < left() ? n : left();
        QByteArray out(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(take));
        at_ += take;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline QByteArray AllOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of the run's own, removed when the fuzzer ends normally.
inline const QString& ScratchFolder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/rove-fuzz-XXXXXX"));
    if (!dir.isValid())
        Broken("no temporary folder", __FILE__, __LINE__);
    static const QString path = dir.path();
    return path;
}

// Writes the file whole, and gives it the modification time when one is given.
inline void PutFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {}) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush())
        Broken("the input could not be written to a file", __FILE__, __LINE__);
    if (modified.isValid() && !out.setFileTime(modified, QFileDevice::FileModificationTime))
        Broken("the input file's time could not be set", __FILE__, __LINE__);
}

} // namespace rove::fuzz
