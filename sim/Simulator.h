#pragma once
// Ties the router to the line: reads command frames from the pseudo-terminal, applies them,
// paces status frames out, keeps the link statistics and answers the stdin commands.

#include "CommandReader.h"
#include "Line.h"
#include "LinkStats.h"
#include "Options.h"
#include "Router.h"
#include "Transmitter.h"

#include <string>
#include <vector>

namespace rovesim {

class Simulator {
public:
    Simulator(const Options& options, Line& line, Clock::time_point start);

    // Reads whatever the application has written and applies the complete command frames.
    void Receive(Clock::time_point now);
    // Sends the status characters that are due.
    void Transmit(Clock::time_point now);

    // Runs one stdin command line and returns its one-line answer; quit is set by "quit".
    std::string Command(const std::string& line, Clock::time_point now, bool& quit);

    std::string StatsLine() const;

private:
    void Log(const std::string& text) const;

    Options options_;
    Line& line_;
    Clock::time_point start_;
    Router router_;
    Transmitter transmitter_;
    CommandReader reader_;
    LinkStats stats_;
    long malformed_ = 0;
    bool plannedSilenceDone_ = false;
    std::vector<ReceivedFrame> received_;
    std::vector<std::string> log_;
};

} // namespace rovesim
