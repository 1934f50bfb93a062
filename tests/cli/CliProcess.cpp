#include "CliProcess.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>

extern char** environ;

namespace halvent::cli::test {

namespace fs = std::filesystem;

void RunCases(const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.tag);
        const Outcome o = RunCli(c.args, c.input);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

ScratchFolder::ScratchFolder() {
    std::string templ = (fs::temp_directory_path() / "halvent-cli-test.XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = templ;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string ScratchFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Runs `program` with `args` as RunCli does, with the environment `env`.
Outcome Spawn(std::string program, const std::vector<std::string>& args, const std::string& input,
              const std::string& folder, const std::string& output, char* const* env) {
    // Standard streams through files: no pipe can fill up and stall either side.
    ScratchFolder io;
    io.Write("in", input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, io.File("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1,
                                     output.empty() ? io.File("out").c_str() : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, io.File("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    Outcome outcome;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return outcome;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = io.Read("out");
    outcome.err = io.Read("err");
    return outcome;
}

} // namespace

Outcome RunCli(const std::vector<std::string>& args, const std::string& input,
               const std::string& folder, const std::string& output) {
    return Spawn(HALVENT_CLI, args, input, folder, output, environ);
}

Outcome RunShell(const std::string& script, const std::string& folder) {
    // The environment as it is, with the built program first on PATH.
    std::vector<std::string> variables;
    const char* path = std::getenv("PATH");
    variables.push_back("PATH=" + fs::path(HALVENT_CLI).parent_path().string() +
                        (path ? std::string(":") + path : std::string()));
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).substr(0, 5) != "PATH=") {
            variables.emplace_back(*e);
        }
    }
    std::vector<char*> env;
    for (std::string& v : variables) {
        env.push_back(v.data());
    }
    env.push_back(nullptr);
    return Spawn("/bin/sh", {"-c", script}, "", folder, "", env.data());
}

} // namespace halvent::cli::test
