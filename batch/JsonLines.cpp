#include "JsonLines.h"

#include "BatchRun.h"

#include <cstdio>
#include <memory>

namespace halvent::cli {

namespace {

// The number's JSON text, or empty when the cell is no plain decimal number.
std::string NumberText(std::string_view t, char separator) {
    std::string out;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') {
        out += t[i++];
    }
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        out += t[i++];
    }
    if (i == start || (t[start] == '0' && i - start > 1)) {
        return "";
    }
    if (i < t.size() && t[i] == separator) {
        out += '.';
        const std::size_t dot = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            out += t[i++];
        }
        if (i == dot) {
            return "";
        }
    }
    return i == t.size() ? out : "";
}

} // namespace

std::string JsonQuoted(std::string_view t) {
    std::string q = "\"";
    for (char c : t) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            q += escape;
        } else {
            q += c;
        }
    }
    return q + '"';
}

JsonLinesSink::JsonLinesSink(ByteSink& out, std::string_view separator)
    : out_(out), separator_(separator.empty() ? '.' : separator[0]) {}

JsonLinesSink::~JsonLinesSink() = default;

void JsonLinesSink::Write(std::string_view bytes) {
    if (!reader_) {
        head_.append(bytes);
        const std::size_t eol = head_.find('\n');
        if (eol == std::string::npos) {
            return;
        }
        reader_ = std::make_unique<CsvReader>(
            SniffDelimiter(std::string_view(head_).substr(0, eol), separator_ == ','), *this);
        const std::string head = std::move(head_);
        head_.clear();
        reader_->Feed(head);
        return;
    }
    reader_->Feed(bytes);
}

void JsonLinesSink::Finish() {
    if (!reader_) {
        reader_ = std::make_unique<CsvReader>(SniffDelimiter(head_, separator_ == ','), *this);
        reader_->Feed(head_);
    }
    reader_->Finish();
    Flush();
}

void JsonLinesSink::OnRecord(const CsvRecord& record) {
    if (keys_.empty()) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            keys_.push_back(JsonQuoted(record[i]));
        }
        return;
    }
    line_ += '{';
    for (std::size_t i = 0; i < record.size() && i < keys_.size(); ++i) {
        line_ += (i == 0 ? "" : ",") + keys_[i] + ':';
        const std::string_view cell = record[i];
        const std::string number = NumberText(cell, separator_);
        line_ += cell.empty() ? std::string("null") : number.empty() ? JsonQuoted(cell) : number;
    }
    line_ += "}\n";
    if (line_.size() > CsvWriter::BlockSize) {
        Flush();
    }
}

void JsonLinesSink::Flush() {
    if (!line_.empty()) {
        out_.Write(line_);
        line_.clear();
    }
}

} // namespace halvent::cli
