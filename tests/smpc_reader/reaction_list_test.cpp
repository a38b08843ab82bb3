// The reactions of section 4.8 measured against the labelled set: two public EMA SmPCs
// labelled by hand and Italian SmPC-like documents typeset by LibreOffice, one per table
// layout (tests/fixtures/reactions). Precision and recall of (organ class, frequency, term)
// per document and over all; the table is printed for the hand-over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "smpc_reader/reaction_list.h"

namespace corvane::smpc {
namespace {

// The fixtures folder comes from the CORVANE_FIXTURES compile definition.
const QString kFixtures = QStringLiteral(CORVANE_FIXTURES);

using Triple = std::tuple<QString, QString, QString>;

// The class and term are simplified, with runs of whitespace collapsed and the ends trimmed, so
// line breaks from the PDF do not spoil comparison. The frequency is kept exactly.
Triple triple(const QString& soc, const QString& frequency, const QString& term) {
    return {soc.simplified(), frequency, term.simplified()};
}

struct Score {
    int expected = 0, found = 0, matched = 0;
    // When nothing is found, precision is 1.0 only if nothing was expected either, so an empty
    // document with an empty label scores 1.0 on both.
    double precision() const { return found ? double(matched) / found : (expected ? 0.0 : 1.0); }
    double recall() const { return expected ? double(matched) / expected : (found ? 0.0 : 1.0); }
};

// Matching is by multiset, so each expected triple can absorb at most one found copy. For example,
// expected {A, A, B} and found {A, A, A} give 2 matched, precision 2/3 and recall 2/3.
Score score(const std::vector<Triple>& expected, const std::vector<Triple>& found) {
    std::map<Triple, int> left;
    for (const Triple& t : expected) ++left[t];
    Score s;
    s.expected = static_cast<int>(expected.size());
    s.found = static_cast<int>(found.size());
    for (const Triple& t : found)
        if (auto it = left.find(t); it != left.end() && it->second > 0) {
            --it->second;
            ++s.matched;
        }
    return s;
}

// The reactions folder is tried before the general PDF folder. An empty string means neither holds
// the file.
QString pdf_for(const QString& name) {
    for (const QString& dir : {kFixtures + "/reactions/pdf/", kFixtures + "/pdf/"})
        if (QFileInfo::exists(dir + name)) return dir + name;
    return {};
}

TEST(ReactionList, LabelledSetReachesThePrecisionAndRecallGoal) {
    QDir dir(kFixtures + "/reactions/expected");
    // The files are sorted by name, so the printed table keeps a stable order.
    const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 12);
    Score total;
    // This prints a Markdown table header. Each document then adds one row, and the total row
    // comes last.
    std::printf("| documento | attese | trovate | precisione | richiamo |\n|---|---:|---:|---:|---:|\n");
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        const QString pdf = pdf_for(doc["document"].toString());
        ASSERT_FALSE(pdf.isEmpty()) << f.toStdString();
        std::vector<Triple> expected, found;
        for (const auto& v : doc["reactions"].toArray()) {
            const QJsonObject r = v.toObject();
            expected.push_back(triple(r["soc"].toString(), r["frequency"].toString(), r["term"].toString()));
        }
        const ReactionList list = read_reaction_list(pdf.toStdString());
        for (const Reaction& r : list.reactions)
            found.push_back(triple(r.soc, r.frequency ? QString::fromLatin1(frequency_key(*r.frequency)) : QString(), r.term));
        const Score s = score(expected, found);
        // Totals add up raw counts rather than averaging per-document ratios, so documents with
        // more reactions weigh more. The overall goal of 0.98 is stricter than the per-document
        // 0.95.
        total.expected += s.expected;
        total.found += s.found;
        total.matched += s.matched;
        std::printf("| %s | %d | %d | %.3f | %.3f |\n", qPrintable(doc["document"].toString()), s.expected, s.found,
                    s.precision(), s.recall());
        EXPECT_GE(s.precision(), 0.95) << f.toStdString();
        EXPECT_GE(s.recall(), 0.95) << f.toStdString();
        // An empty list says why, in the words the labels expect.
        if (doc["problem"].isString()) {
            // When the label states a problem, the list must report exactly that text. Otherwise
            // the list must report none, and an unexpected one is printed.
            EXPECT_EQ(list.problem.value_or(QString()), doc["problem"].toString()) << f.toStdString();
        } else {
            EXPECT_FALSE(list.problem.has_value()) << f.toStdString() << ": " << list.problem.value_or(QString()).toStdString();
        }
        // Surplus and missing triples are listed only when matching was incomplete in either
        // direction.
        if (s.matched < s.expected || s.matched < s.found) {
            std::map<Triple, int> want;
            for (const Triple& t : expected) ++want[t];
            for (const Triple& t : found)
                if (want[t]-- <= 0)
                    std::printf("    in piu: %s | %s | %s\n", qPrintable(std::get<0>(t)), qPrintable(std::get<1>(t)),
                                qPrintable(std::get<2>(t)));
            std::map<Triple, int> got;
            for (const Triple& t : found) ++got[t];
            for (const Triple& t : expected)
                if (got[t]-- <= 0)
                    std::printf("    mancante: %s | %s | %s\n", qPrintable(std::get<0>(t)), qPrintable(std::get<1>(t)),
                                qPrintable(std::get<2>(t)));
        }
    }
    std::printf("| **totale** | %d | %d | %.3f | %.3f |\n", total.expected, total.found, total.precision(), total.recall());
    EXPECT_GE(total.precision(), 0.98);
    EXPECT_GE(total.recall(), 0.98);
}

// Every reaction points at its printed place: a box on its page that holds the term's text.
TEST(ReactionList, EachTermIsTracedToItsBoxOnThePage) {
    const ReactionList list = read_reaction_list(pdf_for("biktarvy-epar-product-information_en.pdf").toStdString());
    ASSERT_FALSE(list.reactions.empty());
    for (const Reaction& r : list.reactions) {
        // Every reaction of this document is expected in its single table on one page. The box
        // checks keep each box line-sized and within the page margins.
        EXPECT_EQ(r.page, 13);
        EXPECT_EQ(r.table, 1);
        EXPECT_GT(r.bbox.width(), 5.0) << r.term.toStdString();
        EXPECT_GT(r.bbox.height(), 4.0) << r.term.toStdString();
        EXPECT_LT(r.bbox.height(), 40.0) << r.term.toStdString();
        EXPECT_GT(r.bbox.x0, 50.0);
        EXPECT_LT(r.bbox.x1, 560.0);
    }
    ASSERT_EQ(list.tables.size(), 1u);
    // pages lists every page the table spans.
    EXPECT_EQ(list.tables[0].pages, std::vector<int>{13});
    EXPECT_GT(list.tables[0].confidence, 0.9);
}

TEST(ReactionList, TableOverPagesIsOneTable) {
    const ReactionList list = read_reaction_list(pdf_for("it_piu_pagine_intestazione.pdf").toStdString());
    ASSERT_EQ(list.tables.size(), 1u);
    // A table continued over pages with a repeated heading must come back as one table spanning at
    // least two pages.
    EXPECT_GE(list.tables[0].pages.size(), 2u);
    const ReactionList two = read_reaction_list(pdf_for("it_due_tabelle.pdf").toStdString());
    ASSERT_EQ(two.tables.size(), 2u);
    // Tables are numbered from 1, so the last reaction of the second table carries 2.
    EXPECT_EQ(two.reactions.back().table, 2);
}

TEST(ReactionList, FileThatIsNoPdfThrows) {
    // Reading a file that is not a PDF throws PdfError rather than returning an empty list.
    EXPECT_THROW(read_reaction_list((kFixtures + "/pdf/not_a_pdf.pdf").toStdString()), PdfError);
}

}  // namespace
}  // namespace corvane::smpc
