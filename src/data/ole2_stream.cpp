/*
 * Opens an OLE2 compound file through libgsf and hands out its top-level streams as byte sources,
 * each with its own position. Ole2Document holds the opened input and its directory view. open()
 * finds a child by case-insensitive name, rejects one claiming more bytes than the whole file, and
 * gives its reference to an Ole2Stream, which seeks the underlying input only when it is
 * elsewhere. Every call into libgsf runs under an InsideGsf guard, so the library's log lines are
 * dropped for this thread while its failures become ReadError messages.
 */
#include "data/ole2_stream.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "data/read_error.h"

namespace corvane {

namespace {

// libgsf reports what it finds wrong in a container through GLib's log before failing; the
// failure itself becomes a ReadError here, so those lines are not wanted on the console. Its own
// domains are always quiet; some of its warnings come without a domain (and GLib's own checks
// under the domain "GLib"), and those are dropped only while this thread is inside libgsf, so
// that the rest of the process keeps its log.
thread_local int inside_gsf = 0;

// Counts nested libgsf calls on this thread; a counter rather than a flag keeps nested guards
// correct, and copying is forbidden so one guard always undoes exactly one increment.
struct InsideGsf {
    InsideGsf() { ++inside_gsf; }
    ~InsideGsf() { --inside_gsf; }
    InsideGsf(const InsideGsf&) = delete;
    InsideGsf& operator=(const InsideGsf&) = delete;
};

void quiet_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void quiet_inside_gsf(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
    // Outside libgsf these messages go to GLib's default output as if no handler were installed.
    if (inside_gsf == 0) g_log_default_handler(domain, level, message, data);
}

void init_gsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                        G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        for (const char* domain : {"libgsf", "libgsf:msole", "GLib-GObject"}) g_log_set_handler(domain, levels, quiet_log, nullptr);
        // A null domain is the handler for messages logged without a domain; these, and GLib's,
        // are silenced only while inside_gsf is non-zero.
        for (const char* domain : {static_cast<const char*>(nullptr), "GLib"})
            g_log_set_handler(domain, levels, quiet_inside_gsf, nullptr);
    });
}

// Releases one GObject reference; unique_ptr holds each libgsf object with it, so a thrown
// ReadError still unrefs whatever was opened.
struct GObjectDeleter {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};

// ASCII-only lowering: stream names differing only in A–Z case match, and other bytes are compared
// as they are.
std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string not_valid(const std::string& path, const std::string& what) {
    return "Il file " + std::filesystem::path(path).filename().string() + " non è " + what + " valida";
}

}  // namespace

struct Ole2Document::Impl {
    std::unique_ptr<GsfInput, GObjectDeleter> input;
    std::unique_ptr<GsfInfile, GObjectDeleter> infile;
    std::uint64_t file_size = 0;
    std::string what;
};

Ole2Document::Ole2Document(const std::string& path, const std::string& what) : impl_(std::make_unique<Impl>()) {
    init_gsf();
    // The guard covers every early throw below, so log lines from a failed open are also dropped.
    const InsideGsf inside;
    std::error_code ec;
    // The error_code form makes a missing or unreadable path a ReadError rather than a filesystem
    // exception.
    if (!std::filesystem::is_regular_file(path, ec)) throw ReadError("File non trovato: " + path);
    impl_->what = what;
    GError* err = nullptr;
    impl_->input.reset(gsf_input_stdio_new(path.c_str(), &err));
    // Only whether the object was made matters, so libgsf's GError is freed unread.
    if (err) g_error_free(err);
    if (!impl_->input) throw ReadError("Impossibile aprire il file: " + path);
    // Kept to bound every stream that open() hands out.
    impl_->file_size = static_cast<std::uint64_t>(gsf_input_size(impl_->input.get()));
    err = nullptr;
    impl_->infile.reset(gsf_infile_msole_new(impl_->input.get(), &err));
    if (err) g_error_free(err);
    if (!impl_->infile) throw ReadError(not_valid(path, what));
}

Ole2Document::~Ole2Document() {
    const InsideGsf inside;
    // Reset inside the guard; left to member destruction, the unrefs would run after the guard is
    // gone. infile is declared after input, so it is released first.
    impl_.reset();
}

std::vector<std::string> Ole2Document::names() const {
    const InsideGsf inside;
    std::vector<std::string> out;
    const int n = gsf_infile_num_children(impl_->infile.get());
    for (int i = 0; i < n; ++i) {
        const char* name = gsf_infile_name_by_index(impl_->infile.get(), i);
        // A nameless child still gets an entry, keeping the list aligned with directory indices.
        out.push_back(name ? name : "");
    }
    return out;
}

std::unique_ptr<Ole2Stream> Ole2Document::open(const std::string& name) const {
    const InsideGsf inside;
    const auto wanted = lower(name);
    const int n = gsf_infile_num_children(impl_->infile.get());
    for (int i = 0; i < n; ++i) {
        const char* child_name = gsf_infile_name_by_index(impl_->infile.get(), i);
        if (!child_name || lower(child_name) != wanted) continue;
        GsfInput* child = gsf_infile_child_by_index(impl_->infile.get(), i);
        if (!child) throw ReadError("Il file non è " + impl_->what + " valida: flusso '" + name + "' illeggibile");
        // The child reference is owned from here, so the throw below releases it.
        std::unique_ptr<GsfInput, GObjectDeleter> owned(child);
        const gsf_off_t size = gsf_input_size(child);
        // Every sector of a stream is a distinct part of the file, so no stream outgrows it.
        if (size < 0 || static_cast<std::uint64_t>(size) > impl_->file_size)
            throw ReadError("Il file non è " + impl_->what + " valida: flusso '" + name + "' più lungo del file");
        // release() passes the reference to the stream, whose destructor unrefs it.
        return std::unique_ptr<Ole2Stream>(new Ole2Stream(owned.release(), static_cast<std::uint64_t>(size), impl_->what));
    }
    return nullptr;
}

Ole2Stream::Ole2Stream(void* input, std::uint64_t size, std::string what)
    : input_(input), size_(size), what_(std::move(what)) {}

Ole2Stream::~Ole2Stream() {
    const InsideGsf inside;
    g_object_unref(input_);
}

// Clamping keeps pos_ at or below size_, so read() can subtract without wrapping; a seek past the
// end then reads nothing.
void Ole2Stream::seek(std::uint64_t offset) { pos_ = std::min(offset, size_); }

std::size_t Ole2Stream::read(std::uint8_t* out, std::size_t n) {
    const InsideGsf inside;
    auto* in = static_cast<GsfInput*>(input_);
    // Reads stop at the stream's end: with size_ 100, pos_ 90 and n 64, k is 10, and a later call
    // returns 0.
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - pos_));
    if (k == 0) return 0;
    // libgsf's seek returns true on failure. Seeking happens only when the input's position
    // differs from pos_, which happens after seek() moved it.
    if (static_cast<std::uint64_t>(gsf_input_tell(in)) != pos_ && gsf_input_seek(in, static_cast<gsf_off_t>(pos_), G_SEEK_SET))
        throw ReadError("Il file non è " + what_ + " valida: flusso danneggiato");
    // A null return means the bytes could not be read, taken as a broken sector chain.
    if (!gsf_input_read(in, k, out)) throw ReadError("Il file non è " + what_ + " valida: catena di settori danneggiata");
    pos_ += k;
    return k;
}

}  // namespace corvane
