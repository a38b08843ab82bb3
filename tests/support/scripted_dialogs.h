/*
 * Replaces the program's dialogs and desktop actions with test doubles. ScriptedDialogs pops
 * queued answers in order and records every box and prompt, and RecordingDesktop records what
 * would be opened or started. ScopedDialogs installs both and restores the previous ones when it
 * goes out of scope, so reach the doubles through the ScopedDialogs object while it lives.
 */
#pragma once
// Dialogs for widget tests: answers queued in order, every box recorded (kind, title, text).
// Install with ScopedDialogs, which puts the previous dialogs back at the end of the test.
#include <QString>
#include <ostream>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "common/desktop.h"
#include "common/dialogs.h"

namespace corvane::test {

struct ShownBox {
    BoxKind kind;
    QString title;
    QString text;
};

// kind names the method that asked; for open_file and save_file, label holds the file filter.
struct Prompt {
    std::string kind;  // "open_file", "save_file", "integer", "decimal", "text", "password", "date", "yes_no"
    QString title;
    QString label;
};

// Every prompt takes exactly one queued answer; a prompt with none queued throws, so an unexpected
// dialog fails the test.
class ScriptedDialogs : public Dialogs {
public:
    using Answer = std::variant<std::monostate, bool, long long, double, QString>;
    // Queue answers in the order the prompts will come; std::monostate means "cancel".
    void answer(Answer a) { answers_.push_back(std::move(a)); }
    void cancel() { answers_.push_back(std::monostate{}); }

    std::vector<ShownBox> boxes;
    std::vector<Prompt> prompts;
    std::size_t pending() const { return answers_.size(); }

    void information(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({BoxKind::Information, title, text});
    }
    void warning(QWidget*, const QString& title, const QString& text) override { boxes.push_back({BoxKind::Warning, title, text}); }
    void error(QWidget*, const QString& title, const QString& text) override { boxes.push_back({BoxKind::Error, title, text}); }
    // A yes/no question is recorded both as a box and as a prompt. Only a queued true answers yes;
    // a cancel or any other answer type counts as no.
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({BoxKind::YesNo, title, text});
        prompts.push_back({"yes_no", title, text});
        auto a = next();
        return std::holds_alternative<bool>(a) && std::get<bool>(a);
    }
    std::optional<QString> open_file(QWidget*, const QString& title, const QString& filter) override {
        return text_answer("open_file", title, filter);
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const QString& filter, const QString&,
                                     const QString&) override {
        return text_answer("save_file", title, filter);
    }
    std::optional<long long> ask_integer(QWidget*, const QString& title, const QString& label, long long, long long,
                                         long long) override {
        prompts.push_back({"integer", title, label});
        auto a = next();
        // Any answer other than a long long, a double included, returns nullopt as a cancel.
        if (auto* v = std::get_if<long long>(&a)) return *v;
        return std::nullopt;
    }
    std::optional<double> ask_decimal(QWidget*, const QString& title, const QString& label, double, double, double,
                                      int) override {
        prompts.push_back({"decimal", title, label});
        auto a = next();
        if (auto* v = std::get_if<double>(&a)) return *v;
        // A long long answer is accepted here too and widened to double, so an integer answer
        // serves a decimal prompt.
        if (auto* v = std::get_if<long long>(&a)) return static_cast<double>(*v);
        return std::nullopt;
    }
    std::optional<QString> ask_text(QWidget*, const QString& title, const QString& label, const QString&) override {
        return text_answer("text", title, label);
    }
    std::optional<QString> ask_password(QWidget*, const QString& title, const QString& label) override {
        return text_answer("password", title, label);
    }
    std::optional<QString> ask_date(QWidget*, const QString& title, const QString& prompt) override {
        return text_answer("date", title, prompt);
    }

    // Titles of the boxes shown so far, for compact assertions.
    std::vector<QString> titles() const {
        std::vector<QString> out;
        for (const auto& b : boxes) out.push_back(b.title);
        return out;
    }

private:
    // Answers are consumed front first, in the order answer() and cancel() queued them.
    Answer next() {
        if (answers_.empty()) throw std::runtime_error("ScriptedDialogs: no answer queued for a prompt");
        Answer a = std::move(answers_.front());
        answers_.pop_front();
        return a;
    }
    // Shared by the file, text, password and date prompts: only a QString answer is returned, and
    // anything else reads as a cancel.
    std::optional<QString> text_answer(const char* kind, const QString& title, const QString& label) {
        prompts.push_back({kind, title, label});
        auto a = next();
        if (auto* v = std::get_if<QString>(&a)) return *v;
        return std::nullopt;
    }
    std::deque<Answer> answers_;
};

// Records what the program asked of the desktop; answers with `error` (empty: success).
class RecordingDesktop : public Desktop {
public:
    // Returned by every call; set it to make the program see a failure.
    QString error;
    std::vector<QString> opened_files, opened_urls;
    std::vector<std::pair<QString, QStringList>> started;
    QString open_file(const QString& path) override {
        opened_files.push_back(path);
        return error;
    }
    QString open_url(const QString& url) override {
        opened_urls.push_back(url);
        return error;
    }
    QString start_detached(const QString& program, const QStringList& args) override {
        started.emplace_back(program, args);
        return error;
    }
};

// Installs scripted dialogs and a recording desktop for the lifetime of the object.
class ScopedDialogs {
public:
    // The raw pointers are taken before ownership moves into set_dialogs and set_desktop. They
    // stay valid while those objects are installed, which is until this destructor runs.
    ScopedDialogs() {
        auto d = std::make_unique<ScriptedDialogs>();
        dialogs_ = d.get();
        previous_ = set_dialogs(std::move(d));
        auto k = std::make_unique<RecordingDesktop>();
        desktop_ = k.get();
        previous_desktop_ = set_desktop(std::move(k));
    }
    // Putting the previous objects back releases the installed doubles, so references obtained
    // from operator* or desktop() must not be used after this.
    ~ScopedDialogs() {
        set_dialogs(std::move(previous_));
        set_desktop(std::move(previous_desktop_));
    }
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }
    RecordingDesktop& desktop() { return *desktop_; }

private:
    ScriptedDialogs* dialogs_;
    RecordingDesktop* desktop_;
    std::unique_ptr<Dialogs> previous_;
    std::unique_ptr<Desktop> previous_desktop_;
};

}  // namespace corvane::test

// Readable QStrings in GoogleTest messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
