#pragma once

#include "Csv.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvent::cli {

// A text as a JSON string: quotes, backslashes and control characters escaped.
std::string JsonQuoted(std::string_view text);

// The CSV a row job writes, turned into JSON lines on the way out: one object per row keyed by
// the header, a cell that is a plain decimal number as a number (with `separator` as its
// decimal point), an empty cell as null, anything else as a string. The delimiter is the header
// line's (SniffDelimiter).
class JsonLinesSink : public ByteSink, public CsvSink {
public:
    JsonLinesSink(ByteSink& out, std::string_view separator);
    ~JsonLinesSink() override;
    void Write(std::string_view bytes) override;
    // The last row, and everything to `out`.
    void Finish();
    void OnRecord(const CsvRecord& record) override;

private:
    void Flush();

    ByteSink& out_;
    char separator_;
    std::string head_; // bytes before the first line break, to find the delimiter
    std::unique_ptr<CsvReader> reader_;
    std::vector<std::string> keys_;
    std::string line_;
};

} // namespace halvent::cli
