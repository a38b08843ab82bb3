#pragma once
// A stand-in for the generative-language service on 127.0.0.1: a QTcpServer on a thread of its
// own that answers "POST /v1beta/models/{model}:generateContent" as scripted per model and
// records every request. Tests never reach the real service.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <map>
#include <memory>
#include <vector>

namespace corvane::smpc::testing {

class FakeGeminiServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray extra_headers;  // "Name: value\r\n" lines
        // With hang set, status, body and headers are ignored and the connection is left open with
        // nothing written.
        bool hang = false;         // never answer
    };
    struct Request {
        QByteArray method, path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
        QString model() const {
            // The model is the text between "/models/" and the first ':' after it, e.g.
            // "gemini-2.5-flash" from ".../models/gemini-2.5-flash:generateContent".
            const QByteArray p = path.mid(path.indexOf("/models/") + 8);
            return QString::fromUtf8(p.left(p.indexOf(':')));
        }
        QString prompt() const {
            return QJsonDocument::fromJson(body)["contents"][0]["parts"][0]["text"].toString();
        }
    };

    static Reply answer(const QString& text) {
        QJsonObject part{{"text", text}};
        QJsonObject content{{"parts", QJsonArray{part}}, {"role", "model"}};
        QJsonObject candidate{{"content", content}, {"finishReason", "STOP"}};
        // The reply has one candidate holding one text part, the shape the client reads for its
        // answer.
        return {200, QJsonDocument(QJsonObject{{"candidates", QJsonArray{candidate}}}).toJson(QJsonDocument::Compact), {}, false};
    }
    static Reply error(int status, const QString& status_text, const QString& message) {
        QJsonObject e{{"code", status}, {"status", status_text}, {"message", message}};
        // These fields are what the client turns into "code STATUS. message".
        return {status, QJsonDocument(QJsonObject{{"error", e}}).toJson(QJsonDocument::Compact), {}, false};
    }

    FakeGeminiServer() : thread_(new Thread(this)) {
        std::future<quint16> port = thread_->ready.get_future();
        thread_->start();
        // get() waits for run() to listen and publish its port.
        port_ = port.get();
    }
    ~FakeGeminiServer() {
        // Stopping the loop lets run() return, which destroys the QTcpServer on its stack and
        // closes the port; the transport test relies on that.
        thread_->quit();
        thread_->wait();
    }
    FakeGeminiServer(const FakeGeminiServer&) = delete;
    FakeGeminiServer& operator=(const FakeGeminiServer&) = delete;

    QString base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void on_model(const QString& model, Reply reply) {
        QMutexLocker lock(&mutex_);
        replies_[model] = std::move(reply);
    }
    void on_every_model(const Reply& reply) {
        // These are the same three models, in the same order, that the client falls back through.
        for (const char* m : {"gemini-flash-latest", "gemini-flash-lite-latest", "gemini-2.5-flash"}) on_model(m, reply);
    }
    std::vector<Request> requests() const {
        QMutexLocker lock(&mutex_);
        // A copy is returned under the lock, so callers can read it while the server thread keeps
        // appending.
        return requests_;
    }

private:
    class Thread : public QThread {
    public:
        explicit Thread(FakeGeminiServer* owner) : owner_(owner) {}
        std::promise<quint16> ready;

    protected:
        void run() override {
            QTcpServer server;
            // Port 0 asks the system for a free port, and the listener lives as long as the
            // thread's event loop.
            server.listen(QHostAddress::LocalHost, 0);
            // Using the server as the context object makes the slot run on this thread.
            QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
                while (QTcpSocket* s = server.nextPendingConnection()) serve(s);
            });
            ready.set_value(server.serverPort());
            exec();
        }

    private:
        void serve(QTcpSocket* socket) {
            // The buffer is shared by pointer so that it persists across readyRead calls, which
            // may each bring only part of a request.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype head_end = buffer->indexOf("\r\n\r\n");
                // Wait until the blank line that ends the headers has arrived.
                if (head_end < 0) return;
                Request r;
                const QList<QByteArray> lines = buffer->left(head_end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                r.method = first.value(0);
                r.path = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    // Lines are split on '\n' and trimmed, which removes the '\r'. Header names
                    // are lowercased so lookups ignore case.
                    if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
                // With no Content-Length header the length is 0 and the body is empty.
                const qsizetype length = r.headers.value("content-length").toLongLong();
                // Wait until the whole body is buffered, e.g. headers ending at 100 with length 50
                // need 154 bytes.
                if (buffer->size() < head_end + 4 + length) return;
                r.body = buffer->mid(head_end + 4, length);
                buffer->clear();
                Reply reply;
                {
                    QMutexLocker lock(&owner_->mutex_);
                    owner_->requests_.push_back(r);
                    auto it = owner_->replies_.find(r.model());
                    // The reply is copied while the lock is held, so a concurrent on_model()
                    // cannot change it mid-use.
                    reply = it != owner_->replies_.end() ? it->second : error(404, "NOT_FOUND", "model not scripted");
                }
                if (reply.hang) return;
                // The reason phrase is a single letter. Content-Length and Connection: close mark
                // the end of the reply for the client.
                QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: application/json\r\n" +
                                 reply.extra_headers + "Content-Length: " + QByteArray::number(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply.body;
                socket->write(out);
                socket->disconnectFromHost();
            });
            // A socket is freed only once the peer disconnects, so a hanging socket stays open
            // until the client gives up.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
        FakeGeminiServer* owner_;
    };

    std::unique_ptr<Thread> thread_;
    quint16 port_ = 0;
    // mutable lets the const requests() take the lock.
    mutable QMutex mutex_;
    std::map<QString, Reply> replies_;
    std::vector<Request> requests_;
};

}  // namespace corvane::smpc::testing
