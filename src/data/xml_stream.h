#pragma once
// A small push parser over expat that refuses DTDs (no entity tricks) and hands over local
// element names without their namespace prefix.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace corvane {

class XmlStream {
public:
    using Attrs = const char**;  // name, value, name, value, ..., nullptr
    std::function<void(std::string_view name, Attrs attrs)> on_start;
    std::function<void(std::string_view name)> on_end;
    std::function<void(const char* text, int len)> on_text;

    explicit XmlStream(std::string what);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    void feed(const char* data, std::size_t len);
    void finish();
    // Asks the parser to stop early; finish() then succeeds.
    void stop();

    static const char* attr(Attrs attrs, std::string_view name);
    static std::string_view local(std::string_view name);

private:
    static void start_cb(void* self, const char* name, const char** attrs);
    static void end_cb(void* self, const char* name);
    static void text_cb(void* self, const char* s, int len);
    static void doctype_cb(void* self, const char*, const char*, const char*, int);
    void check(int status);
    template <typename F>
    void guarded(F&& f);

    XML_ParserStruct* parser_;
    std::string what_;
    bool doctype_ = false;
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace corvane
