/*
 * Checks the streaming XML scanner. A recording handler turns its start, end and text events into
 * one line, and the same document must give the same line whatever size of pieces it is fed in.
 * Malformed documents, including one with a document type declaration, must raise ReadError.
 */
#include <gtest/gtest.h>

#include "data/fast_xml.h"
#include "data/read_error.h"

using namespace corvane;

namespace {

// Records the events as one line of text.
class Recorder : public FastXmlHandler {
public:
    void start(std::string_view name, const std::vector<XmlAttr>& attrs) override {
        flush();
        log += "<" + std::string(name);
        for (const auto& a : attrs) log += " " + std::string(a.name) + "=" + std::string(a.value);
        log += ">";
    }
    void end(std::string_view name) override {
        flush();
        log += "</" + std::string(name) + ">";
    }
    // Text can arrive in several calls when a chunk boundary splits it, so pieces are joined here
    // and written out only when the next tag or the end comes.
    void text(std::string_view piece) override { text_ += piece; }
    void flush() {
        if (!text_.empty()) log += "[" + text_ + "]";
        text_.clear();
    }
    std::string log;

private:
    std::string text_;
};

// Feeds doc in slices of chunk bytes, the last one shorter. finish ends the document, and the
// final flush writes any text still held.
std::string scan(const std::string& doc, std::size_t chunk) {
    Recorder r;
    FastXmlScanner s(r, "test");
    for (std::size_t i = 0; i < doc.size(); i += chunk) s.feed(doc.data() + i, std::min(chunk, doc.size() - i));
    s.finish();
    r.flush();
    return r.log;
}

}  // namespace

TEST(FastXml, SameEventsWhateverTheChunkSize) {
    const std::string doc =
        "<?xml version=\"1.0\"?>\r\n<!-- a comment --><x:ws a='1' b=\"&lt;&amp;&#233;&#x1F600;\">"
        "<row r=\"2\"><c><v>12.5</v></c><c t=\"inlineStr\"><is><t>a&amp;b\r\nc</t></is></c>"
        "<c><v><![CDATA[<raw>]]></v></c><e/></row></x:ws>";
    // The x: prefix is dropped, references are decoded in text and attributes, CRLF becomes LF,
    // and CDATA passes as plain text. The empty e element gives a start and an end, and the
    // declaration, the comment and the line break before the root give no events.
    const std::string expected =
        "<ws a=1 b=<&é😀><row r=2><c><v>[12.5]</v></c><c t=inlineStr><is><t>[a&b\nc]</t></is></c>"
        "<c><v>[<raw>]</v></c><e></e></row></ws>";
    // A chunk of 1 splits every tag, entity and multi-byte reference across calls.
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u, 4096u}) EXPECT_EQ(scan(doc, chunk), expected) << chunk;
}

TEST(FastXml, RefusesMalformedDocuments) {
    const char* bad[] = {
        "<a><b></a>",                       // wrong nesting
        "<a>",                              // not closed
        "<a></a><b></b>",                   // two roots
        "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>",
        "<a>&unknown;</a>",
        "<a b=1></a>",                      // unquoted attribute
        "<a>&#0;</a>",
        "",
        "<a",
    };
    for (const char* doc : bad) EXPECT_THROW(scan(doc, 3), ReadError) << doc;
}
