/*
 * Checks read_csv on fixture files and parse_csv_text on strings. It covers header names, quoted
 * fields holding commas, quotes and line breaks, CRLF endings, and number or text cells. It also
 * covers the fallback from UTF-8 to Latin-1, UTF-16 with a byte-order mark, and the ReadError
 * messages that refuse binary data or too many fields.
 */
#include <gtest/gtest.h>

#include "data/csv_reader.h"
#include "data/read_error.h"
#include "data/value_text.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::column_texts;

namespace {
std::string fixture(const std::string& name) { return std::string(CORVANE_FIXTURES) + "/csv/" + name; }
}  // namespace

TEST(CsvReader, BomQuotesEmbeddedBreaksAndNumbers) {
    const Table t = read_csv(fixture("utf8_bom.csv"));
    EXPECT_EQ(t.column(0).name, "EU PAS number");
    EXPECT_EQ(t.row_count(), 6u);
    const auto desc = column_texts(t, "Study description");
    // A quoted description keeps its line break inside one cell instead of starting a new row.
    EXPECT_NE(desc[0].find('\n'), std::string::npos);
    const auto titles = column_texts(t, "Study title");
    EXPECT_EQ(titles[1], "Studio \"real world\" su Immaginumab in pazienti anziani");
    // at takes the row, then the column, as the one-row tables below show; column 6 of the first
    // row is read as a number.
    EXPECT_TRUE(t.at(0, 6).is_number());
}

TEST(CsvReader, Latin1FallbackGivesTheSameTable) {
    const Table utf8 = read_csv(fixture("utf8_bom.csv"));
    const Table latin1 = read_csv(fixture("latin1.csv"));
    ASSERT_EQ(utf8.column_names(), latin1.column_names());
    for (const auto& name : utf8.column_names()) EXPECT_EQ(column_texts(utf8, name), column_texts(latin1, name)) << name;
    // With the encoding forced to UTF-8 there is no Latin-1 fallback, so the same file is refused.
    CsvOptions strict;
    strict.encoding = CsvEncoding::Utf8;
    EXPECT_THROW(read_csv(fixture("latin1.csv"), strict), ReadError);
}

TEST(CsvReader, CrlfTrailingEmptyColumnsAndMissingCounts) {
    const Table t = read_csv(fixture("crlf.csv"));
    // Headers left empty are named after their zero-based position, here columns 4 and 5.
    EXPECT_EQ(t.column_names(),
              (std::vector<std::string>{"ADR (PT)", "Serious", "Non Serious", "Grand total", "Unnamed: 4", "Unnamed: 5"}));
    EXPECT_EQ(t.row_count(), 21u);
    const auto pts = column_texts(t, "ADR (PT)");
    EXPECT_EQ(pts.back(), "Grand total");
    for (const auto& p : pts) EXPECT_EQ(p.find('\r'), std::string::npos);
    bool some_missing = false;
    for (const auto& c : t.column(1).cells) some_missing |= c.empty();
    for (const auto& c : t.column(2).cells) some_missing |= c.empty();
    for (const auto& c : t.column(3).cells) some_missing |= c.empty();
    EXPECT_TRUE(some_missing);
}

TEST(CsvReader, ParsesRfc4180Records) {
    // Three rows: CRLF and LF both close a record, doubled quotes give one quote, and the last
    // line needs no newline.
    const Table t = parse_csv_text("a,b,c\r\n1,\"x,y\",\"he said \"\"hi\"\"\"\n2,\"line\nbreak\",\n,,z");
    EXPECT_EQ(column_texts(t, "a"), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(column_texts(t, "b"), (std::vector<std::string>{"x,y", "line\nbreak", ""}));
    EXPECT_EQ(column_texts(t, "c"), (std::vector<std::string>{"he said \"hi\"", "", "z"}));
    // A column mixing numbers and texts keeps its texts as written.
    const Table mixed = parse_csv_text("id\n007\nA1\n");
    // Two values, not three: the final newline adds no empty row.
    EXPECT_EQ(column_texts(mixed, "id"), (std::vector<std::string>{"007", "A1"}));
    EXPECT_TRUE(mixed.at(0, 0).is_text());
}

TEST(CsvReader, Utf16WithAMarkReadsAsTextOtherBinaryIsRefused) {
    const std::string text = "nome,età\nAnna,7\n";
    // UTF-16 of the text above, both byte orders, with the byte-order mark.
    auto utf16 = [&](bool little) {
        std::string out = little ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
        const std::u16string units = u"nome,età\nAnna,7\n";
        for (char16_t u : units) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            out += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    };
    for (bool little : {true, false}) {
        const Table t = parse_csv_text(utf16(little));
        EXPECT_EQ(t.column_names(), (std::vector<std::string>{"nome", "età"})) << little;
        ASSERT_EQ(t.row_count(), 1u);
        EXPECT_EQ(text_form(t.at(0, 1)), "7");
    }
    // substr(2) drops the byte-order mark, and 20000 commas make one row of 20001 fields.
    struct Case {
        std::string bytes;
        const char* message;
    } refused[] = {
        {std::string(4096, '\0'), "contiene dati binari"},
        {utf16(true).substr(2), "UTF-16 senza indicatore"},
        {utf16(false).substr(2), "UTF-16 senza indicatore"},
        {std::string("a,b\n1,\x00\x01\x02\x03\n", 12), "contiene dati binari"},
        {std::string(20000, ','), "più di 16384 campi"},
    };
    // Each refused input must throw a ReadError whose message holds the expected words; reading it
    // without error is a failure.
    for (const auto& c : refused) {
        try {
            parse_csv_text(c.bytes);
            ADD_FAILURE() << c.message << ": read without error";
        } catch (const ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
