#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/date_dialog.h"
#include "common/tool_tip.h"

using namespace corvane;

TEST(DateDialog, ResultRules) {
    struct Case {
        const char *d, *m, *y;
        std::optional<QString> result;
    } cases[] = {
        {"5", "3", "2024", QStringLiteral("05-03-2024")},
        {" 5 ", " 3", " 2024 ", QStringLiteral("05-03-2024")},
        {"5", "3", "", std::nullopt},
        {"0", "3", "2024", std::nullopt},
        {"5", "00", "2024", std::nullopt},
        {"123", "3", "2024", QStringLiteral("123-03-2024")},
        {"", "3", "2024", std::nullopt},
        {"ab", "cd", "24", QStringLiteral("ab-cd-24")},
    };
    for (const auto& c : cases) EXPECT_EQ(date_dialog_result(c.d, c.m, c.y), c.result) << c.d << "/" << c.m << "/" << c.y;
}

TEST(DateDialog, TypingMovesOnAndConfirmOrCancelSetsTheResult) {
    DateDialog d(nullptr, "Data", "Data di chiusura:", false);
    d.show();
    QApplication::setActiveWindow(&d);
    d.day_entry()->setFocus();
    QTest::keyClicks(d.day_entry(), "05");
    EXPECT_TRUE(d.month_entry()->hasFocus() || QApplication::focusWidget() == nullptr);
    d.month_entry()->setText("03");
    d.year_entry()->setText("2024");
    d.confirm();
    EXPECT_EQ(d.result, QStringLiteral("05-03-2024"));
    d.cancel();
    EXPECT_FALSE(d.result);
}

TEST(ToolTip, ShowsOnceAndHides) {
    QWidget owner;
    ToolTip tip(&owner);
    tip.show_tip("", 10, 10);
    EXPECT_EQ(tip.tip_window(), nullptr);
    tip.show_tip("Dettaglio", 100, 50);
    ASSERT_NE(tip.tip_window(), nullptr);
    EXPECT_EQ(tip.tip_window()->text(), "Dettaglio");
    EXPECT_EQ(tip.tip_window()->pos(), QPoint(120, 70));
    tip.show_tip("Altro", 0, 0);
    EXPECT_EQ(tip.tip_window()->text(), "Dettaglio");
    tip.hide_tip();
    EXPECT_EQ(tip.tip_window(), nullptr);
}
