#pragma once

#include <string>
#include <vector>

namespace halvent::cli::test {

struct Outcome {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs the built halvent-cli with `args` and `input` on its standard input, in `folder` when
// given (else the current one); standard output goes to `output` when given (e.g. /dev/full).
Outcome RunCli(const std::vector<std::string>& args, const std::string& input = "",
               const std::string& folder = "", const std::string& output = "");

// Runs `script` with /bin/sh in `folder`, the built halvent-cli first on PATH, so that a command
// line runs as a reader would type it (globs and all).
Outcome RunShell(const std::string& script, const std::string& folder);

// One run of the program with a file on standard input and all it must give back.
struct FileCase {
    const char* tag;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out; // whole standard output
    std::string err; // whole standard error
};

// Runs each case and checks status, output and messages, naming the case on failure.
void RunCases(const std::vector<FileCase>& cases);

// A fresh folder for one test, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    std::vector<std::string> Names() const; // the folder's entries, sorted

private:
    std::string path_;
};

} // namespace halvent::cli::test
