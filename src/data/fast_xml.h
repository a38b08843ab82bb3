#pragma once
// A fast streaming scanner for the large, plain XML of worksheet parts: elements, attributes,
// text with the predefined and numeric character references, CDATA, comments and processing
// instructions. It refuses document type declarations (and so every entity trick), checks that
// elements nest properly, and caps the size of a single tag. Expat still reads the small parts.
//
// The scanner is a template over its handler so that the events of a large sheet (several per
// cell) cost a direct call and no allocation or copy: attribute values and text without
// references are views into the inflated buffer.
//   struct Handler {
//       void start(std::string_view name, const std::vector<XmlAttr>& attrs);
//       void end(std::string_view name);
//       void text(std::string_view piece);  // in pieces; references decoded, line ends normalised
//       bool done() const;                  // polled between elements: true stops the scan early
//       // Optional: takes a whole element in its plain form at p ('<'), at most 4 levels deep,
//       // that ends before e; returns its length, or 0 to leave it to the scanner.
//       std::size_t whole_element(const char* p, const char* e);
//   };
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/limits.h"

namespace corvane {

struct XmlAttr {
    std::string_view name;   // local name, without prefix
    std::string_view value;  // references decoded
};

// For handlers that prefer a virtual interface.
class FastXmlHandler {
public:
    virtual ~FastXmlHandler() = default;
    virtual void start(std::string_view name, const std::vector<XmlAttr>& attrs) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view piece) = 0;
    virtual bool done() const { return false; }
};

// What does not depend on the handler: references, the element stack, the checks.
class XmlScannerBase {
protected:
    explicit XmlScannerBase(std::string what) : what_(std::move(what)) {}

    // One piece of markup starting at '<'.
    enum class Markup { Start, End, Cdata, Other, NeedMore };
    struct Parsed {
        Markup kind = Markup::Other;
        std::string_view name;   // local name (Start, End) or the CDATA content
        bool self_closing = false;
        std::size_t next = 0;    // position after the markup
    };
    // Parses the markup at buf[lt] == '<' (attributes into attrs_, the stack updated).
    Parsed markup(std::string_view buf, std::size_t lt, bool final);
    // Checks a text run against the state and returns the part to hand over; `decoded` tells
    // whether it sits in scratch_.
    std::string_view prepare_text(std::string_view raw, bool& skip);
    std::size_t cut_for_reference(std::string_view buf, std::size_t pos, bool final) const;
    void check_complete() const;
    void decode_into(std::string_view raw, std::string& out);
    [[noreturn]] void fail(const std::string& why) const;

    // Most values are a few characters long: a plain loop beats a library search here.
    static bool needs_decoding(std::string_view s) {
        for (const char c : s)
            if (c == '&' || c == '\r') return true;
        return false;
    }

    static constexpr std::size_t kWholeElementDepth = 4;  // deepest nesting inside a whole element

    std::string what_;
    std::string pending_;
    std::string names_;                  // open elements' names, one after another
    std::vector<std::uint32_t> starts_;  // where each open name begins in names_
    std::vector<XmlAttr> attrs_;
    std::string attr_store_;
    std::string scratch_;
    bool seen_root_ = false;
    bool stopped_ = false;
    bool pending_cr_ = false;

private:
    Parsed start_tag(std::string_view inner, std::size_t next);
    Parsed end_tag(std::string_view inner, std::size_t next);
};

template <class Handler>
class XmlScanner : private XmlScannerBase {
public:
    XmlScanner(Handler& handler, std::string what) : XmlScannerBase(std::move(what)), h_(handler) {}

    void feed(const char* data, std::size_t len) {
        if (stopped_) return;
        if (!bom_settled_ && !skip_bom(data, len)) return;
        if (pending_.empty()) {
            const std::size_t used = scan(std::string_view(data, len), false);
            if (!stopped_) pending_.assign(data + used, len - used);
            return;
        }
        pending_.append(data, len);
        const std::size_t used = scan(pending_, false);
        if (stopped_) return;
        pending_.erase(0, used);
    }

    void finish() {
        if (stopped_) return;
        if (!bom_settled_) {
            // A part shorter than a byte-order mark: its bytes are the document.
            bom_settled_ = true;
            pending_ = std::move(bom_);
        }
        if (!pending_.empty()) scan(pending_, true);
        if (stopped_) return;
        check_complete();
    }

private:
    // A UTF-8 byte-order mark may open the part (several .NET libraries write one): it is
    // dropped. Its bytes may arrive one piece at a time; until it is complete or ruled out they
    // are held. False while undecided (nothing to scan yet).
    bool skip_bom(const char*& data, std::size_t& len) {
        static constexpr char kBom[] = "\xEF\xBB\xBF";
        while (len > 0 && bom_.size() < 3 && data[0] == kBom[bom_.size()]) {
            bom_.push_back(data[0]);
            ++data;
            --len;
        }
        if (bom_.size() < 3 && len == 0) return false;
        bom_settled_ = true;
        // Only part of a mark, then something else: those bytes belong to the document.
        if (bom_.size() < 3) pending_ = std::move(bom_);
        bom_.clear();
        return true;
    }

    void text_run(std::string_view raw) {
        if (raw.empty()) return;
        bool skip = false;
        const std::string_view piece = prepare_text(raw, skip);
        if (!skip) h_.text(piece);
    }

    std::size_t scan(std::string_view buf, bool final) {
        std::size_t pos = 0;
        const char* const base = buf.data();
        while (pos < buf.size()) {
            if (h_.done()) {
                stopped_ = true;
                return buf.size();
            }
            std::size_t lt = pos;
            if (base[pos] != '<') {
                const void* hit = std::memchr(base + pos, '<', buf.size() - pos);
                if (!hit) {
                    const std::size_t cut = cut_for_reference(buf, pos, final);
                    text_run(buf.substr(pos, cut - pos));
                    return cut;
                }
                lt = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
                text_run(buf.substr(pos, lt - pos));
            }
            pending_cr_ = false;
            // A handler may take a whole plain element at once (a sheet's cell): it opens and
            // closes inside the buffer, so the stack and the root stay as they are.
            if constexpr (requires(Handler& h, const char* p) { h.whole_element(p, p); }) {
                if (!starts_.empty() && starts_.size() + kWholeElementDepth < limits::kMaxXmlDepth) {
                    if (const std::size_t n = h_.whole_element(base + lt, base + buf.size())) {
                        pos = lt + n;
                        continue;
                    }
                }
            }
            const Parsed m = markup(buf, lt, final);
            switch (m.kind) {
                case Markup::NeedMore: return lt;
                case Markup::Start:
                    h_.start(m.name, attrs_);
                    if (m.self_closing) h_.end(m.name);
                    break;
                case Markup::End: h_.end(m.name); break;
                case Markup::Cdata: h_.text(m.name); break;
                case Markup::Other: break;
            }
            pos = m.next;
        }
        return pos;
    }

    Handler& h_;
    std::string bom_;
    bool bom_settled_ = false;
};

using FastXmlScanner = XmlScanner<FastXmlHandler>;

}  // namespace corvane
