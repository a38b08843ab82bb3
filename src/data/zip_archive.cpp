/*
 * Opens a zip read-only and inflates named parts through a 64 KiB buffer into a caller's sink. It
 * refuses parts whose announced or actual size passes limits::kMaxPartBytes, and large parts whose
 * size against their compressed size looks abnormal. Part names are looked up exactly first, then
 * without regard to case, after a leading slash is dropped. stream() is the base path. read_all()
 * collects its output into a string, and stream_pipelined() runs it on a producer thread that
 * hands 256 KiB chunks to the caller's thread through a queue of at most eight. Failures become
 * ReadError with Italian text, and libzip codes are translated by zip_error_text.
 */
#include "data/zip_archive.h"

#include <zip.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

#include "data/limits.h"
#include "data/read_error.h"

namespace corvane {

namespace {
// Messages name only the last path component, not the whole path.
std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string reason(zip_error_t* e) { return zip_error_text(zip_error_code_zip(e)); }
}  // namespace

// libzip's reason, in Italian for every code it has: its own texts are English. A code this
// table does not know (a newer libzip) is named by its number, never in English.
std::string zip_error_text(int code) {
    // Some codes share a text. The zlib and compressed-data errors both read as damaged data, and
    // the three encryption and password codes all read as an encrypted file.
    switch (code) {
        case ZIP_ER_OK: return "nessun errore";
        case ZIP_ER_MULTIDISK: return "archivio zip su più dischi non supportato";
        case ZIP_ER_RENAME: return "impossibile rinominare il file temporaneo";
        case ZIP_ER_CLOSE: return "impossibile chiudere l'archivio zip";
        case ZIP_ER_SEEK: return "posizione fuori dal file";
        case ZIP_ER_READ: return "errore di lettura";
        case ZIP_ER_WRITE: return "errore di scrittura";
        case ZIP_ER_CRC: return "controllo CRC non superato";
        case ZIP_ER_ZIPCLOSED: return "l'archivio zip che contiene la parte è stato chiuso";
        case ZIP_ER_NOENT: return "file inesistente";
        case ZIP_ER_EXISTS: return "il file esiste già";
        case ZIP_ER_OPEN: return "impossibile aprire il file";
        case ZIP_ER_TMPOPEN: return "impossibile creare il file temporaneo";
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA: return "dati compressi danneggiati";
        case ZIP_ER_MEMORY: return "memoria insufficiente";
        case ZIP_ER_CHANGED: return "la parte è stata modificata";
        case ZIP_ER_COMPNOTSUPP: return "metodo di compressione non supportato";
        case ZIP_ER_EOF: return "il file finisce prima del previsto";
        case ZIP_ER_INVAL: return "argomento non valido";
        case ZIP_ER_NOZIP: return "non è un archivio zip";
        case ZIP_ER_INTERNAL: return "errore interno della libreria zip";
        case ZIP_ER_INCONS: return "archivio zip incoerente";
        case ZIP_ER_REMOVE: return "impossibile eliminare il file";
        case ZIP_ER_DELETED: return "la parte è stata eliminata";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return "file cifrato";
        case ZIP_ER_RDONLY: return "archivio in sola lettura";
        case ZIP_ER_OPNOTSUPP: return "operazione non supportata";
        case ZIP_ER_INUSE: return "risorsa ancora in uso";
        case ZIP_ER_TELL: return "impossibile leggere la posizione nel file";
        case ZIP_ER_CANCELLED: return "operazione annullata";
        default: return "errore zip " + std::to_string(code);
    }
}

ZipArchive::ZipArchive(const std::string& path, const std::string& what_it_is) : path_(path) {
    // Tested first so a missing file gets its own message instead of libzip's reason.
    if (!std::filesystem::exists(path)) throw ReadError("File non trovato: " + path);
    int err = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks while opening.
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!archive_) {
        // zip_open yields only an int code. Wrapping it in a zip_error_t lets reason() serve here
        // too, and the struct is finalized before the throw.
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        std::string why = reason(&ze);
        zip_error_fini(&ze);
        throw ReadError("Il file " + file_name(path) + " non è " + what_it_is + " leggibile (" + why + ")");
    }
}

ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

std::optional<std::int64_t> ZipArchive::locate(std::string_view name) const {
    std::string n(name);
    // "/xl/workbook.xml" is looked up as "xl/workbook.xml".
    if (!n.empty() && n.front() == '/') n.erase(0, 1);
    zip_int64_t idx = zip_name_locate(archive_, n.c_str(), 0);
    // The case-insensitive lookup is only a fallback, so when two names differ only by case, the
    // exact one is found.
    if (idx < 0) idx = zip_name_locate(archive_, n.c_str(), ZIP_FL_NOCASE);
    if (idx < 0) return std::nullopt;
    return idx;
}

bool ZipArchive::has(std::string_view name) const { return locate(name).has_value(); }

std::optional<std::uint64_t> ZipArchive::announced_size(std::string_view name) const {
    const auto idx = locate(name);
    if (!idx) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    // Also none when libzip reports no size, so callers must cope without one.
    if (zip_stat_index(archive_, *idx, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    return static_cast<std::uint64_t>(st.size);
}

void ZipArchive::stream(std::string_view name, const std::function<void(const char*, std::size_t)>& sink) const {
    const auto idx = locate(name);
    if (!idx) throw ReadError("Parte mancante nel file " + file_name(path_) + ": " + std::string(name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, *idx, 0, &st) != 0)
        throw ReadError("Parte illeggibile nel file " + file_name(path_) + ": " + std::string(name));
    // These checks use the announced size and run before any byte is inflated, and only when stat
    // supplied the fields they need.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limits::kMaxPartBytes)
        throw ReadError("Il file " + file_name(path_) + " è troppo grande da decomprimere: " + std::string(name));
    // The ratio uses integer division, so 100 MB from 100 KB is 1000. A compressed size of 0 is
    // raised to 1 to avoid dividing by zero. Parts up to kRatioCheckFrom skip this test.
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE) && st.size > limits::kRatioCheckFrom &&
        st.size / std::max<zip_uint64_t>(st.comp_size, 1) > limits::kMaxRatio)
        throw ReadError("Il file " + file_name(path_) + " ha un rapporto di compressione anomalo (possibile zip bomb)");
    // zip_fclose runs on every exit from here, including the throws below.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen_index(archive_, *idx, 0), &zip_fclose);
    if (!f) throw ReadError("Parte illeggibile nel file " + file_name(path_) + ": " + std::string(name));
    std::vector<char> buf(1 << 16);
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buf.data(), buf.size());
        if (n < 0)
            throw ReadError("Il file " + file_name(path_) + " è danneggiato (" +
                            reason(zip_file_get_error(f.get())) + ")");
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        // The running total is checked again because the announced size may be absent or wrong.
        // Inflating past it counts as too big, and the throw comes before sink sees those bytes.
        if (total > limits::kMaxPartBytes || ((st.valid & ZIP_STAT_SIZE) && total > st.size))
            throw ReadError("Il file " + file_name(path_) + " è troppo grande da decomprimere: " + std::string(name));
        sink(buf.data(), static_cast<std::size_t>(n));
    }
}

void ZipArchive::stream_pipelined(std::string_view name,
                                  const std::function<void(const char*, std::size_t)>& sink,
                                  const std::function<bool()>& stop) const {
    // 256 KiB chunks and at most 8 queued bound the bytes waiting at about 2 MiB, plus the
    // producer's pending buffer.
    constexpr std::size_t kChunk = 1 << 18;
    constexpr std::size_t kQueued = 8;
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> queue;
    bool finished = false, cancelled = false;
    std::exception_ptr producer_error;
    // The producer uses these locals by reference. Every path below joins it before they go out of
    // scope.
    std::thread producer([&] {
        std::string pending;
        // Blocks while the queue is full. After cancellation it throws to unwind out of stream(),
        // and the catch below drops that exception.
        auto push = [&](std::string chunk) {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return queue.size() < kQueued || cancelled; });
            if (cancelled) throw std::runtime_error("cancelled");
            queue.push_back(std::move(chunk));
            cv.notify_all();
        };
        try {
            stream(name, [&](const char* p, std::size_t n) {
                pending.append(p, n);
                // The 64 KiB pieces from stream() are gathered until at least kChunk. The reserve
                // allows for the last append overshooting by one such piece.
                if (pending.size() >= kChunk) {
                    push(std::move(pending));
                    pending = std::string();
                    pending.reserve(kChunk + (1 << 16));
                }
            });
            // The remainder goes as a last, shorter chunk.
            if (!pending.empty()) push(std::move(pending));
        } catch (...) {
            std::lock_guard lock(m);
            // An error raised after cancellation, including push's own, is dropped and never
            // reaches the caller.
            if (!cancelled) producer_error = std::current_exception();
        }
        std::lock_guard lock(m);
        // Set last, under the lock, so the consumer ends only after every queued chunk.
        finished = true;
        cv.notify_all();
    });
    try {
        for (;;) {
            std::string chunk;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return !queue.empty() || finished; });
                // The loop breaks only when the queue is empty and the producer is done, so chunks
                // queued before the end are still delivered.
                if (queue.empty()) break;
                chunk = std::move(queue.front());
                queue.pop_front();
                // Wakes a producer waiting in push() for room.
                cv.notify_all();
            }
            // The sink runs outside the lock, so the producer keeps inflating meanwhile.
            sink(chunk.data(), chunk.size());
            // When stop returns true, cancelled makes the producer's next push throw so it ends,
            // and chunks still queued are dropped.
            if (stop && stop()) {
                std::lock_guard lock(m);
                cancelled = true;
                cv.notify_all();
                break;
            }
        }
    } catch (...) {
        {
            // A throwing sink cancels the producer, waits for it and rethrows the sink's own
            // exception.
            std::lock_guard lock(m);
            cancelled = true;
            cv.notify_all();
        }
        producer.join();
        throw;
    }
    producer.join();
    // A producer failure, such as a size limit, surfaces on the caller's thread only after the
    // join.
    if (producer_error && !cancelled) std::rethrow_exception(producer_error);
}

std::string ZipArchive::read_all(std::string_view name) const {
    std::string out;
    stream(name, [&](const char* p, std::size_t n) { out.append(p, n); });
    return out;
}

}  // namespace corvane
