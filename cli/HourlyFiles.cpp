#include "HourlyFiles.h"

#include "BatchRun.h"
#include "HourlyTime.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace halvent::cli::hourly {

class File {
public:
    explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "rb")), path_(path) {
        if (!f_) {
            throw UsageError(path + ": " + std::strerror(errno));
        }
    }
    ~File() { std::fclose(f_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::size_t Read(char* buffer, std::size_t size) {
        const std::size_t n = std::fread(buffer, 1, size, f_);
        if (n == 0 && std::ferror(f_)) {
            throw UsageError(path_ + ": read failed");
        }
        return n;
    }

private:
    std::FILE* f_;
    std::string path_;
};

namespace {

// Reads a file's header and first row to order the files by their first hour.
class FirstHour : public CsvSink {
public:
    struct Stop {};
    void OnRecord(const CsvRecord& record) override {
        if (names.empty()) {
            for (std::size_t i = 0; i < record.size(); ++i) {
                names.emplace_back(record[i]);
            }
            return;
        }
        first.clear();
        for (std::size_t i = 0; i < record.size(); ++i) {
            first.emplace_back(record[i]);
        }
        throw Stop{};
    }
    std::vector<std::string> names;
    std::vector<std::string> first;
};

} // namespace

std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            throw UsageError(path + ": " + std::strerror(errno));
        }
        if (!S_ISDIR(info.st_mode)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> inside;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.size() > 4 && AsciiLowered(name.substr(name.size() - 4)) == ".csv") {
                    inside.push_back(path + (path.ends_with('/') ? "" : "/") + name);
                }
            }
            ::closedir(dir);
        } else {
            throw UsageError(path + ": " + std::strerror(errno));
        }
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    if (files.empty()) {
        throw UsageError("--from-hourly: no .csv file in the folders given");
    }
    return files;
}

InputFile Probe(const std::string& path, const HourlySettings& s) {
    InputFile in{path};
    File file(path);
    std::string head;
    std::array<char, 4096> buffer;
    FirstHour probe;
    std::unique_ptr<CsvReader> reader;
    try {
        for (std::size_t n; (n = file.Read(buffer.data(), buffer.size())) > 0;) {
            if (!reader) {
                head.append(buffer.data(), n);
                const std::size_t eol = head.find('\n');
                if (eol == std::string::npos && head.size() < (1u << 20)) {
                    continue;
                }
                in.delimiter = SniffDelimiter(head.substr(0, eol), false);
                reader = std::make_unique<CsvReader>(in.delimiter, probe);
                reader->Feed(head);
                continue;
            }
            reader->Feed(std::string_view(buffer.data(), n));
        }
        if (!reader) {
            in.delimiter = SniffDelimiter(head, false);
            reader = std::make_unique<CsvReader>(in.delimiter, probe);
            reader->Feed(head);
        }
        reader->Finish();
    } catch (const FirstHour::Stop&) {
    } catch (const CsvError& e) {
        throw UsageError(path + ":" + std::to_string(e.line()) + ": " + e.what());
    }
    if (probe.names.empty()) {
        in.empty = true; // nothing at all: an hour the archive kept empty
        return in;
    }
    const Layout l = Recognise(probe.names, s, path);
    if (!probe.first.empty() && probe.first.size() == probe.names.size()) {
        std::optional<std::int64_t> hour;
        if (l.kind == HourlyLayout::StationColumns) {
            hour = ReadDateHour(probe.first[l.date], probe.first[l.hour]);
        } else {
            hour = ReadTimepoint(probe.first[l.time]);
        }
        if (hour) {
            in.firstHour = *hour;
        }
    }
    return in;
}

FileParser::FileParser(const InputFile& file, const HourlySettings& settings, HourSink& sink)
    : path_(file.path), file_(std::make_unique<File>(file.path)),
      reader_(MakeRecordReader(settings, path_, sink)), csv_(file.delimiter, *reader_) {}

FileParser::~FileParser() = default;

bool FileParser::Step() {
    const std::size_t n = file_->Read(buffer_.data(), buffer_.size());
    try {
        if (n > 0) {
            csv_.Feed(std::string_view(buffer_.data(), n));
            return true;
        }
        csv_.Finish();
    } catch (const CsvError& e) {
        throw UsageError(path_ + ":" + std::to_string(e.line()) + ": " + e.what());
    }
    reader_->End();
    return false;
}

} // namespace halvent::cli::hourly
