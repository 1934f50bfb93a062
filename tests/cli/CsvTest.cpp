// The CSV reading and writing pieces on their own.
#include "Csv.h"

#include "BatchRun.h"
#include "Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace halvent::cli {
namespace {

struct Record {
    std::vector<std::string> fields;
    std::uint64_t line;
    friend bool operator==(const Record&, const Record&) = default;
};

class Collect : public CsvSink {
public:
    void OnRecord(const CsvRecord& record) override {
        Record r{{}, record.line()};
        for (std::size_t i = 0; i < record.size(); ++i) {
            r.fields.emplace_back(record[i]);
        }
        records.push_back(std::move(r));
    }
    std::vector<Record> records;
};

// Fed in pieces of `step` bytes: the records and their lines do not depend on where blocks end.
std::vector<Record> Read(const std::string& text, std::size_t step) {
    Collect collect;
    CsvReader reader(',', collect);
    for (std::size_t i = 0; i < text.size(); i += step) {
        reader.Feed(std::string_view(text).substr(i, step));
    }
    reader.Finish();
    return collect.records;
}

TEST(CsvReader, RecordsAndTheLinesTheyStartOn) {
    const std::string text = "\xEF\xBB\xBF"
                             "a, b ,\"c,d\"\r\n"
                             "\n"
                             "\"multi\nline\",\"q\"\"uote\"\n"
                             ",\n"
                             "last";
    const std::vector<Record> expected{
        {{"a", " b ", "c,d"}, 1},
        {{"multi\nline", "q\"uote"}, 3},
        {{"", ""}, 5},
        {{"last"}, 6},
    };
    for (std::size_t step : {1u, 2u, 3u, 7u, 1000u}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Read(text, step), expected);
    }
    // Lines ended by a CR alone, and a CR LF after them.
    EXPECT_EQ(Read("a\rb\r\rc\r\nd", 1000),
              (std::vector<Record>{{{"a"}, 1}, {{"b"}, 2}, {{"c"}, 4}, {{"d"}, 5}}));
}

TEST(CsvReader, FileFaults) {
    const std::vector<std::pair<std::string, std::uint64_t>> cases{
        {"a\n\"open\nnever closed", 2},
        {"a\nb\"c\n", 2},
        {"a\n\"x\"y\n", 2},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        try {
            Read(text, 1000);
            ADD_FAILURE() << "no error";
        } catch (const CsvError& e) {
            EXPECT_EQ(e.line(), line);
        }
    }
}

TEST(CsvReader, RecordBeyondTheCapIsAFileError) {
    constexpr std::size_t cap = 1 << 20;
    const std::string block(1 << 16, 'x');
    for (const std::string& tail : {std::string(), std::string(",")}) {
        SCOPED_TRACE(tail.empty() ? "one long field" : "many fields");
        Collect collect;
        CsvReader reader(',', collect, cap);
        const std::string piece = tail.empty() ? block : std::string(block.size(), ',');
        try {
            for (std::size_t fed = 0; fed <= 2 * cap; fed += piece.size()) {
                reader.Feed(piece);
            }
            reader.Finish();
            ADD_FAILURE() << "no error";
        } catch (const CsvError& e) {
            EXPECT_EQ(std::string(e.what()), "a record longer than 1 MiB");
            EXPECT_EQ(e.line(), 1u);
        }
        EXPECT_TRUE(collect.records.empty());
    }
}

class Capture : public ByteSink {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    Capture capture;
    CsvWriter writer(';', "\r\n", capture);
    for (const char* field : {"plain", "a;b", "say \"hi\"", "two\nlines", "a,b", ""}) {
        writer.Field(field);
    }
    writer.EndRecord();
    writer.Flush();
    EXPECT_EQ(capture.text, "plain;\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\";a,b;\r\n");
}

TEST(IsUtf8, WellFormedOnly) {
    EXPECT_TRUE(IsUtf8("plain ascii text, long enough for words"));
    EXPECT_TRUE(IsUtf8("二氧化硫 µg/m³ 😀"));
    for (const char* bad : {"\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                            "\xff", "abcdefgh\x80"}) {
        EXPECT_FALSE(IsUtf8(bad)) << bad;
    }
}

} // namespace
} // namespace halvent::cli

namespace halvent::cli {
namespace {

TEST(SniffDelimiter, TheHeaderLinesMostFrequentOutsideQuotes) {
    const std::vector<std::tuple<std::string, bool, char>> cases{
        {"date,so2,no2,tsp\n1;2", false, ','},
        {"datum;SO2;NO2;TSP\r\n", false, ';'},
        {"so2\tno2\ttsp", false, '\t'},
        {"\"a;b;c\",so2,no2", false, ','}, // delimiters inside quotes do not count
        {"so2;no2,tsp;pm10", false, ';'},  // the most frequent
        {"so2,no2;tsp", false, ','},       // ties in the order , ; tab
        {"so2", false, ','},               // none: the comma
        {"so2,no2,tsp", true, ';'},        // --decimal-comma never splits at commas
        {"so2\tno2\ttsp,x", true, '\t'},
    };
    for (const auto& [line, decimalComma, expected] : cases) {
        EXPECT_EQ(SniffDelimiter(line, decimalComma), expected) << line;
    }
}

TEST(ForeignFormat, NamesWhatTheFileIs) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string("\x1f\x8b\x08\0", 4), "gzip"},
        {std::string("PK\x03\x04", 4), "ZIP archive"},
        {std::string("\xff\xfe\0\0s\0\0\0", 8), "UTF-32"},
        {std::string("\xff\xfes\0o\0", 6), "iconv -f UTF-16 -t UTF-8"},
        {std::string("\xfe\xff\0s\0o", 6), "iconv -f UTF-16 -t UTF-8"},
        {std::string("s\0o\0\x32\0,\0", 8), "iconv -f UTF-16LE"},
        {std::string("\0s\0o\0\x32\0,", 8), "iconv -f UTF-16BE"},
    };
    for (const auto& [start, named] : cases) {
        const auto found = ForeignFormat(start);
        ASSERT_TRUE(found) << named;
        EXPECT_NE(found->find(named), std::string::npos) << *found;
    }
    for (const std::string& text :
         {std::string("so2,no2,tsp\n"), std::string("\xb1\xb1\xbe\xa9,so2"),
          std::string("\xEF\xBB\xBFso2"), std::string()}) {
        EXPECT_FALSE(ForeignFormat(text)) << text;
    }
}

// Plain lines are split without libcsv: the same records, lines and line ends as libcsv gives,
// whichever way the bytes arrive.
TEST(CsvReader, PlainLinesAsLibcsvReadsThem) {
    const std::string text = "a,b,c\r\n\r\n1,,3\n\"q\nx\",2,3\n\n , ,\r4,5,6\r\n7,8,9";
    class Lines : public CsvSink {
    public:
        void OnRecord(const CsvRecord& record) override {
            std::string row = std::to_string(record.line()) + (record.endsWithCr() ? "r:" : ":");
            for (std::size_t i = 0; i < record.size(); ++i) {
                row.append("[").append(record[i]).append("]");
            }
            rows.push_back(row);
        }
        std::vector<std::string> rows;
    };
    const std::vector<std::string> expected{"1r:[a][b][c]", "3:[1][][3]",   "4:[q\nx][2][3]",
                                            "7r:[ ][ ][]",  "8r:[4][5][6]", "9:[7][8][9]"};
    for (std::size_t block = 1; block <= text.size(); ++block) {
        Lines lines;
        CsvReader reader(',', lines);
        for (std::size_t at = 0; at < text.size(); at += block) {
            reader.Feed(std::string_view(text).substr(at, block));
        }
        reader.Finish();
        EXPECT_EQ(lines.rows, expected) << "blocks of " << block;
    }
}

} // namespace
} // namespace halvent::cli

namespace halvent::cli {
namespace {

// The writer looks at eight bytes at a time: a special byte anywhere in a long field is found,
// and bytes next to the special ones in value (or with the high bit) are not taken for them.
TEST(CsvWriter, FindsSpecialBytesAtEveryPlace) {
    for (const char special : {';', '"', '\r', '\n'}) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string field(20, 'a');
            field[at] = special;
            Capture capture;
            CsvWriter writer(';', "\n", capture);
            writer.Field(field);
            writer.Flush();
            EXPECT_EQ(capture.text.front(), '"') << static_cast<int>(special) << " at " << at;
        }
    }
    std::string plain;
    for (int c :
         {':', '<', '!', '#', '\x0c', '\x0e', ',', '\x80', '\xbb', '\xff', '\x01', '\x0b'}) {
        plain += static_cast<char>(c);
    }
    plain += plain;
    Capture capture;
    CsvWriter writer(';', "\n", capture);
    writer.Field(plain);
    writer.Flush();
    EXPECT_EQ(capture.text, plain);
}

} // namespace
} // namespace halvent::cli
