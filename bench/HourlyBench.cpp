// aqi --from-hourly over a generated span of the platform's hourly station files, beside the
// shared floor (bare_pass: read lines, split, convert, write each back with a field more) run
// over the same bytes: station-hours per second on one thread and two, the ratio to the floor,
// and the peak resident memory at the span and at half of it (flat in hours when they agree).
//
//   ./hourly_bench [--days N] [--stations N] [--rounds N] [--folder DIR] [--cli PATH]
//                  [--floor PATH]
//
// The defaults are a year of 2,000 stations (17.5 million station-hours, about 2 GB of files):
// give --days 30 for a quick look.
#include "ChildRun.h"
#include "Sequence.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using halvent::bench::Sequence;

constexpr const char* Header =
    "timepoint,stationcode,longitude,latitude,area,positionname,primarypollutant,aqi,pm10,"
    "pm10_24h,pm2_5,pm2_5_24h,o3,o3_24h,o3_8h,o3_8h_24h,no2,no2_24h,so2,so2_24h,co,co_24h\n";

// A file per hour as the archive keeps them, and all of them in one file for the floor.
// Returns the bytes written per copy.
std::uintmax_t Generate(const fs::path& folder, int days, int stations) {
    fs::create_directories(folder / "hours");
    std::FILE* all = std::fopen((folder / "all.csv").c_str(), "wb");
    Sequence next;
    std::uintmax_t bytes = 0;
    std::string text;
    for (int hour = 0; hour < days * 24; ++hour) {
        char stamp[32];
        const int day = hour / 24;
        // Days counted from 2022-01-01 through 28-day months: a real calendar is not needed.
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:00:00", 2022 + day / 336,
                      day / 28 % 12 + 1, day % 28 + 1, hour % 24);
        text = Header;
        for (int s = 0; s < stations; ++s) {
            char row[256];
            std::snprintf(row, sizeof row,
                          "%s,%dA,116.3621,39.8784,城市,站点,细颗粒物(PM2.5),%d,%d,%d,%d,%d,%d,%d,"
                          "%d,%d,%d,%d,%d,%d,%d.%d,%d.%d\n",
                          stamp, 1001 + s, next(300), next(300), next(300), next(200), next(200),
                          next(300), next(300), next(250), next(250), next(120), next(120),
                          next(60), next(60), next(3), next(10), next(3), next(10));
            text += row;
        }
        char name[48];
        std::snprintf(name, sizeof name, "h%05d.csv", hour);
        std::FILE* f = std::fopen((folder / "hours" / name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::fwrite(text.data(), 1, text.size(), all);
        bytes += text.size();
    }
    std::fclose(all);
    return bytes;
}

using halvent::bench::Measure;
using halvent::bench::Run;
using halvent::bench::RunOnce;

// Seconds for `threads` threads each running the same loop of pure arithmetic: what two threads
// can gain on this machine at best, where two virtual cores need not be two whole cores.
double ArithmeticSeconds(unsigned threads) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; ++t) {
        running.emplace_back([] {
            volatile std::uint64_t sum = 0;
            for (std::uint64_t i = 0; i < 1'000'000'000; ++i) {
                sum = sum + i * i;
            }
        });
    }
    for (std::thread& t : running) {
        t.join();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int days = 365;
    int stations = 2000;
    int rounds = 3;
    std::string folder = (fs::temp_directory_path() / "halvent-hourly-bench").string();
    std::string cli = HALVENT_CLI;
    std::string floor = HALVENT_FLOOR;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--days") {
            days = std::max(2, std::atoi(argv[i + 1]));
        } else if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--stations") {
            stations = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--folder") {
            folder = argv[i + 1];
        } else if (option == "--cli") {
            cli = argv[i + 1];
        } else if (option == "--floor") {
            floor = argv[i + 1];
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const fs::path base(folder);
    fs::remove_all(base);
    std::printf("generating %d days of %d stations in %s ...\n", days, stations, folder.c_str());
    const std::uintmax_t bytes = Generate(base, days, stations);
    const double stationHours = static_cast<double>(days) * 24 * stations;

    const std::string out = (base / "out.csv").string();
    const auto hourly = [&](const char* threads) -> std::vector<std::string> {
        return {cli,         "aqi",   "--from-hourly",           "--standard", "hj633-2012",
                "--threads", threads, (base / "hours").string(), "--output",   out};
    };
    // The three in turn, round after round, each its best: a machine whose speed drifts over
    // minutes then slows all three alike.
    const std::vector<std::vector<std::string>> commands{
        {floor, (base / "all.csv").string(), out}, hourly("1"), hourly("2")};
    std::vector<Measure> best;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const Measure m = RunOnce(commands[c]);
            if (round == 0) {
                best.push_back(m);
                continue;
            }
            best[c].seconds = std::min(best[c].seconds, m.seconds);
            best[c].peakKiB = std::max(best[c].peakKiB, m.peakKiB);
            best[c].status = best[c].status != 0 ? best[c].status : m.status;
        }
    }
    const Measure bare = best[0];
    const Measure one = best[1];
    const Measure two = best[2];

    std::printf("%.1f MB, %.0f station-hours\n", static_cast<double>(bytes) / 1e6, stationHours);
    std::printf("%-28s %10s %16s %10s %10s\n", "", "seconds", "station-hours/s", "x floor",
                "peak MiB");
    const auto line = [&](const char* name, const Measure& m) {
        std::printf("%-28s %10.2f %16.0f %10.2f %10.1f%s\n", name, m.seconds,
                    stationHours / m.seconds, m.seconds / bare.seconds, m.peakKiB / 1024.0,
                    m.status == 0 ? "" : "  (failed)");
    };
    line("floor (bare_pass)", bare);
    line("--report daily, 1 thread", one);
    line("--report daily, 2 threads", two);
    std::printf("two threads against one: %.2fx faster\n", one.seconds / two.seconds);
    // Twice the work in the time two threads take, against one thread's.
    std::printf("two threads of pure arithmetic against one, this machine's ceiling: %.2fx\n",
                2 * ArithmeticSeconds(1) / ArithmeticSeconds(2));

    // Memory at half the span: flat in hours when it matches.
    std::vector<fs::path> later;
    for (const auto& entry : fs::directory_iterator(base / "hours")) {
        later.push_back(entry.path());
    }
    std::sort(later.begin(), later.end());
    for (std::size_t i = later.size() / 2; i < later.size(); ++i) {
        fs::remove(later[i]);
    }
    const Measure half = Run(hourly("2"));
    std::printf("peak memory: %.1f MiB over %d days, %.1f MiB over %d\n", two.peakKiB / 1024.0,
                days, half.peakKiB / 1024.0, days / 2);
    fs::remove_all(base);
    return bare.status != 0 || one.status != 0 || two.status != 0;
}
