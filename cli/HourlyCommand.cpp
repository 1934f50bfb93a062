#include "HourlyCommand.h"

#include "Columns.h"
#include "OutputFile.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace halvent::cli {

int RunFromHourly(const HourlySettings& settings, const std::vector<std::string>& paths,
                  const std::string& output) {
    const auto say = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
    try {
        if (paths.empty()) {
            throw UsageError("--from-hourly reads files or folders: name at least one");
        }
        int status = 0;
        if (output.empty() || output == "-") {
            DescriptorSink out(STDOUT_FILENO, "<stdout>");
            status = RunHourly(settings, paths, out, say);
        } else {
            OutputFile out(output);
            status = RunHourly(settings, paths, out, say);
            out.Commit();
        }
        return status;
    } catch (const UsageError& e) {
        say(std::string("halvent-cli: ") + e.what());
    } catch (const IoError& e) {
        say(std::string("halvent-cli: ") + e.what());
    } catch (const CsvError& e) {
        say(std::string("halvent-cli: line ") + std::to_string(e.line()) + ": " + e.what());
    }
    return 2;
}

} // namespace halvent::cli
