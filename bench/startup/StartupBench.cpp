// Start-up beside the least a Qt Widgets program costs: process start to the first painted frame
// of the main window for halvent and for a one-label program, and the peak resident memory of
// both and of an empty main window. The programs take turns, round after round, under the
// offscreen platform and, when Xvfb is installed, under an X server of its own.
//
//     build/ci/bench/startup/startup_bench --rounds 20
//
// Prints the medians, the ratios and whether they meet the goals: first frame at most 1.25 times
// the one-label program's, peak memory at most 1.2 times the empty window's, and every one of the
// six windows created at start-up.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Program {
    const char* name;
    const char* path;
    const char* argument = nullptr; // the label's text, where the program takes one
};

const Program Halvent{"halvent", HALVENT_PROBE};
const Program Label{"one label", LABEL_PROBE};
// For reference, not a goal: the same label in the program's own script, so the cost of
// loading a CJK face for the first frame shows apart from the program's own cost.
const Program ChineseLabel{"one CJK label", LABEL_PROBE, "空气污染指数"};
const Program Empty{"empty window", EMPTY_PROBE};

struct Sample {
    double frameMs = 0;
    double peakMiB = 0;
    int windows = -1; // as the program reports them; -1 if it does not
};

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The current environment with `overrides` set, as posix_spawn takes it.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (!overrides.contains(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        entries.push_back(name + '=' + value);
    }
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `argv` with its standard output on a pipe; returns the process and the pipe's read end.
std::optional<std::pair<pid_t, int>>
Spawn(std::vector<std::string> argv, std::vector<std::string> environment, bool search = false) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    // Their warnings would bury the table; a failure shows as a missing frame.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::vector<char*> args = Pointers(argv);
    const std::vector<char*> env = Pointers(environment);
    pid_t pid = 0;
    const int failed = search
                           ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data())
                           : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (failed != 0) {
        ::close(pipe[0]);
        return std::nullopt;
    }
    return std::make_pair(pid, pipe[0]);
}

// Reads `fd` to its end, giving up after `timeout`.
std::optional<std::string> ReadAll(int fd, std::chrono::milliseconds timeout,
                                   bool untilLine = false) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, int(left.count())) <= 0) {
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(buffer, std::size_t(n));
        if (untilLine && text.find('\n') != std::string::npos) {
            return text;
        }
    }
}

std::optional<long long> Field(const std::string& output, const std::string& name) {
    const std::size_t at = output.find(name + ' ');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::atoll(output.c_str() + at + name.size() + 1);
}

std::optional<Sample> RunOnce(const Program& program, std::map<std::string, std::string> env) {
    env["HALVENT_BENCH_SPAWN_NS"] = std::to_string(MonotonicNs());
    std::vector<std::string> argv{program.path};
    if (program.argument != nullptr) {
        argv.emplace_back(program.argument);
    }
    const auto started = Spawn(argv, Environment(env));
    if (!started) {
        std::fprintf(stderr, "cannot start %s\n", program.path);
        return std::nullopt;
    }
    const auto [pid, out] = *started;
    const std::optional<std::string> output = ReadAll(out, std::chrono::seconds(60));
    ::close(out);
    if (!output) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto frame = output ? Field(*output, "first-frame-ns") : std::nullopt;
    if (!frame || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s painted no frame or failed\n", program.name);
        return std::nullopt;
    }
    Sample sample;
    sample.frameMs = double(*frame) / 1e6;
    sample.peakMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    sample.windows = int(Field(*output, "windows").value_or(-1));
    return sample;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Runs every program `rounds` times, taking turns, after one round that warms the caches.
bool Measure(const char* platform, const std::map<std::string, std::string>& env, int rounds) {
    const std::vector<Program> programs{Halvent, Label, ChineseLabel, Empty};
    std::map<const char*, std::vector<double>> frames;
    std::map<const char*, std::vector<double>> peaks;
    int fewestWindows = 6;
    for (int round = -1; round < rounds; ++round) {
        for (const Program& program : programs) {
            const std::optional<Sample> sample = RunOnce(program, env);
            if (!sample) {
                return false;
            }
            if (round < 0) {
                continue;
            }
            frames[program.name].push_back(sample->frameMs);
            peaks[program.name].push_back(sample->peakMiB);
            if (program.path == Halvent.path) {
                fewestWindows = std::min(fewestWindows, sample->windows);
            }
        }
    }
    std::printf("\n%s, %d rounds, medians\n", platform, rounds);
    std::printf("  %-14s %12s %14s\n", "", "first frame", "peak memory");
    for (const Program& program : programs) {
        std::printf("  %-14s %9.1f ms %10.1f MiB\n", program.name, Median(frames[program.name]),
                    Median(peaks[program.name]));
    }
    const double frameRatio = Median(frames[Halvent.name]) / Median(frames[Label.name]);
    const double peakRatio = Median(peaks[Halvent.name]) / Median(peaks[Empty.name]);
    std::printf("  first frame, halvent / one label:    %.3f (goal <= 1.25) %s\n", frameRatio,
                Verdict(frameRatio <= 1.25));
    std::printf("  first frame, halvent / one CJK label: %.3f (for reference)\n",
                Median(frames[Halvent.name]) / Median(frames[ChineseLabel.name]));
    std::printf("  peak memory, halvent / empty window: %.3f (goal <= 1.20) %s\n", peakRatio,
                Verdict(peakRatio <= 1.20));
    std::printf("  windows created at start-up:         %d of 6 %s\n", fewestWindows,
                Verdict(fewestWindows == 6));
    std::fflush(stdout);
    return true;
}

// An X server of our own, so the X measurement disturbs no real display.
struct Xvfb {
    pid_t pid = 0;
    std::string display;
};

std::optional<Xvfb> StartXvfb() {
    // -displayfd 1 writes the display number it chose to standard output when it is ready.
    const auto started =
        Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
              Environment({}), true);
    if (!started) {
        return std::nullopt;
    }
    const auto [pid, out] = *started;
    const std::optional<std::string> number = ReadAll(out, std::chrono::seconds(10), true);
    ::close(out);
    if (!number || number->empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return Xvfb{pid, ':' + std::to_string(std::atoi(number->c_str()))};
}

} // namespace

int main(int argc, char* argv[]) {
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
            return 2;
        }
    }
    if (!Measure("offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, rounds)) {
        return 1;
    }
    const std::optional<Xvfb> server = StartXvfb();
    if (!server) {
        std::printf("\nXvfb not available: the X measurement is skipped\n");
        return 0;
    }
    const bool measured =
        Measure("Xvfb", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server->display}}, rounds);
    ::kill(server->pid, SIGTERM);
    ::waitpid(server->pid, nullptr, 0);
    return measured ? 0 : 1;
}
