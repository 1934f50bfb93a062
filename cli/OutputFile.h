#pragma once

#include "Csv.h"

#include <stdexcept>
#include <string>

namespace halvent::cli {

// A failed read or write of a file: exit status 2.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard output or another open descriptor.
class DescriptorSink : public ByteSink {
public:
    DescriptorSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    void Write(std::string_view bytes) override;

protected:
    int fd_;
    std::string name_;
};

// A file written under a temporary name in the same folder and renamed into place by Commit(),
// so an old file stays whole until the new one is complete. The temporary file goes away when
// the object does without Commit(), and on SIGINT, SIGTERM or SIGHUP. A symbolic link is
// followed: the file it points to is replaced and keeps its mode. A path that exists and is no
// regular file (a device, a pipe) is written directly.
class OutputFile : public DescriptorSink {
public:
    explicit OutputFile(const std::string& name);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Commit();

private:
    std::string path_;      // the file replaced, links followed
    std::string temporary_; // empty when written directly
    bool done_ = false;
};

} // namespace halvent::cli
