#include "data/fast_xml.h"

#include <cstring>

#include "data/limits.h"
#include "data/read_error.h"
#include "data/text_encoding.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxTag = 1u << 20;
// "&#x10FFFF;" and the named references fit in this many characters.
constexpr std::size_t kMaxReference = 14;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// True when the text needs decoding: a reference or a carriage return to normalise.
bool needs_decoding(std::string_view s) {
    for (char c : s)
        if (c == '&' || c == '\r') return true;
    return false;
}

std::string_view local_name(std::string_view n) {
    const auto colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

}  // namespace

FastXmlScanner::FastXmlScanner(FastXmlHandler& handler, std::string what) : h_(handler), what_(std::move(what)) {}

void FastXmlScanner::fail(const std::string& why) const { throw ReadError(what_ + ": XML non valido (" + why + ")"); }

void FastXmlScanner::decode_into(std::string_view raw, std::string& out) {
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

void FastXmlScanner::text_run(std::string_view raw) {
    if (raw.empty()) return;
    if (depth_ == 0) {
        for (char c : raw)
            if (!is_space(c)) fail("testo fuori dall'elemento radice");
        return;
    }
    if (pending_cr_ && raw.front() == '\n') raw.remove_prefix(1);
    pending_cr_ = !raw.empty() && raw.back() == '\r';
    if (!needs_decoding(raw)) {
        h_.text(raw);
        return;
    }
    scratch_.clear();
    decode_into(raw, scratch_);
    h_.text(scratch_);
}

// Handles the markup starting at buf[lt] == '<'. Returns the position after it, or npos when
// the buffer ends inside it.
std::size_t FastXmlScanner::tag(std::string_view buf, std::size_t lt, bool final) {
    auto need = [&](std::string_view terminator) -> std::size_t {
        const auto at = buf.find(terminator, lt);
        if (at == std::string_view::npos) {
            if (final) fail("documento troncato");
            if (buf.size() - lt > kMaxTag) fail("elemento troppo lungo");
            return std::string_view::npos;
        }
        return at;
    };
    if (lt + 1 >= buf.size()) return final ? (fail("documento troncato"), 0) : std::string_view::npos;
    const char c1 = buf[lt + 1];
    if (c1 == '?') {
        const auto e = need("?>");
        return e == std::string_view::npos ? e : e + 2;
    }
    if (c1 == '!') {
        if (buf.size() - lt < 9 && !final) return std::string_view::npos;
        if (buf.compare(lt, 4, "<!--") == 0) {
            const auto e = need("-->");
            return e == std::string_view::npos ? e : e + 3;
        }
        if (buf.compare(lt, 9, "<![CDATA[") == 0) {
            const auto e = need("]]>");
            if (e == std::string_view::npos) return e;
            if (depth_ == 0) fail("CDATA fuori dall'elemento radice");
            h_.text(buf.substr(lt + 9, e - lt - 9));
            return e + 3;
        }
        throw ReadError(what_ + ": XML con DTD non ammesso");
    }
    const auto gt = need(">");
    if (gt == std::string_view::npos) return gt;
    std::string_view inner = buf.substr(lt + 1, gt - lt - 1);
    if (!inner.empty() && inner.front() == '/') {
        std::string_view name = inner.substr(1);
        while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
        if (depth_ == 0 || stack_[depth_ - 1] != name) fail("chiusura </" + std::string(name) + "> inattesa");
        --depth_;
        h_.end(local_name(name));
        return gt + 1;
    }
    bool self_closing = false;
    if (!inner.empty() && inner.back() == '/') {
        self_closing = true;
        inner.remove_suffix(1);
    }
    std::size_t i = 0;
    while (i < inner.size() && !is_space(inner[i])) ++i;
    const std::string_view name = inner.substr(0, i);
    if (name.empty()) fail("elemento senza nome");
    if (depth_ == 0 && seen_root_) fail("più di un elemento radice");
    attrs_.clear();
    attr_store_.clear();
    // Decoding only shrinks a value, so a store as large as the tag never reallocates and the
    // views into it stay valid. Values without references point into the buffer itself.
    attr_store_.reserve(inner.size());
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
        const auto close = inner.find(q, i);
        if (close == std::string_view::npos) fail("valore di attributo non chiuso");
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
    if (depth_ >= limits::kMaxXmlDepth) fail("elementi annidati troppo in profondità");
    if (depth_ == stack_.size()) stack_.emplace_back();
    stack_[depth_++].assign(name);
    h_.start(local_name(name), attrs_);
    if (self_closing) {
        --depth_;
        h_.end(local_name(name));
    }
    return gt + 1;
}

std::size_t FastXmlScanner::scan(std::string_view buf, bool final) {
    std::size_t pos = 0;
    while (pos < buf.size()) {
        if (h_.done()) {
            stopped_ = true;
            return buf.size();
        }
        const auto lt = buf.find('<', pos);
        if (lt == std::string_view::npos) {
            // Text up to the end of the buffer, but never split a character reference.
            std::size_t cut = buf.size();
            const auto amp = buf.rfind('&');
            // A reference is a few characters long: an '&' further back without its ';' is an
            // error for text_run to report, not a reason to hold the text back (and rescan it).
            if (amp != std::string_view::npos && amp >= pos && buf.size() - amp <= kMaxReference &&
                buf.find(';', amp) == std::string_view::npos && !final)
                cut = amp;
            text_run(buf.substr(pos, cut - pos));
            return cut;
        }
        text_run(buf.substr(pos, lt - pos));
        const auto next = tag(buf, lt, final);
        if (next == std::string_view::npos) return lt;
        pos = next;
    }
    return pos;
}

void FastXmlScanner::feed(const char* data, std::size_t len) {
    if (stopped_) return;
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

void FastXmlScanner::finish() {
    if (stopped_) return;
    if (!pending_.empty()) scan(pending_, true);
    if (stopped_) return;
    if (!seen_root_) fail("documento vuoto");
    if (depth_ != 0) fail("documento troncato: <" + stack_[depth_ - 1] + "> non chiuso");
}

}  // namespace corvane
