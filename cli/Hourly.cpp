#include "Hourly.h"

#include "BatchRun.h"
#include "HourlyAverager.h"
#include "HourlyCheck.h"
#include "HourlyParallel.h"
#include "JsonLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <thread>

namespace halvent::cli {

using hourly::Averager;
using hourly::CheckCounts;
using hourly::ExpandPaths;
using hourly::FileParser;
using hourly::InputFile;
using hourly::MakeAverager;
using hourly::MakeCheckJob;
using hourly::ParallelReader;
using hourly::PollutantOfName;
using hourly::Probe;

namespace {

// Appends to a string; the derived rows wait there until the aqi job reads them.
class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string& text_;
};

} // namespace

int RunHourly(const HourlySettings& settings, const std::vector<std::string>& paths, ByteSink& out,
              const HourlyReport& report) {
    if (settings.check && settings.aqi.report != AqiReport::Hourly) {
        throw UsageError("--check compares the published hourly AQI: give --report hourly");
    }
    for (const auto& [key, name] : settings.columns) {
        static const std::array<std::string_view, 6> keys{"station", "time", "pollutant",
                                                          "value",   "aqi",  "primary"};
        if (std::find(keys.begin(), keys.end(), AsciiLowered(key)) == keys.end() &&
            !PollutantOfName(key)) {
            throw UsageError("--column " + key + "=" + name + ": KEY is one of " +
                             HourlyColumnKeyList());
        }
    }
    std::vector<InputFile> files;
    for (const std::string& path : ExpandPaths(paths)) {
        InputFile file = Probe(path, settings);
        if (file.empty) {
            report("warning: " + path + ": empty, skipped");
            continue;
        }
        files.push_back(std::move(file));
    }
    std::stable_sort(files.begin(), files.end(), [](const InputFile& a, const InputFile& b) {
        return a.firstHour < b.firstHour;
    });

    std::string pending;
    StringSink pendingSink(pending);
    CsvWriter derived(',', "\n", pendingSink);
    const std::unique_ptr<Averager> averager = MakeAverager(settings, derived, report);
    derived.Flush();

    const unsigned threads =
        settings.threads > 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
    std::unique_ptr<ParallelReader> parallel;
    if (threads > 1 && files.size() > 1) {
        // The workers parse; this thread averages, assesses and writes.
        parallel = std::make_unique<ParallelReader>(files, settings, threads);
    }
    std::size_t next = 0;
    std::unique_ptr<FileParser> current;
    bool ended = false;
    // Derived rows for the aqi job: input is read chunk by chunk until some are waiting.
    std::size_t taken = 0;
    const ReadBytes read = [&](char* into, std::size_t size) -> std::size_t {
        while (pending.size() == taken && !ended) {
            pending.clear();
            taken = 0;
            if (next == files.size()) {
                averager->End();
                derived.Flush();
                ended = true;
                break;
            }
            if (parallel) {
                if (!parallel->Feed(next, *averager)) {
                    ++next;
                }
            } else {
                if (!current) {
                    current = std::make_unique<FileParser>(files[next], settings, *averager);
                }
                if (!current->Step()) {
                    current.reset();
                    ++next;
                }
            }
            derived.Flush();
        }
        const std::size_t n = std::min(size, pending.size() - taken);
        std::memcpy(into, pending.data() + taken, n);
        taken += n;
        return n;
    };

    RunSettings run;
    run.delimiter = ',';
    run.batch.allowMissing = true;
    run.batch.naMarkers = {"/"};
    run.batch.inputName = "averaged rows";
    CheckCounts counts;
    const JobFactory factory = [&](const BatchOptions& options) -> std::unique_ptr<RowJob> {
        std::unique_ptr<RowJob> job = MakeAqiJob(settings.aqi, options);
        if (!settings.check) {
            return job;
        }
        return MakeCheckJob(std::move(job), counts);
    };
    std::unique_ptr<JsonLinesSink> json;
    if (settings.jsonLines) {
        json = std::make_unique<JsonLinesSink>(out, ".");
    }
    int status = RunCsv(run, factory, read, json ? static_cast<ByteSink&>(*json) : out,
                        [&](std::string_view line) { report(line); });
    if (json) {
        json->Finish();
    }
    if (averager->empty() > 0) {
        report(std::to_string(averager->empty()) +
               (settings.aqi.report == AqiReport::Daily ? " station-days" : " station-hours") +
               " without any value: no row written for them");
    }
    if (averager->faults() > 0) {
        report(std::to_string(averager->faults()) + " input rows failed");
        status = 1;
    }
    if (settings.check) {
        report("check: " + std::to_string(counts.ok) + " ok, " + std::to_string(counts.differ) +
               " differ, " + std::to_string(counts.unpublished) + " without a published AQI");
        if (counts.differ > 0) {
            status = 1;
        }
    }
    return status;
}

} // namespace halvent::cli
