#pragma once
// The mismatch report of a join check: key statistics and the keys found on one side only.
#include <QDialog>
#include <string>
#include <vector>

#include "prep/join_check.h"

class QPlainTextEdit;

namespace corvane::prep::ui {

class MismatchReport : public QDialog {
    Q_OBJECT
public:
    MismatchReport(QWidget* parent, const std::vector<std::string>& only_t1, const std::vector<std::string>& only_t2,
                   const std::string& key1, const std::string& key2, const KeyStats& stats);
    QPlainTextEdit* list(int table) const { return table == 1 ? list1_ : list2_; }

private:
    QPlainTextEdit* list1_ = nullptr;
    QPlainTextEdit* list2_ = nullptr;
};

}  // namespace corvane::prep::ui
