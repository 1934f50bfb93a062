#include "Csv.h"

#include <cstdlib>
#include <cstring>

namespace halvent::cli {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// libcsv trims blanks around unquoted fields by default; the windows keep them, so do we.
int NoBlank(unsigned char) {
    return 0;
}

// libcsv grows its field buffer without bound; refusing beyond the cap makes that a parse error.
void* CappedRealloc(void* block, std::size_t size) {
    return size > CsvReader::MaxRecordBytes ? nullptr : std::realloc(block, size);
}

// libcsv's own state value between records.
constexpr int RowNotBegun = 0;

} // namespace

CsvReader::CsvReader(char delimiter, CsvSink& sink) : sink_(sink) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        throw std::bad_alloc();
    }
    csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser_, NoBlank);
    csv_set_realloc_func(&parser_, CappedRealloc);
}

CsvReader::~CsvReader() {
    csv_free(&parser_);
}

void CsvReader::OnField(void* field, std::size_t size, void* self) {
    auto& reader = *static_cast<CsvReader*>(self);
    CsvRecord& record = reader.record_;
    if (record.data_.size() + size > MaxRecordBytes) {
        reader.tooLarge_ = true;
        return;
    }
    if (size != 0) {
        record.data_.append(static_cast<const char*>(field), size);
    }
    record.ends_.push_back(record.data_.size());
}

void CsvReader::OnRecordEnd(int terminator, void* self) {
    auto& reader = *static_cast<CsvReader*>(self);
    CsvRecord& record = reader.record_;
    if (reader.tooLarge_) {
        return;
    }
    record.endsWithCr_ = terminator == '\r';
    ++reader.records_;
    reader.sink_.OnRecord(record);
    record.data_.clear();
    record.ends_.clear();
}

void CsvReader::CheckParser(std::size_t parsed, std::size_t size) {
    if (tooLarge_ || csv_error(&parser_) == CSV_ENOMEM || csv_error(&parser_) == CSV_ETOOBIG) {
        throw CsvError(record_.line_,
                       "a record longer than " + std::to_string(MaxRecordBytes >> 20) + " MiB");
    }
    if (parsed != size) {
        throw CsvError(line_, "a quote inside an unquoted field or after a closing quote");
    }
}

// Fed one physical line at a time, so the line a record starts on is known.
void CsvReader::FeedLine(std::string_view bytes) {
    if (parser_.pstate == RowNotBegun) {
        record_.line_ = line_;
    }
    const std::size_t parsed =
        csv_parse(&parser_, bytes.data(), bytes.size(), OnField, OnRecordEnd, this);
    CheckParser(parsed, bytes.size());
    if (bytes.back() == '\n') {
        ++line_;
    }
}

void CsvReader::Feed(std::string_view bytes) {
    if (!bomChecked_) {
        const std::size_t take = std::min(bytes.size(), ByteOrderMark.size() - bomProbe_.size());
        bomProbe_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (bomProbe_.size() < ByteOrderMark.size() && ByteOrderMark.starts_with(bomProbe_)) {
            return;
        }
        bomChecked_ = true;
        if (bomProbe_ != ByteOrderMark) {
            const std::string probe = std::move(bomProbe_);
            Feed(probe);
        }
    }
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::size_t size = newline == std::string_view::npos ? bytes.size() : newline + 1;
        FeedLine(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
}

void CsvReader::Finish() {
    if (!bomChecked_) {
        bomChecked_ = true;
        if (bomProbe_ != ByteOrderMark) {
            const std::string probe = std::move(bomProbe_);
            Feed(probe);
        }
    }
    if (csv_fini(&parser_, OnField, OnRecordEnd, this) != 0) {
        CheckParser(0, 0);
        throw CsvError(record_.line_, "a quoted field that never ends");
    }
    CheckParser(0, 0);
}

CsvWriter::CsvWriter(char delimiter, std::string_view lineEnd, ByteSink& sink)
    : delimiter_(delimiter), lineEnd_(lineEnd), sink_(sink) {
    buffer_.reserve(BlockSize + (BlockSize >> 2));
}

void CsvWriter::Field(std::string_view field) {
    if (!firstField_) {
        buffer_ += delimiter_;
    }
    firstField_ = false;
    const char special[] = {delimiter_, '"', '\r', '\n', '\0'};
    if (field.find_first_of(special) == std::string_view::npos) {
        buffer_.append(field);
        return;
    }
    buffer_ += '"';
    for (char c : field) {
        if (c == '"') {
            buffer_ += '"';
        }
        buffer_ += c;
    }
    buffer_ += '"';
}

void CsvWriter::EndRecord() {
    buffer_.append(lineEnd_);
    firstField_ = true;
    if (buffer_.size() >= BlockSize) {
        Flush();
    }
}

void CsvWriter::Flush() {
    if (!buffer_.empty()) {
        sink_.Write(buffer_);
        buffer_.clear();
    }
}

} // namespace halvent::cli
