#include "khintlineedit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(HintLineEdit, ShiftWithReturnOrEnterAsksToModifyTheCurrentTag)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool asks;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::ShiftModifier, true},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, true},
        {Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier, true},
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Enter, Qt::KeypadModifier, false},
        {Qt::Key_A, Qt::ShiftModifier, false},
    };
    for (const Case &each : cases) {
        KHintLineEdit edit;
        edit.setText(QStringLiteral("filter"));
        QSignalSpy modify(&edit, &KHintLineEdit::modifyCurrentTag);
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, each.key, each.modifiers);
        EXPECT_EQ(modify.count(), each.asks ? 1 : 0) << each.key;
        // The line edit's own return handling runs only when the tag is not asked for.
        const bool returnKey = each.key == Qt::Key_Return || each.key == Qt::Key_Enter;
        EXPECT_EQ(returned.count(), returnKey && !each.asks ? 1 : 0) << each.key;
        if (each.key != Qt::Key_A) {
            EXPECT_EQ(edit.text(), QStringLiteral("filter"));
        }
    }
}
