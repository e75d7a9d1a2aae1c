/*
 * Checks how control heads are sorted into the three lists, then that copies hold lists of their
 * own. The heads are made by hand, so no stream or widget is involved.
 */
#include "kcompiledrecords.h"
#include "kwidgetextrasetting.h"

#include <gtest/gtest.h>

namespace {

// Sets only the name and the four flags; the sorting looks at nothing else in a head.
KCompiledControlHead head(const QString &name, bool observes, bool activation, bool reserved, bool emits)
{
    KCompiledControlHead h;
    h.objectName = name;
    h.extraSettings.observesTags = observes;
    h.extraSettings.hasActivationTag = activation;
    h.extraSettings.reserved = reserved;
    h.extraSettings.emitsActions = emits;
    return h;
}

} // namespace

TEST(KWidgetExtraSetting, EachFlagSelectsItsListAndTheThirdNone)
{
    struct Case
    {
        bool observes, activation, reserved, emits;
        QStringList observers, activated, emitters;
    };
    // No flag, each flag alone, then all four. The row with only `reserved` set must leave the
    // lists empty, and the last row puts one name into all three.
    const Case cases[] = {
        {false, false, false, false, {}, {}, {}},
        {true, false, false, false, {"w"}, {}, {}},
        {false, true, false, false, {}, {"w"}, {}},
        {false, false, true, false, {}, {}, {}},
        {false, false, false, true, {}, {}, {"w"}},
        {true, true, true, true, {"w"}, {"w"}, {"w"}},
    };
    for (const Case &c : cases) {
        KWidgetExtraSetting extra;
        extra.checkObjectHead(head("w", c.observes, c.activation, c.reserved, c.emits));
        EXPECT_EQ(extra.observers(), c.observers);
        EXPECT_EQ(extra.activatedTags(), c.activated);
        EXPECT_EQ(extra.actionEmitters(), c.emitters);
        EXPECT_EQ(extra.hadObservers(), !c.observers.isEmpty());
        EXPECT_EQ(extra.hadActivatedTag(), !c.activated.isEmpty());
        EXPECT_EQ(extra.hadActionEmitter(), !c.emitters.isEmpty());
    }
}

TEST(KWidgetExtraSetting, CopiesAllThreeListsAndCleanEmptiesThem)
{
    KWidgetExtraSetting extra;
    // "a" goes into every list and "b" only among the observers, so the lists differ and a copy
    // that mixed them up would show.
    extra.checkObjectHead(head("a", true, true, false, true));
    extra.checkObjectHead(head("b", true, false, false, false));

    // The copy constructor and the assignment are separate functions, so both are tried.
    KWidgetExtraSetting copied(extra);
    KWidgetExtraSetting assigned;
    assigned = extra;
    for (const KWidgetExtraSetting *s : {&copied, &assigned}) {
        EXPECT_EQ(s->observers(), QStringList({"a", "b"}));
        EXPECT_EQ(s->activatedTags(), QStringList({"a"}));
        EXPECT_EQ(s->actionEmitters(), QStringList({"a"}));
    }

    extra.clean();
    EXPECT_FALSE(extra.hadObservers());
    EXPECT_FALSE(extra.hadActivatedTag());
    EXPECT_FALSE(extra.hadActionEmitter());
    // Cleaning the source after the copy must not reach the copy's lists.
    EXPECT_TRUE(copied.hadObservers());
}
