#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <csv.h>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvent::cli {

// A file-level fault of the CSV text: the rest of the file cannot be read as records.
class CsvError : public std::runtime_error {
public:
    CsvError(std::uint64_t line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    std::uint64_t line() const noexcept { return line_; }

private:
    std::uint64_t line_;
};

// One record, valid until the next one is read. Fields are the bytes as read, unquoted.
class CsvRecord {
public:
    std::size_t size() const noexcept { return ends_.size(); }
    std::string_view operator[](std::size_t i) const noexcept {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1] + gap_;
        return std::string_view(data_).substr(begin, ends_[i] - begin);
    }
    std::uint64_t line() const noexcept { return line_; } // physical line it starts on, from 1
    bool endsWithCr() const noexcept { return endsWithCr_; }
    // The fields as they stood in the file, delimiters between them, when no field was quoted
    // and none holds a quote or a line break: written back as they are, they are the same
    // fields. Empty otherwise.
    std::string_view plainLine() const noexcept {
        return gap_ != 0 ? std::string_view(data_) : std::string_view();
    }

private:
    friend class CsvReader;
    std::string data_;
    std::vector<std::size_t> ends_;
    std::size_t gap_ = 0; // 1 when data_ is the line itself, the delimiters kept
    std::uint64_t line_ = 0;
    bool endsWithCr_ = false;
};

class CsvSink {
public:
    virtual ~CsvSink() = default;
    virtual void OnRecord(const CsvRecord& record) = 0;
};

// RFC 4180 records, streamed through libcsv: quoted fields may hold the delimiter, quotes and
// line breaks; blanks are kept; a UTF-8 byte order mark at the start is dropped; lines without
// any field are skipped. Memory stays bounded by the longest record. Lines without a quote or
// a stray CR, the most of most files, are split directly, as libcsv would split them.
class CsvReader {
public:
    // A record larger than this is a file error, not an allocation without end.
    static constexpr std::size_t MaxRecordBytes = 64u << 20;

    CsvReader(char delimiter, CsvSink& sink, std::size_t maxRecordBytes = MaxRecordBytes);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Throws CsvError on a quote in the wrong place or a record beyond MaxRecordBytes; whatever
    // the sink throws passes through.
    void Feed(std::string_view bytes);
    // End of input: the last record without a line break, or an unterminated quoted field.
    void Finish();

private:
    static void OnField(void* field, std::size_t size, void* self);
    static void OnRecordEnd(int terminator, void* self);
    void CheckParser(std::size_t parsed, std::size_t size);
    // One line (without its LF, perhaps with the CR before it) at a record's start; false when
    // libcsv must read it.
    bool SplitPlainLine(std::string_view line);

    csv_parser parser_{};
    CsvSink& sink_;
    CsvRecord record_;
    std::uint64_t line_ = 1; // physical line of the next byte fed
    std::size_t maxRecordBytes_;
    bool afterCr_ = false; // the last line break was a CR
    char delimiter_;
    bool atRecordStart_ = true; // libcsv holds nothing of a record
    bool endedAtLf_ = false;    // the last thing libcsv reported was a record ended by LF
    bool tooLarge_ = false;
    std::exception_ptr pending_; // thrown by the sink inside libcsv, rethrown outside
    std::string bomProbe_; // the first bytes, until they are known not to be a byte order mark
    bool bomChecked_ = false;
};

// A whole text's records as strings; throws CsvError.
std::vector<std::vector<std::string>> ReadRecords(std::string_view text, char delimiter);

// Output bytes go to a sink in large blocks.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view bytes) = 0; // throws on failure
};

// RFC 4180 records: a field is quoted when it holds the delimiter, a quote or a line break.
class CsvWriter {
public:
    static constexpr std::size_t BlockSize = 1u << 16;

    CsvWriter(char delimiter, std::string_view lineEnd, ByteSink& sink);
    void Raw(std::string_view bytes);
    void Field(std::string_view field);
    // Fields that need no quotes, already joined by the delimiter (CsvRecord::plainLine).
    void PlainFields(std::string_view joined);
    void EndRecord();
    void Flush();
    void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }

private:
    // Where `bytes` more fit, flushing or growing first.
    char* Room(std::size_t bytes) {
        if (used_ + bytes > buffer_.size()) {
            MakeRoom(bytes);
        }
        return buffer_.data() + used_;
    }
    void MakeRoom(std::size_t bytes);
    bool NeedsQuotes(std::string_view field) const;

    char delimiter_;
    std::string lineEnd_;
    ByteSink& sink_;
    std::array<bool, 256> special_{}; // bytes that make a field quoted
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool firstField_ = true;
};

} // namespace halvent::cli
