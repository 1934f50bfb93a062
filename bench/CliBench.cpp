// halvent-cli on generated daily series beside a bare pass over the same file, in one run:
// rows per second and peak resident memory of each, for 10,000 and 1,000,000 rows.
//
//   ./cli_bench [--rows N ...] [--cli path/to/halvent-cli] [--folder DIR]
//
// The bare pass reads the file, splits it, converts every number with std::from_chars and writes
// the numbers back: the least any program doing this job must do. The floor is leaner still:
// it reads lines, splits them, converts with from_chars and writes each line as read with one
// field more, the shared yardstick for a batch run (halvent-cli's goal: within 2x of it).
// aqi reads a daily file of its own with seven values a row; "ns/value", the time per value
// converted, compares it with assess's three.
#include "ChildRun.h"
#include "Sequence.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using halvent::bench::Sequence;

// A file of `header` and `rows` lines, each written by `line(file, number, next)`.
template <typename Line>
void WriteFile(const std::string& path, const char* header, long rows, Line line) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(2);
    }
    std::fputs(header, f);
    Sequence next;
    for (long i = 0; i < rows; ++i) {
        line(f, i + 1, next);
    }
    std::fclose(f);
}

// Daily rows: a day, three concentrations in mg/m3 (a tenth of the TSP values above the table)
// and the three sub-indices of a report. The index columns are named so that assess does not
// take the file for its own output.
void Generate(const std::string& path, long rows) {
    WriteFile(path, "day,so2,no2,tsp,so2 index,no2 index,tsp index\n", rows,
              [](std::FILE* f, long day, Sequence& next) {
                  std::fprintf(f, "%ld,%d.%03d,%d.%03d,%d.%03d,%d,%d,%d\n", day, 0, next(400), 0,
                               next(300), static_cast<int>(next(10) == 0), next(1000), next(501),
                               next(501), next(501));
              });
}

// Daily AQI rows as stations publish them: a day and seven values, whole µg/m³ and CO in mg/m³
// with one decimal.
void GenerateAqi(const std::string& path, long rows) {
    WriteFile(path, "day,so2,no2,pm10,co,o3,o3_8h,pm2.5\n", rows,
              [](std::FILE* f, long day, Sequence& next) {
                  std::fprintf(f, "%ld,%d,%d,%d,%d.%d,%d,%d,%d\n", day, next(200), next(150),
                               next(500), next(5), next(10), next(400), next(300), next(300));
              });
}

int BarePass(const char* input, const char* output) {
    const int in = ::open(input, O_RDONLY);
    const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        return 2;
    }
    std::vector<char> block(1 << 16);
    std::string carry;
    std::string written;
    double sum = 0;
    const auto line = [&](std::string_view text) {
        std::size_t field = 0;
        while (!text.empty()) {
            const std::size_t comma = std::min(text.find(','), text.size());
            const std::string_view cell = text.substr(0, comma);
            char buffer[32];
            char* end = buffer;
            if (field >= 1 && field <= 3) {
                double value = 0;
                std::from_chars(cell.data(), cell.data() + cell.size(), value);
                sum += value;
                end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
            } else {
                long value = 0;
                std::from_chars(cell.data(), cell.data() + cell.size(), value);
                end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
            }
            written.append(buffer, end);
            written += comma < text.size() ? ',' : '\n';
            text.remove_prefix(std::min(comma + 1, text.size()));
            ++field;
        }
        if (written.size() >= block.size()) {
            if (::write(out, written.data(), written.size()) < 0) {
                std::exit(2);
            }
            written.clear();
        }
    };
    for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;) {
        std::string_view data(block.data(), static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = data.find('\n')) != std::string_view::npos;) {
            if (carry.empty()) {
                line(data.substr(0, nl));
            } else {
                carry.append(data.substr(0, nl));
                line(carry);
                carry.clear();
            }
            data.remove_prefix(nl + 1);
        }
        carry.append(data);
    }
    if (::write(out, written.data(), written.size()) < 0) {
        return 2;
    }
    ::close(in);
    ::close(out);
    return sum < 0 ? 1 : 0;
}

// Lines through getline, split at commas, every field read with from_chars, the line written
// back with their sum as one more field.
int Floor(const char* input, const char* output) {
    std::FILE* in = std::fopen(input, "rb");
    std::FILE* out = std::fopen(output, "wb");
    if (in == nullptr || out == nullptr) {
        return 2;
    }
    char* line = nullptr;
    std::size_t capacity = 0;
    double sum = 0;
    for (ssize_t n; (n = ::getline(&line, &capacity, in)) > 0;) {
        std::string_view s(line, static_cast<std::size_t>(n));
        if (!s.empty() && s.back() == '\n') {
            s.remove_suffix(1);
        }
        double total = 0;
        for (std::size_t a = 0; a <= s.size();) {
            const std::size_t b = std::min(s.find(',', a), s.size());
            double value = 0;
            std::from_chars(s.data() + a, s.data() + b, value);
            total += value;
            a = b + 1;
        }
        sum += total;
        char number[32];
        const auto end =
            std::to_chars(number, number + sizeof number, static_cast<long long>(total));
        std::fwrite(s.data(), 1, s.size(), out);
        std::fputc(',', out);
        std::fwrite(number, 1, static_cast<std::size_t>(end.ptr - number), out);
        std::fputc('\n', out);
    }
    std::free(line);
    std::fclose(in);
    return std::fclose(out) == 0 && sum >= 0 ? 0 : 1;
}

using halvent::bench::Measure;
using halvent::bench::Run;

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0) {
        return BarePass(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) {
        return Floor(argv[2], argv[3]);
    }
    std::vector<long> sizes;
    std::string cli = HALVENT_CLI;
    std::string folder = fs::temp_directory_path().string();
    if (argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s [--rows N ...] [--cli PATH] [--folder DIR]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rows") {
            sizes.push_back(std::atol(argv[i + 1]));
        } else if (option == "--cli") {
            cli = argv[i + 1];
        } else if (option == "--folder") {
            folder = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--rows N ...] [--cli PATH] [--folder DIR]\n", argv[0]);
            return 2;
        }
    }
    if (sizes.empty()) {
        sizes = {10'000, 1'000'000};
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("%-36s %10s %12s %10s %12s %8s %8s %9s\n", "run", "rows", "rows/s", "seconds",
                "peak RSS KiB", "x bare", "x floor", "ns/value");
    for (long rows : sizes) {
        const std::string input = folder + "/halvent-cli-bench-" + std::to_string(rows) + ".csv";
        const std::string output = input + ".out";
        const std::string aqiInput = input + ".aqi.csv";
        Generate(input, rows);
        GenerateAqi(aqiInput, rows);
        const Measure bare = Run({self, "--bare", input, output});
        const Measure floor = Run({self, "--floor", input, output});
        struct Job {
            std::string name;
            std::vector<std::string> args;
            int values; // converted a row
        };
        const std::vector<Job> runs{
            {"floor (getline, from_chars, 1 field)", {self, "--floor", input, output}, 7},
            {"bare pass (from_chars, to_chars)", {self, "--bare", input, output}, 7},
            {"halvent-cli assess", {cli, "assess", "--input", input, "--output", output}, 3},
            {"halvent-cli concentrations --interval",
             {cli, "concentrations", "--interval", "--input", input, "--output", output},
             3},
            {"halvent-cli aqi (7 values a row)",
             {cli, "aqi", "--standard", "hj633-2012", "--input", aqiInput, "--output", output},
             7},
            // The same file: 2026's daily report takes six of the values (no O3 1-hour) and
            // rounds each before its IAQI.
            {"halvent-cli aqi 2026 (6 values a row)",
             {cli, "aqi", "--standard", "hj633-2026", "--input", aqiInput, "--output", output},
             6},
        };
        for (const auto& [name, args, values] : runs) {
            const Measure m = name.starts_with("bare")    ? bare
                              : name.starts_with("floor") ? floor
                                                          : Run(args);
            if (m.status != 0) {
                std::fprintf(stderr, "%s failed with status %d\n", name.c_str(), m.status);
                return 1;
            }
            std::printf("%-36s %10ld %12.0f %10.3f %12ld %8.2f %8.2f %9.1f\n", name.c_str(), rows,
                        static_cast<double>(rows) / m.seconds, m.seconds, m.peakKiB,
                        m.seconds / bare.seconds, m.seconds / floor.seconds,
                        m.seconds * 1e9 / static_cast<double>(rows * values));
        }
        fs::remove(input);
        fs::remove(aqiInput);
        fs::remove(output);
    }
    return 0;
}
