#include "Csv.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

namespace halvent::cli {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// libcsv trims blanks around unquoted fields by default; the windows keep them, so do we.
int NoBlank(unsigned char) {
    return 0;
}

// libcsv grows its field buffer without bound; refusing beyond the largest cap makes that a
// parse error. The reader's own cap is checked on the fields it receives.
void* CappedRealloc(void* block, std::size_t size) {
    return size > CsvReader::MaxRecordBytes ? nullptr : std::realloc(block, size);
}

// libcsv grows its field buffer by this much at a time; its default of 128 bytes makes a long
// field cost a reallocation every 128 bytes.
constexpr std::size_t FieldBlock = 1u << 16;

} // namespace

CsvReader::CsvReader(char delimiter, CsvSink& sink, std::size_t maxRecordBytes)
    : sink_(sink), maxRecordBytes_(std::min(maxRecordBytes, MaxRecordBytes)),
      delimiter_(delimiter) {
    // Every line break outside quotes is reported, empty lines too, so lines can be counted.
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
        throw std::bad_alloc();
    }
    csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser_, NoBlank);
    csv_set_realloc_func(&parser_, CappedRealloc);
    csv_set_blk_size(&parser_, FieldBlock);
}

CsvReader::~CsvReader() {
    csv_free(&parser_);
}

void CsvReader::OnField(void* field, std::size_t size, void* self) {
    auto& reader = *static_cast<CsvReader*>(self);
    CsvRecord& record = reader.record_;
    // Each field also costs its end's place: a line of delimiters alone stays bounded too.
    if (record.data_.size() + size + sizeof(std::size_t) * record.ends_.size() >
        reader.maxRecordBytes_) {
        reader.tooLarge_ = true;
        return;
    }
    reader.endedAtLf_ = false;
    if (reader.pending_) {
        return;
    }
    try {
        if (size != 0) {
            record.data_.append(static_cast<const char*>(field), size);
        }
        record.ends_.push_back(record.data_.size());
    } catch (...) {
        reader.pending_ = std::current_exception();
    }
}

void CsvReader::OnRecordEnd(int terminator, void* self) {
    auto& reader = *static_cast<CsvReader*>(self);
    CsvRecord& record = reader.record_;
    reader.endedAtLf_ = terminator == '\n';
    if (reader.tooLarge_ || reader.pending_) {
        return;
    }
    record.line_ = reader.line_;
    // The next record starts after the line breaks inside this one's quoted fields and after its
    // own. A CR LF ends the record at the CR and reports the LF apart, as an empty line, which is
    // no line of its own; a CR alone ends a line too.
    const std::string_view data = record.data_;
    for (std::size_t at = data.find('\n'); at != std::string_view::npos;
         at = data.find('\n', at + 1)) {
        ++reader.line_;
    }
    const bool lfOfCrLf = terminator == '\n' && reader.afterCr_ && record.ends_.empty();
    if ((terminator == '\n' && !lfOfCrLf) || terminator == '\r') {
        ++reader.line_;
    }
    reader.afterCr_ = terminator == '\r';
    if (record.ends_.empty()) {
        return; // an empty line
    }
    record.endsWithCr_ = terminator == '\r';
    // No exception may cross libcsv's C frames: it waits until csv_parse has returned.
    try {
        reader.sink_.OnRecord(record);
    } catch (...) {
        reader.pending_ = std::current_exception();
    }
    record.data_.clear();
    record.ends_.clear();
}

void CsvReader::CheckParser(std::size_t parsed, std::size_t size) {
    if (pending_) {
        std::rethrow_exception(std::exchange(pending_, nullptr));
    }
    // A field still being read lies in libcsv's buffer, not yet in the record.
    if (csv_get_buffer_size(&parser_) > maxRecordBytes_) {
        tooLarge_ = true;
    }
    if (tooLarge_ || csv_error(&parser_) == CSV_ENOMEM || csv_error(&parser_) == CSV_ETOOBIG) {
        throw CsvError(line_, "a record longer than " +
                                  (maxRecordBytes_ >= (1u << 20)
                                       ? std::to_string(maxRecordBytes_ >> 20) + " MiB"
                                       : std::to_string(maxRecordBytes_ >> 10) + " KiB"));
    }
    if (parsed != size) {
        throw CsvError(line_, "a quote inside an unquoted field or after a closing quote");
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
        const std::size_t lf = bytes.find('\n');
        if (atRecordStart_ && lf != std::string_view::npos && SplitPlainLine(bytes.substr(0, lf))) {
            bytes.remove_prefix(lf + 1);
            continue;
        }
        // libcsv reads up to the next line end, after which a record may start again.
        const std::size_t size = lf == std::string_view::npos ? bytes.size() : lf + 1;
        endedAtLf_ = false;
        const std::size_t parsed =
            csv_parse(&parser_, bytes.data(), size, OnField, OnRecordEnd, this);
        CheckParser(parsed, size);
        atRecordStart_ = lf != std::string_view::npos && endedAtLf_;
        bytes.remove_prefix(size);
    }
}

bool CsvReader::SplitPlainLine(std::string_view line) {
    const bool crlf = !line.empty() && line.back() == '\r';
    const std::string_view text = crlf ? line.substr(0, line.size() - 1) : line;
    // The reader's cap counts each field's end as well: at most one field per byte and one more.
    if (text.size() > (maxRecordBytes_ - sizeof(std::size_t)) / (1 + sizeof(std::size_t))) {
        return false;
    }
    // Line counting as OnRecordEnd counts libcsv's reports: an empty line is no record, and
    // the LF of a CR LF whose CR ended the line before is no line of its own.
    if (text.empty()) {
        if (crlf || !afterCr_) {
            ++line_;
        }
        afterCr_ = false;
        return true;
    }
    CsvRecord& record = record_;
    record.ends_.clear();
    // One pass: the field ends, and a quote or CR sends the line to libcsv.
    const char* const data = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = data[i];
        if (c == delimiter_) {
            record.ends_.push_back(i);
        } else if (c == '"' || c == '\r') {
            record.ends_.clear();
            return false;
        }
    }
    record.ends_.push_back(text.size());
    record.data_.assign(text);
    record.gap_ = 1;
    record.line_ = line_++;
    record.endsWithCr_ = crlf;
    afterCr_ = false;
    sink_.OnRecord(record);
    record.data_.clear();
    record.ends_.clear();
    record.gap_ = 0;
    return true;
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
        throw CsvError(line_, "a quoted field that never ends");
    }
    CheckParser(0, 0);
}

std::vector<std::vector<std::string>> ReadRecords(std::string_view text, char delimiter) {
    class Collect : public CsvSink {
    public:
        void OnRecord(const CsvRecord& record) override {
            auto& row = rows.emplace_back();
            for (std::size_t i = 0; i < record.size(); ++i) {
                row.emplace_back(record[i]);
            }
        }
        std::vector<std::vector<std::string>> rows;
    } collect;
    CsvReader reader(delimiter, collect);
    reader.Feed(text);
    reader.Finish();
    return std::move(collect.rows);
}

CsvWriter::CsvWriter(char delimiter, std::string_view lineEnd, ByteSink& sink)
    : delimiter_(delimiter), lineEnd_(lineEnd), sink_(sink), buffer_(BlockSize * 2) {
    for (char c : {delimiter, '"', '\r', '\n'}) {
        special_[static_cast<unsigned char>(c)] = true;
    }
}

void CsvWriter::MakeRoom(std::size_t bytes) {
    Flush();
    if (bytes > buffer_.size()) {
        buffer_.resize(bytes);
    }
}

void CsvWriter::Raw(std::string_view bytes) {
    char* out = Room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    used_ += bytes.size();
}

namespace {

// Whether any of the eight bytes of `word` is `byte` (exact: no false alarms).
bool HasByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t v = word ^ (0x0101010101010101ull * byte);
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
}

} // namespace

// Eight bytes at a time: most fields are plain and then copied whole.
bool CsvWriter::NeedsQuotes(std::string_view field) const {
    const char* p = field.data();
    const std::size_t n = field.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (HasByte(word, static_cast<unsigned char>(delimiter_)) || HasByte(word, '"') ||
            HasByte(word, '\r') || HasByte(word, '\n')) {
            return true;
        }
    }
    for (; i < n; ++i) {
        if (special_[static_cast<unsigned char>(p[i])]) {
            return true;
        }
    }
    return false;
}

void CsvWriter::Field(std::string_view field) {
    char* const begin = Room(2 * field.size() + 3);
    char* out = begin;
    if (!firstField_) {
        *out++ = delimiter_;
    }
    firstField_ = false;
    if (!NeedsQuotes(field)) {
        if (!field.empty()) {
            std::memcpy(out, field.data(), field.size());
        }
        out += field.size();
    } else {
        *out++ = '"';
        for (char c : field) {
            if (c == '"') {
                *out++ = '"';
            }
            *out++ = c;
        }
        *out++ = '"';
    }
    used_ += static_cast<std::size_t>(out - begin);
}

void CsvWriter::PlainFields(std::string_view joined) {
    char* out = Room(joined.size() + 1);
    if (!firstField_) {
        *out++ = delimiter_;
        ++used_;
    }
    firstField_ = false;
    std::memcpy(out, joined.data(), joined.size());
    used_ += joined.size();
}

void CsvWriter::EndRecord() {
    Raw(lineEnd_);
    firstField_ = true;
    if (used_ >= BlockSize) {
        Flush();
    }
}

void CsvWriter::Flush() {
    if (used_ != 0) {
        sink_.Write(std::string_view(buffer_.data(), used_));
        used_ = 0;
    }
}

} // namespace halvent::cli
