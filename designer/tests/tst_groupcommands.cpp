#include "designertesting.h"
#include "kgroupcommands.h"
#include "kgroupwidget.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerMetaDataBaseInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QUndoStack>

#include <QtDesigner/private/layoutinfo_p.h>

#include <gtest/gtest.h>

namespace {

class GroupCommands : public ::testing::Test
{
protected:
    GroupCommands()
    {
        a = designer.addWidget(QStringLiteral("QLabel"), QRect(10, 20, 50, 30));
        b = designer.addWidget(QStringLiteral("QPushButton"), QRect(100, 40, 20, 20));
    }

    // Groups the widgets in the given order and returns the group.
    QWidget *group(const QWidgetList &widgets, KLayoutType type = KLayoutType::Group)
    {
        auto *command = new KGroupCommand(designer.form());
        if (!command->init(widgets, type)) {
            delete command;
            return nullptr;
        }
        history()->push(command);
        return command->groupWidget();
    }

    QWidgetList childWidgets(QWidget *parent) const
    {
        QWidgetList widgets;
        for (QObject *child : parent->children()) {
            if (auto *widget = qobject_cast<QWidget *>(child); widget && designer.form()->isManaged(widget))
                widgets.append(widget);
        }
        return widgets;
    }

    QWidgetList selection() const
    {
        QWidgetList widgets;
        QDesignerFormWindowCursorInterface *cursor = designer.form()->cursor();
        for (int i = 0; i < cursor->selectedWidgetCount(); ++i)
            widgets.append(cursor->selectedWidget(i));
        return widgets;
    }

    QUndoStack *history() const { return designer.form()->commandHistory(); }
    QDesignerFormEditorInterface *core() const { return designer.core(); }

    DesignerTesting designer;
    QWidget *a = nullptr;
    QWidget *b = nullptr;
};

} // namespace

TEST_F(GroupCommands, GroupsOverTheBoundingRectangleInTheGivenOrder)
{
    QWidget *groupWidget = group({b, a});
    ASSERT_TRUE(qobject_cast<KGroupWidget *>(groupWidget));
    EXPECT_FALSE(qobject_cast<KResizeGroupWidget *>(groupWidget));
    EXPECT_EQ(groupWidget->objectName(), QStringLiteral("groupware"));
    EXPECT_EQ(groupWidget->parentWidget(), designer.mainContainer());
    EXPECT_EQ(groupWidget->geometry(), QRect(10, 20, 110, 40));
    EXPECT_EQ(a->parentWidget(), groupWidget);
    EXPECT_EQ(a->geometry(), QRect(0, 0, 50, 30));
    EXPECT_EQ(b->geometry(), QRect(90, 20, 20, 20));
    // B first, A on top.
    EXPECT_EQ(childWidgets(groupWidget), (QWidgetList{b, a}));
    EXPECT_TRUE(designer.form()->isManaged(groupWidget));
    EXPECT_FALSE(groupWidget->isHidden());
    EXPECT_EQ(selection(), QWidgetList{groupWidget});
    EXPECT_EQ(history()->undoText(), QStringLiteral("Group"));
}

TEST_F(GroupCommands, UndoPutsTheWidgetsBackAndRedoReusesTheGroup)
{
    QWidget *groupWidget = group({a, b});
    history()->undo();
    EXPECT_EQ(a->parentWidget(), designer.mainContainer());
    EXPECT_EQ(a->geometry(), QRect(10, 20, 50, 30));
    EXPECT_EQ(b->geometry(), QRect(100, 40, 20, 20));
    EXPECT_FALSE(designer.form()->isManaged(groupWidget));
    EXPECT_TRUE(groupWidget->isHidden());

    history()->redo();
    EXPECT_EQ(a->parentWidget(), groupWidget);
    EXPECT_EQ(groupWidget->objectName(), QStringLiteral("groupware"));
    EXPECT_EQ(groupWidget->geometry(), QRect(10, 20, 110, 40));
    EXPECT_TRUE(designer.form()->isManaged(groupWidget));
}

TEST_F(GroupCommands, ResizeGroupRecordsTheProportionsOfItsWidgets)
{
    QWidget *groupWidget = group({a, b}, KLayoutType::ResizeGroup);
    ASSERT_TRUE(qobject_cast<KResizeGroupWidget *>(groupWidget));
    EXPECT_EQ(groupWidget->objectName(), QStringLiteral("resizegroupware"));
    // Taken against the bounding rectangle of the grouped widgets.
    const QRectF proportions = b->property(KResizeGroupWidgetData::PropertyName).toRectF();
    EXPECT_EQ(proportions, KResizeGroupWidgetData::normalize(QRect(10, 20, 110, 40), QRect(90, 20, 20, 20)));
    EXPECT_NEAR(proportions.x(), 90.0 / 110.0, 1e-6);
}

TEST_F(GroupCommands, SecondGroupGetsAUniqueName)
{
    QWidget *first = group({a, b});
    QWidget *c = designer.addWidget(QStringLiteral("QLabel"), QRect(300, 300, 40, 20));
    QWidget *d = designer.addWidget(QStringLiteral("QLabel"), QRect(400, 300, 40, 20));
    QWidget *second = group({c, d});
    ASSERT_TRUE(second);
    EXPECT_NE(second->objectName(), first->objectName());
}

TEST_F(GroupCommands, RefusesOneWidgetAndOtherKinds)
{
    EXPECT_EQ(group({a}), nullptr);
    EXPECT_EQ(group({a, b}, KLayoutType::HBox), nullptr);
    EXPECT_EQ(a->parentWidget(), designer.mainContainer());
    EXPECT_EQ(history()->count(), 0);
}

TEST_F(GroupCommands, UngroupGivesTheWidgetsBackWhereTheyWereAndUndoGroupsAgain)
{
    QWidget *groupWidget = group({b, a});
    auto *ungroup = new KUngroupCommand(designer.form());
    ASSERT_TRUE(ungroup->init(groupWidget));
    history()->push(ungroup);
    EXPECT_EQ(a->parentWidget(), designer.mainContainer());
    EXPECT_EQ(a->geometry(), QRect(10, 20, 50, 30));
    EXPECT_EQ(b->geometry(), QRect(100, 40, 20, 20));
    EXPECT_TRUE(groupWidget->isHidden());
    EXPECT_FALSE(designer.form()->isManaged(groupWidget));
    // The first widget of the group is selected.
    EXPECT_TRUE(selection().contains(b));
    EXPECT_EQ(history()->undoText(), QStringLiteral("Ungroup"));

    history()->undo();
    EXPECT_EQ(a->parentWidget(), groupWidget);
    EXPECT_EQ(groupWidget->geometry(), QRect(10, 20, 110, 40));
    EXPECT_TRUE(designer.form()->isManaged(groupWidget));
    EXPECT_FALSE(groupWidget->isHidden());
}

TEST_F(GroupCommands, UngroupRefusesWidgetsThatAreNoGroup)
{
    KUngroupCommand ungroup(designer.form());
    EXPECT_FALSE(ungroup.init(a));
}

TEST_F(GroupCommands, GroupInsideAGroupStaysOnTheBoundingRectangle)
{
    QWidget *c = designer.addWidget(QStringLiteral("QLabel"), QRect(200, 200, 40, 20));
    QWidget *outer = group({a, b, c});
    QWidget *inner = group({a, b});
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->parentWidget(), outer);
    EXPECT_EQ(inner->geometry(), QRect(0, 0, 110, 40));
}

TEST_F(GroupCommands, ClassifiesGroupsByTheirOwnKinds)
{
    QWidget *groupWidget = group({a, b});
    QWidget *resizeGroup = group({groupWidget, designer.addWidget(QStringLiteral("QLabel"), QRect(300, 300, 4, 4))},
                                 KLayoutType::ResizeGroup);
    EXPECT_EQ(KLayoutInfo::layoutType(core(), groupWidget), KLayoutType::Group);
    EXPECT_EQ(KLayoutInfo::layoutType(core(), resizeGroup), KLayoutType::ResizeGroup);
    QLayout *layout = reinterpret_cast<QLayout *>(1);
    EXPECT_EQ(KLayoutInfo::managedLayoutType(core(), resizeGroup, &layout), KLayoutType::ResizeGroup);
    EXPECT_EQ(layout, nullptr);

    QWidget boxed;
    new QHBoxLayout(&boxed);
    EXPECT_EQ(KLayoutInfo::layoutType(core(), &boxed), KLayoutType::HBox);
    QWidget stacked;
    new QStackedLayout(&stacked);
    EXPECT_EQ(KLayoutInfo::layoutType(core(), &stacked), KLayoutType::UnknownLayout);
    EXPECT_EQ(KLayoutInfo::layoutType(core(), designer.mainContainer()), KLayoutType::NoLayout);
}

TEST_F(GroupCommands, WidgetInAGroupKeepsAnEditableGeometry)
{
    group({a, b});
    EXPECT_EQ(qdesigner_internal::LayoutInfo::laidoutWidgetType(core(), a), qdesigner_internal::LayoutInfo::NoLayout);
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(core()->extensionManager(), a);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isEnabled(sheet->indexOf(QStringLiteral("geometry"))));
}
