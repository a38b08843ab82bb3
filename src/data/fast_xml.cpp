/*
 * Provides the handler-independent half of the streaming XML scanner. The template's scan calls
 * markup at each '<'; markup skips comments and processing instructions, returns CDATA, and hands
 * tags to start_tag or end_tag. Text runs go through prepare_text, and cut_for_reference decides
 * how much of a buffer's trailing text may be passed on. Every tag updates the shared element
 * stack (names_ plus starts_) and reuses attrs_ and attr_store_. As a result, attribute views are
 * valid only until the next start tag, and decoded text in scratch_ only until the next text run.
 * Every error goes through fail as a ReadError prefixed with what_.
 */
#include "data/fast_xml.h"

#include <algorithm>
#include <cstring>

#include "data/limits.h"
#include "data/read_error.h"
#include "data/text_encoding.h"

namespace corvane {

namespace {

// An unfinished piece of markup may grow to this many bytes while the scanner waits for more
// input; beyond that it is an error.
constexpr std::size_t kMaxTag = 1u << 20;
// "&#x10FFFF;" and the named references fit in this many characters.
constexpr std::size_t kMaxReference = 14;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// memchr gives a fast no-colon answer; otherwise everything after the last colon is kept, so "x:c"
// gives "c".
std::string_view local_name(std::string_view n) {
    const void* colon = std::memchr(n.data(), ':', n.size());
    if (!colon) return n;
    const auto last = n.rfind(':');
    return n.substr(last + 1);
}

}  // namespace

void XmlScannerBase::fail(const std::string& why) const { throw ReadError(what_ + ": XML non valido (" + why + ")"); }

// Appends to out, which is why attribute values can share attr_store_. CRLF and a lone CR both
// become a single '\n'. Numeric references such as "&#65;" and "&#x41;" both give 'A'; "&#X41;"
// fails because the digits "X41" leave end on 'X'. Zero, surrogates, values above 0x10FFFF and
// empty digits are refused.
void XmlScannerBase::decode_into(std::string_view raw, std::string& out) {
    if (!needs_decoding(raw)) {
        out.append(raw);
        return;
    }
    std::size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '&') {
            const auto semi = raw.find(';', i);
            if (semi == std::string_view::npos || semi - i > 12) fail("riferimento non chiuso");
            const std::string_view ref = raw.substr(i + 1, semi - i - 1);
            if (ref == "lt") out.push_back('<');
            else if (ref == "gt") out.push_back('>');
            else if (ref == "amp") out.push_back('&');
            else if (ref == "quot") out.push_back('"');
            else if (ref == "apos") out.push_back('\'');
            else if (ref.size() > 1 && ref[0] == '#') {
                const bool hex = ref[1] == 'x';
                const std::string digits(ref.substr(hex ? 2 : 1));
                char* end = nullptr;
                const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                if (digits.empty() || *end || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    fail("riferimento a carattere non valido");
                append_utf8(out, static_cast<char32_t>(cp));
            } else {
                fail("entità sconosciuta &" + std::string(ref) + ";");
            }
            i = semi + 1;
        } else if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            ++i;
        } else {
            out.push_back(c);
            ++i;
        }
    }
}

std::string_view XmlScannerBase::prepare_text(std::string_view raw, bool& skip) {
    skip = false;
    // Before the root is opened or after it is closed, only whitespace may appear, and it is
    // dropped.
    if (starts_.empty()) {
        for (char c : raw)
            if (!is_space(c)) fail("testo fuori dall'elemento radice");
        skip = true;
        return {};
    }
    // A CR at the end of the previous piece has already become '\n', so an LF that opens this
    // piece belongs to the same CRLF and is dropped. Callers never pass an empty raw, so front()
    // is valid.
    if (pending_cr_ && raw.front() == '\n') raw.remove_prefix(1);
    pending_cr_ = !raw.empty() && raw.back() == '\r';
    if (raw.empty()) {
        skip = true;
        return {};
    }
    if (!needs_decoding(raw)) return raw;
    scratch_.clear();
    decode_into(raw, scratch_);
    return scratch_;
}

// Where the text at the end of a buffer may be handed over: never split a character reference.
std::size_t XmlScannerBase::cut_for_reference(std::string_view buf, std::size_t pos, bool final) const {
    std::size_t cut = buf.size();
    // Only the last few characters can hold a reference cut in two.
    const std::size_t from = std::max(pos, buf.size() > kMaxReference ? buf.size() - kMaxReference : 0);
    const auto found = buf.substr(from).rfind('&');
    const auto amp = found == std::string_view::npos ? found : from + found;
    // A reference is a few characters long: an '&' further back without its ';' is an error for
    // the text check to report, not a reason to hold the text back (and rescan it).
    if (amp != std::string_view::npos && amp >= pos && buf.size() - amp <= kMaxReference &&
        buf.find(';', amp) == std::string_view::npos && !final)
        cut = amp;
    return cut;
}

XmlScannerBase::Parsed XmlScannerBase::markup(std::string_view buf, std::size_t lt, bool final) {
    Parsed out;
    // Returns npos when the terminator is missing and more input may still bring it; in the final
    // call, or past kMaxTag, it throws instead.
    auto need = [&](std::string_view terminator) -> std::size_t {
        const auto at = buf.find(terminator, lt);
        if (at == std::string_view::npos) {
            if (final) fail("documento troncato");
            if (buf.size() - lt > kMaxTag) fail("elemento troppo lungo");
        }
        return at;
    };
    const auto more = [&] {
        out.kind = Markup::NeedMore;
        return out;
    };
    // Only the '<' itself is in the buffer, so the kind of markup cannot be known yet.
    if (lt + 1 >= buf.size()) {
        if (final) fail("documento troncato");
        return more();
    }
    const char c1 = buf[lt + 1];
    if (c1 == '?') {
        const auto e = need("?>");
        if (e == std::string_view::npos) return more();
        out.next = e + 2;
        return out;
    }
    if (c1 == '!') {
        // "<![CDATA[" is nine characters, so fewer than nine cannot tell a comment from CDATA
        // until more input arrives.
        if (buf.size() - lt < 9 && !final) return more();
        if (buf.compare(lt, 4, "<!--") == 0) {
            const auto e = need("-->");
            if (e == std::string_view::npos) return more();
            out.next = e + 3;
            return out;
        }
        if (buf.compare(lt, 9, "<![CDATA[") == 0) {
            const auto e = need("]]>");
            if (e == std::string_view::npos) return more();
            if (starts_.empty()) fail("CDATA fuori dall'elemento radice");
            out.kind = Markup::Cdata;
            // CDATA content is handed over as written, with no reference decoding or line-end
            // normalisation.
            out.name = buf.substr(lt + 9, e - lt - 9);
            out.next = e + 3;
            return out;
        }
        // Any other "<!" form, such as a document type declaration, is refused outright.
        throw ReadError(what_ + ": XML con DTD non ammesso");
    }
    const void* hit = std::memchr(buf.data() + lt, '>', buf.size() - lt);
    if (!hit) {
        if (final) fail("documento troncato");
        if (buf.size() - lt > kMaxTag) fail("elemento troppo lungo");
        return more();
    }
    const std::size_t gt = static_cast<std::size_t>(static_cast<const char*>(hit) - buf.data());
    const std::string_view inner = buf.substr(lt + 1, gt - lt - 1);
    if (!inner.empty() && inner.front() == '/') return end_tag(inner, gt + 1);
    return start_tag(inner, gt + 1);
}

XmlScannerBase::Parsed XmlScannerBase::end_tag(std::string_view inner, std::size_t next) {
    std::string_view name = inner.substr(1);
    while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
    // The full prefixed name must match the innermost open element; the handler then receives only
    // the local name. Popping truncates names_ back to where that name began.
    if (starts_.empty() || std::string_view(names_).substr(starts_.back()) != name)
        fail("chiusura </" + std::string(name) + "> inattesa");
    names_.resize(starts_.back());
    starts_.pop_back();
    Parsed out;
    out.kind = Markup::End;
    out.name = local_name(name);
    out.next = next;
    return out;
}

XmlScannerBase::Parsed XmlScannerBase::start_tag(std::string_view inner, std::size_t next) {
    Parsed out;
    out.kind = Markup::Start;
    out.next = next;
    // A self-closing tag is reported as a start followed by an end, so it never goes onto the
    // stack, but it still counts as the root.
    if (!inner.empty() && inner.back() == '/') {
        out.self_closing = true;
        inner.remove_suffix(1);
    }
    std::size_t i = 0;
    while (i < inner.size() && !is_space(inner[i])) ++i;
    const std::string_view name = inner.substr(0, i);
    if (name.empty()) fail("elemento senza nome");
    // An empty stack after a root has been seen means the root is already closed, so a second
    // top-level element is refused.
    if (starts_.empty() && seen_root_) fail("più di un elemento radice");
    attrs_.clear();
    // Decoding only shrinks a value, so a store as large as the tag never reallocates and the
    // views into it stay valid. Values without references point into the buffer itself.
    if (attr_store_.capacity() < inner.size()) attr_store_.reserve(inner.size());
    attr_store_.clear();
    while (true) {
        while (i < inner.size() && is_space(inner[i])) ++i;
        if (i >= inner.size()) break;
        const std::size_t ns = i;
        while (i < inner.size() && inner[i] != '=' && !is_space(inner[i])) ++i;
        const std::string_view an = inner.substr(ns, i - ns);
        while (i < inner.size() && is_space(inner[i])) ++i;
        if (i >= inner.size() || inner[i] != '=') fail("attributo senza valore");
        ++i;
        while (i < inner.size() && is_space(inner[i])) ++i;
        if (i >= inner.size() || (inner[i] != '"' && inner[i] != '\'')) fail("valore di attributo senza virgolette");
        const char q = inner[i++];
        const void* close_hit = std::memchr(inner.data() + i, q, inner.size() - i);
        if (!close_hit) fail("valore di attributo non chiuso");
        const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(close_hit) - inner.data());
        const std::string_view raw = inner.substr(i, close - i);
        if (!needs_decoding(raw)) {
            attrs_.push_back(XmlAttr{local_name(an), raw});
        } else {
            const std::size_t start = attr_store_.size();
            decode_into(raw, attr_store_);
            attrs_.push_back(XmlAttr{local_name(an), std::string_view(attr_store_).substr(start)});
        }
        i = close + 1;
    }
    seen_root_ = true;
    // Checked after attributes are read; a self-closing element at this depth is refused too, even
    // though it would not be pushed.
    if (starts_.size() >= limits::kMaxXmlDepth) fail("elementi annidati troppo in profondità");
    out.name = local_name(name);
    if (!out.self_closing) {
        starts_.push_back(static_cast<std::uint32_t>(names_.size()));
        names_.append(name);
    }
    return out;
}

void XmlScannerBase::check_complete() const {
    // Called from finish: input with no element at all, or with an element still open, is an
    // error.
    if (!seen_root_) fail("documento vuoto");
    if (!starts_.empty()) fail("documento troncato: <" + names_.substr(starts_.back()) + "> non chiuso");
}

}  // namespace corvane
