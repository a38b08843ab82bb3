// Secrets stay secret: the reader's AI paths run against the local fake service with a known
// key (set through the key prompt, then used for summaries and questions that succeed, fall
// back, fail with the key echoed back by the service, or find no service), and the key appears
// in no log line, message box, prompt, response text, standard output or error, nor in any file
// under the user's folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fake_gemini_server.h"
#include "reader_window.h"
#include "smpc_reader/ui/ai_assistant_tab.h"

using namespace corvane::smpc;
using corvane::smpc::testing::FakeGeminiServer;
using corvane::smpc::testing::kSamplePdf;
using corvane::smpc::testing::ReaderWindow;

namespace {

const QString kKey = QStringLiteral("AIzaSyCorvaneSecret-7f3e9c2b1d5a");

QStringList& log_lines() {
    static QStringList lines;
    return lines;
}

void record_log(QtMsgType, const QMessageLogContext&, const QString& message) { log_lines() << message; }

// Standard output and error of the process, into files, for as long as it lives.
class CapturedOutput {
public:
    explicit CapturedOutput(const QString& dir) {
        for (int fd : {1, 2}) {
            std::fflush(fd == 1 ? stdout : stderr);
            saved_[fd - 1] = ::dup(fd);
            paths_[fd - 1] = QDir(dir).filePath(fd == 1 ? "stdout.txt" : "stderr.txt").toStdString();
            FILE* f = std::fopen(paths_[fd - 1].c_str(), "w");
            ::dup2(::fileno(f), fd);
            std::fclose(f);
        }
    }
    ~CapturedOutput() { restore(); }
    void restore() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2})
            if (saved_[fd - 1] >= 0) {
                ::dup2(saved_[fd - 1], fd);
                ::close(saved_[fd - 1]);
                saved_[fd - 1] = -1;
            }
    }
    std::string text(int fd) const {
        std::ifstream in(paths_[fd - 1], std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    int saved_[2] = {-1, -1};
    std::string paths_[2];
};

ui::AiAssistantTab& tab(ReaderWindow& w) { return *w.app->ai_tab(); }

bool settle(ReaderWindow& w) {
    return QTest::qWaitFor(
        [&] {
            auto& t = tab(w);
            return t.running_workers() == 0 && t.summarize_4_8_button()->isEnabled() &&
                   t.summarize_5_1_button()->isEnabled() && t.send_button()->isEnabled();
        },
        30000);
}

// Files under `dir` (recursively) whose bytes hold the key.
QStringList files_with_key(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(kKey.toUtf8())) out << path;
    }
    return out;
}

}  // namespace

TEST(Secrets, TheKeyAppearsInNoMessageLogOutputOrFile) {
    QTemporaryDir home, captured;
    ASSERT_TRUE(home.isValid() && captured.isValid());
    // The user's folders: home, its configuration, data and cache, and the working folder.
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(var, QDir(home.path()).filePath(QString(var).toLower()).toUtf8());
    const QString old_cwd = QDir::currentPath();
    QDir::setCurrent(home.path());
    log_lines().clear();
    const QtMessageHandler old_handler = qInstallMessageHandler(record_log);

    QStringList seen;  // every text the user was shown
    FakeGeminiServer server;
    {
        CapturedOutput output(captured.path());
        {
            ReaderWindow w(server.base_url());
            w.dialogs->answer(kKey);
            QTest::mouseClick(tab(w).config_button(), Qt::LeftButton);
            ASSERT_TRUE(tab(w).has_api_key());
            w.app->load_file_from_path(kSamplePdf);

            // Two models refuse and echo the key back, the third answers.
            server.on_model("gemini-flash-latest", FakeGeminiServer::error(400, "INVALID_ARGUMENT", "API key not valid: " + kKey));
            server.on_model("gemini-flash-lite-latest", FakeGeminiServer::error(403, "PERMISSION_DENIED", "chiave " + kKey));
            server.on_model("gemini-2.5-flash", FakeGeminiServer::answer("sintesi"));
            tab(w).ai_summarize();
            ASSERT_TRUE(settle(w));
            seen << tab(w).response_box()->toPlainText();

            // Every model fails with the key in its message: the error box and the copied trace.
            server.on_every_model(FakeGeminiServer::error(500, "INTERNAL", "richiesta con key=" + kKey));
            tab(w).ai_summarize();
            ASSERT_TRUE(settle(w));
            seen << tab(w).response_box()->toPlainText();
            tab(w).section_choice()->setCurrentIndex(1);
            tab(w).question_field()->setText(QStringLiteral("Qual è la PFS?"));
            QTest::mouseClick(tab(w).send_button(), Qt::LeftButton);
            ASSERT_TRUE(settle(w));
            seen << tab(w).response_box()->toPlainText();

            // No service at all.
            w.rebuild(QStringLiteral("http://127.0.0.1:9"));
            w.app->load_file_from_path(kSamplePdf);
            tab(w).ai_summarize();
            ASSERT_TRUE(settle(w));
            seen << tab(w).response_box()->toPlainText();

            for (const auto& b : w.dialogs->boxes) seen << b.title << b.text;
            for (const auto& p : w.dialogs->prompts) seen << p.title << p.label;
            EXPECT_FALSE(w.dialogs->boxes.empty());
            EXPECT_TRUE(files_with_key(w.folder.path()).isEmpty()) << files_with_key(w.folder.path()).join(", ").toStdString();
        }
        output.restore();
        for (int fd : {1, 2})
            EXPECT_EQ(output.text(fd).find(kKey.toStdString()), std::string::npos) << "fd " << fd << ":\n" << output.text(fd);
    }
    qInstallMessageHandler(old_handler);
    QDir::setCurrent(old_cwd);
    qputenv("HOME", old_home);

    // The key did travel, in its header, to the service.
    bool sent = false;
    for (const auto& r : server.requests()) sent = sent || r.headers.value("x-goog-api-key") == kKey.toUtf8();
    EXPECT_TRUE(sent);
    // The service's echoes reached the user, with the key taken out.
    EXPECT_TRUE(seen.join('\n').contains("richiesta con key=")) << seen.join('\n').toStdString();
    for (const QString& text : seen) EXPECT_FALSE(text.contains(kKey)) << text.toStdString();
    for (const QString& line : log_lines()) EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    EXPECT_TRUE(files_with_key(home.path()).isEmpty()) << files_with_key(home.path()).join(", ").toStdString();
}
