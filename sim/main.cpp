// rove-vodev-sim: a stand-in for the router on a pseudo-terminal. See --help.

#include "Options.h"
#include "Pty.h"
#include "Simulator.h"
#include "TcpServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// Set by the signal handler and checked by the main loop on each turn.
volatile std::sig_atomic_t gStop = 0;
// Write end of the wake pipe: a byte there makes ppoll return at once instead of waiting out the
// tick.
int gWakeFd = -1;

void OnSignal(int) {
    gStop = 1;
    const char c = 1;
    // The pipe is non-blocking, so a full pipe cannot stall the handler; the lost byte does not
    // matter because the pipe is already readable.
    [[maybe_unused]] const ssize_t n = ::write(gWakeFd, &c, 1);
}

// Flushed per line so that a program reading stdout through a pipe sees the path, address or
// answer at once.
void Say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Standard descriptors that are closed would be reused by the pseudo-terminal.
void KeepStandardDescriptors() {
    // F_GETFD fails on a closed descriptor; open returns the lowest free number, which may be fd
    // itself, and then no dup2 is needed.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace rovesim;

    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "rove-vodev-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }

    KeepStandardDescriptors();
    int wake[2];
    // Both ends non-blocking, so the drain loop below stops when the pipe is empty.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("rove-vodev-sim: pipe");
        return 1;
    }
    gWakeFd = wake[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    // A write to a line whose far end is gone then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // the line: a pseudo-terminal, or a TCP port as a serial device server offers
    std::unique_ptr<Pty> pty;
    std::unique_ptr<TcpServer> tcp;
    if (options.tcpPort >= 0) {
        tcp = std::make_unique<TcpServer>();
        if (!tcp->Listen(options.tcpHost, options.tcpPort, error)) {
            std::fprintf(stderr, "rove-vodev-sim: %s\n", error.c_str());
            return 1;
        }
        Say(tcp->Address());
    } else {
        pty = std::make_unique<Pty>();
        if (!pty->Open(error)) {
            std::fprintf(stderr, "rove-vodev-sim: %s\n", error.c_str());
            return 1;
        }
        if (!options.linkPath.empty() && !pty->Publish(options.linkPath, error)) {
            std::fprintf(stderr, "rove-vodev-sim: %s\n", error.c_str());
            return 1;
        }
        Say(pty->SlavePath());
    }
    Line& routerLine = pty ? static_cast<Line&>(*pty) : *tcp;

    Simulator sim(options, routerLine, Clock::now());
    bool stdinOpen = true;
    bool quit = false;
    std::string pending; // stdin characters of a line not yet complete
    // 2 ms: even with no input, Transmit runs about every 2 ms, which keeps the characters paced.
    const timespec tick{0, 2'000'000};

    while (!quit && !gStop) {
        // the line's descriptor (none while nobody is connected over TCP: poll skips -1), the
        // wake pipe, stdin, and the TCP listener
        const int lineFd = pty ? pty->MasterFd() : tcp->ConnectionFd();
        // poll ignores entries whose descriptor is -1, so a missing listener or connection needs
        // no special case.
        const int listenFd = tcp ? tcp->ListenFd() : -1;
        pollfd fds[4] = {{lineFd, POLLIN, 0},
                         {wake[0], POLLIN, 0},
                         {stdinOpen ? 0 : -1, POLLIN, 0},
                         {listenFd, POLLIN, 0}};
        // A signal gives EINTR, which still falls through so gStop is checked below.
        if (::ppoll(fds, 4, &tick, nullptr) < 0 && errno != EINTR)
            break;
        const Clock::time_point now = Clock::now();

        // POLLHUP and POLLERR also go to Receive, so Read sees the end and a TCP connection is
        // closed.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            sim.Receive(now);
        if (fds[3].revents & POLLIN) {
            const std::string accepted = tcp->Accept();
            if (!accepted.empty() && options.verbose)
                std::fprintf(stderr, "rove-vodev-sim: %s\n", accepted.c_str());
        }
        // Emptied so the pipe does not stay readable and keep waking ppoll.
        if (fds[1].revents & POLLIN) {
            char drain[16];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[2].revents) {
            char buffer[1024];
            // POLLNVAL is treated as end of input.
            const ssize_t n = (fds[2].revents & POLLNVAL) ? 0 : ::read(0, buffer, sizeof buffer);
            // An interrupted read is ignored; end of file or any other error stops polling stdin.
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                stdinOpen = false; // end of input: keep running until quit or a signal
            } else if (n > 0) {
                pending.append(buffer, static_cast<std::size_t>(n));
                std::size_t eol;
                // Stops after "quit", so later lines in the same read are not run.
                while (!quit && (eol = pending.find('\n')) != std::string::npos) {
                    std::string line = pending.substr(0, eol);
                    pending.erase(0, eol + 1);
                    // Lines ending in CR LF are accepted.
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    // Lines that are blank or only spaces and tabs get no answer.
                    if (line.find_first_not_of(" \t") == std::string::npos)
                        continue;
                    Say(sim.Command(line, Clock::now(), quit));
                }
            }
        }
        if (quit || gStop)
            break;
        // Runs on every turn, not only after an event, since characters fall due with time.
        sim.Transmit(Clock::now());
    }

    // Printed on each way out of the loop: quit, a signal, or a ppoll error.
    Say(sim.StatsLine());
    return 0;
}
