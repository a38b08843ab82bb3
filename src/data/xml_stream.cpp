/*
 * Wraps an expat parser: the constructor registers static callbacks that find the XmlStream again
 * through expat's user data and forward local element names and text to the on_start, on_end and
 * on_text hooks. Callers push bytes with feed() and end with finish(). Both hand expat's status to
 * check(), which first rethrows an exception a hook raised, then refuses a document that declared
 * a DTD, and only then reports a parse error with its line. After stop() or such a halt, later
 * feed() and finish() calls do nothing.
 */
#include "data/xml_stream.h"

#include <expat.h>

#include <cstring>

#include "data/read_error.h"

namespace corvane {

XmlStream::XmlStream(std::string what) : parser_(XML_ParserCreate(nullptr)), what_(std::move(what)) {
    // XML_ParserCreate returns null when it cannot allocate, so this throws before any handler is
    // registered.
    if (!parser_) throw ReadError("Memoria insufficiente per leggere " + what_);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlStream::start_cb, &XmlStream::end_cb);
    XML_SetCharacterDataHandler(parser_, &XmlStream::text_cb);
    XML_SetStartDoctypeDeclHandler(parser_, &XmlStream::doctype_cb);
}

XmlStream::~XmlStream() { XML_ParserFree(parser_); }

std::string_view XmlStream::local(std::string_view name) {
    const auto colon = name.rfind(':');
    // The last colon decides: "x:sheet" gives "sheet", and a name without a prefix comes back
    // unchanged.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const char* XmlStream::attr(Attrs attrs, std::string_view name) {
    // The list holds name and value in turn and ends with a null name. Names are compared by their
    // local part, so asking for "id" also matches "r:id". The first match wins.
    for (int i = 0; attrs[i]; i += 2)
        if (local(attrs[i]) == name) return attrs[i + 1];
    return nullptr;
}

// No C++ exception may unwind through expat's C frames: callbacks park it and stop the parser.
template <typename F>
void XmlStream::guarded(F&& f) {
    // Once an exception is parked, later callbacks run nothing, so the first failure is the one
    // check() rethrows.
    if (error_) return;
    try {
        f();
    } catch (...) {
        error_ = std::current_exception();
        XML_StopParser(parser_, XML_FALSE);
    }
}

void XmlStream::start_cb(void* self, const char* name, const char** attrs) {
    auto* s = static_cast<XmlStream*>(self);
    if (s->on_start) s->guarded([&] { s->on_start(local(name), attrs); });
}

void XmlStream::end_cb(void* self, const char* name) {
    auto* s = static_cast<XmlStream*>(self);
    if (s->on_end) s->guarded([&] { s->on_end(local(name)); });
}

void XmlStream::text_cb(void* self, const char* text, int len) {
    auto* s = static_cast<XmlStream*>(self);
    if (s->on_text) s->guarded([&] { s->on_text(text, len); });
}

void XmlStream::doctype_cb(void* self, const char*, const char*, const char*, int) {
    auto* s = static_cast<XmlStream*>(self);
    // Only sets the flag and halts the parse at the declaration's start; check() turns the flag
    // into the error.
    s->doctype_ = true;
    XML_StopParser(s->parser_, XML_FALSE);
}

void XmlStream::stop() {
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

void XmlStream::check(int status) {
    if (error_) std::rethrow_exception(error_);
    if (doctype_) throw ReadError(what_ + ": XML con DTD non ammesso");
    if (status == XML_STATUS_ERROR) {
        // A parse halted by stop() makes expat return an error status (aborted), which is not a
        // failure here. The DTD flag is tested before this, so a DTD halt still throws.
        if (stopped_) return;
        throw ReadError(what_ + ": XML non valido (" + XML_ErrorString(XML_GetErrorCode(parser_)) + ", riga " +
                        std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
    }
}

void XmlStream::feed(const char* data, std::size_t len) {
    if (stopped_) return;
    while (len > 0) {
        // XML_Parse takes an int length, so large buffers go in slices of at most 2^30 bytes; 3
        // GiB becomes three calls.
        const int chunk = static_cast<int>(std::min<std::size_t>(len, 1 << 30));
        check(XML_Parse(parser_, data, chunk, XML_FALSE));
        // A hook that called stop() ends the loop without parsing the rest of the buffer.
        if (stopped_) return;
        data += chunk;
        len -= static_cast<std::size_t>(chunk);
    }
}

void XmlStream::finish() {
    if (stopped_) return;
    // The empty final call tells expat the document is complete, so an element left open is
    // reported here.
    check(XML_Parse(parser_, "", 0, XML_TRUE));
}

}  // namespace corvane
