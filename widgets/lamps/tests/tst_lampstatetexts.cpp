// The state texts of lamps and multi-state buttons as the translatable
// texts that the editor's states dialog reads and writes.
#include "klamp.h"
#include "kmultistatebutton.h"

#include <gtest/gtest.h>

namespace {

template <typename Control>
void checkStateTexts()
{
    Control control;
    control.setStateTexts({"A", "B", "C"});
    KControlInterface *texts = qobject_cast<KControlInterface *>(&control);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->getI18nStringIds(), (QVector<int>{0, 1, 2}));
    for (int language : {0, 7, 15})
        EXPECT_EQ(texts->getI18nString(1).string(language), QStringLiteral("B")) << language;
    EXPECT_TRUE(texts->getI18nString(3).string(0).isEmpty());
    EXPECT_TRUE(texts->getI18nString(-1).string(0).isEmpty());

    // One text a state: any language writes it.
    QString text = QStringLiteral("Z");
    texts->setI18nString(2, 5, text);
    EXPECT_EQ(control.stateTexts(), (QStringList{"A", "B", "Z"}));
    // Past the states nothing is written and no state is made.
    texts->setI18nString(3, 0, text);
    texts->setI18nString(-1, 0, text);
    EXPECT_EQ(control.stateTexts(), (QStringList{"A", "B", "Z"}));
    EXPECT_EQ(texts->getI18nStringIds().size(), 3);
}

} // namespace

TEST(LampStateTexts, ALampsStateTextsAreItsTranslatableTexts)
{
    checkStateTexts<KLamp>();
}

TEST(LampStateTexts, AMultiStateButtonsStateTextsAreItsTranslatableTexts)
{
    checkStateTexts<KMultiStateButton>();
}
