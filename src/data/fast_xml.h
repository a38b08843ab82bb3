#pragma once
// A fast streaming scanner for the large, plain XML of worksheet parts: elements, attributes,
// text with the predefined and numeric character references, CDATA, comments and processing
// instructions. It refuses document type declarations (and so every entity trick), checks that
// elements nest properly, and caps the size of a single tag. Expat still reads the small parts.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct XmlAttr {
    std::string_view name;   // local name, without prefix
    std::string_view value;  // references decoded
};

class FastXmlHandler {
public:
    virtual ~FastXmlHandler() = default;
    virtual void start(std::string_view name, const std::vector<XmlAttr>& attrs) = 0;
    virtual void end(std::string_view name) = 0;
    // Character data, in pieces; references decoded and line ends normalised.
    virtual void text(std::string_view piece) = 0;
    // Polled between elements: true stops the scan early (finish() then succeeds).
    virtual bool done() const { return false; }
};

class FastXmlScanner {
public:
    FastXmlScanner(FastXmlHandler& handler, std::string what);
    void feed(const char* data, std::size_t len);
    void finish();

private:
    std::size_t scan(std::string_view buf, bool final);
    std::size_t tag(std::string_view buf, std::size_t lt, bool final);
    void text_run(std::string_view raw);
    void decode_into(std::string_view raw, std::string& out);
    [[noreturn]] void fail(const std::string& why) const;

    FastXmlHandler& h_;
    std::string what_;
    std::string pending_;
    std::vector<std::string> stack_;
    std::vector<XmlAttr> attrs_;
    std::string attr_store_;
    std::string scratch_;
    std::size_t depth_ = 0;  // open elements: stack_[0 .. depth_)
    bool seen_root_ = false;
    bool stopped_ = false;
    bool pending_cr_ = false;
};

}  // namespace corvane
