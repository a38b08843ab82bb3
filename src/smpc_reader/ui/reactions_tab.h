#pragma once
// The "Reazioni avverse" tab of the reader: the reactions of section 4.8 as a sortable list
// (SOC | Frequenza | Reazione | Pagina), a search on term and organ class that says whether a
// reaction is listed and how often, the confidence of each table, an xlsx export, and the page
// of the chosen reaction with the term's box highlighted.
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>

#include "smpc_reader/reaction_list.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace corvane::smpc::ui {

class ReactionsTab : public QWidget {
    Q_OBJECT
public:
    explicit ReactionsTab(QWidget* parent);

    // A new document's list (`pdf` is read again to draw its pages); the search text stays.
    void show_list(ReactionList list, const QString& pdf);
    void clear();
    // Shows the page of the reaction in row `row` of the view, its term's box highlighted.
    void show_row(int row);
    void export_xlsx();

    const ReactionList& list() const { return list_; }
    // The reaction shown in a row of the view (rows as sorted and filtered).
    std::optional<std::size_t> reaction_at(int row) const;
    // Where the highlighted box is drawn on the page picture, in pixels.
    std::optional<QRect> highlight() const { return highlight_; }
    int shown_page() const { return shown_page_; }

    QLineEdit* search_field() const { return search_; }
    QLabel* summary_label() const { return summary_; }
    QLabel* confidence_label() const { return confidence_; }
    QTableWidget* table() const { return table_; }
    QPushButton* export_button() const { return export_; }
    QLabel* page_view() const { return page_; }

private:
    void refill();
    QImage page_image(int page);

    ReactionList list_;
    QString pdf_;
    std::map<int, QImage> pages_;  // drawn pages of the current document
    double scale_ = 1;
    std::optional<QRect> highlight_;
    int shown_page_ = 0;

    QLineEdit* search_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* confidence_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* export_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* page_ = nullptr;
};

}  // namespace corvane::smpc::ui
