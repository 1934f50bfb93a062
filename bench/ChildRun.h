#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// One program run as a child, timed and measured the same way by every benchmark that compares
// halvent-cli with its floor.
namespace halvent::bench {

struct Measure {
    double seconds;
    long peakKiB;
    int status;
};

inline Measure RunOnce(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The fastest of three runs: on a shared machine the others only add other programs' time.
inline Measure Run(const std::vector<std::string>& args) {
    Measure best = RunOnce(args);
    for (int round = 1; round < 3 && best.status == 0; ++round) {
        const Measure m = RunOnce(args);
        best.seconds = std::min(best.seconds, m.seconds);
        best.peakKiB = std::max(best.peakKiB, m.peakKiB);
        best.status = m.status;
    }
    return best;
}

} // namespace halvent::bench
