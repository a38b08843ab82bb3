#pragma once
// A label that reads as a web link (underlined, hand cursor) and opens its address in the web
// browser when clicked; a failure shows the error box of the registry tools.
#include <QLabel>
#include <QString>

namespace corvane {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QString url, QWidget* parent = nullptr);
    const QString& url() const { return url_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString url_;
};

// Opens a link of a registry table or band; a failure shows "Errore" with
// "Impossibile aprire il link:\n{message}".
void open_registry_link(QWidget* parent, const QString& url);

}  // namespace corvane
