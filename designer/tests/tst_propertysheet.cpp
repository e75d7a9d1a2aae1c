/*
 * Checks which property sheet the extension manager hands out for an object and which properties
 * that sheet reports as changed. Each test places widgets on a form held by the fixture, asks for
 * their sheet, and then compares what was stored with setChanged with what isChanged answers.
 * Names that start with the editor's private prefix answer true whatever was stored, and the last
 * test follows that rule into the saved form text.
 */
#include "designertesting.h"
#include "kdesignerpropertysheet.h"
#include "kdesignerwidget.h"

#include <QDesignerDynamicPropertySheetExtension>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>

#include <gtest/gtest.h>

namespace {

class PropertySheetRule : public ::testing::Test
{
protected:
    // Looks the sheet up through the extension manager on each call, so a test sees the same
    // choice of sheet class that the designer itself would get for that object.
    QDesignerPropertySheetExtension *sheetOf(QObject *object) const
    {
        return qt_extension<QDesignerPropertySheetExtension *>(designer.core()->extensionManager(), object);
    }

    // Adds a dynamic property through the sheet, as the property editor
    // does, unless the class declares the property itself.
    int addDynamic(QObject *object, const QString &name)
    {
        const int declared = sheetOf(object)->indexOf(name);
        // A negative index means the sheet does not know the name yet, so zero already counts as
        // declared.
        if (declared >= 0)
            return declared;
        auto *dynamic = qt_extension<QDesignerDynamicPropertySheetExtension *>(designer.core()->extensionManager(), object);
        return dynamic->addDynamicProperty(name, QStringLiteral("value"));
    }

    DesignerTesting designer;
};

} // namespace

TEST_F(PropertySheetRule, SystemWidgetsGetTheSheetAndQtWidgetsKeepQts)
{
    QWidget *shape = designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 40, 40));
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(50, 0, 40, 40));
    EXPECT_TRUE(dynamic_cast<KDesignerPropertySheet *>(sheetOf(shape)));
    EXPECT_TRUE(dynamic_cast<KDesignerPropertySheet *>(sheetOf(designer.mainContainer())));
    // The cast tells the two sheet classes apart. The later check that the sheet is not null shows
    // that the failed cast means another class, not a missing sheet.
    EXPECT_FALSE(dynamic_cast<KDesignerPropertySheet *>(sheetOf(label)));
    // Qt's own special sheets stay in charge of their classes.
    EXPECT_TRUE(sheetOf(label));
}

TEST_F(PropertySheetRule, EditorPrivatePropertiesAlwaysCountAsChanged)
{
    QWidget *shape = designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 40, 40));
    QDesignerPropertySheetExtension *sheet = sheetOf(shape);
    struct Case
    {
        const char *name;
        bool alwaysChanged;
    };
    // The prefix has to stand at the very start and in this letter case: "x__zqeditor_p_later"
    // contains it and still counts as ordinary, while the bare prefix with nothing after it is
    // enough.
    const Case cases[] = {
        {"__zqeditor_p_widget_stream", true},
        {"__zqeditor_p_", true},
        {"__zqeditor_p_anything", true},
        {"x__zqeditor_p_later", false},
        {"__ZQEDITOR_P_upper", false},
        {"plainDynamic", false},
    };
    for (const Case &each : cases) {
        const int index = addDynamic(shape, QLatin1String(each.name));
        ASSERT_GE(index, 0) << each.name;
        // Clearing the flag is the step that separates the two kinds. For "plainDynamic" isChanged
        // then gives false, for "__zqeditor_p_anything" it stays true. Setting the flag afterwards
        // must give true for both.
        sheet->setChanged(index, false);
        EXPECT_EQ(sheet->isChanged(index), each.alwaysChanged) << each.name;
        sheet->setChanged(index, true);
        EXPECT_TRUE(sheet->isChanged(index)) << each.name;
    }
}

TEST_F(PropertySheetRule, TheFormsOwnStreamPropertyIsAlwaysSaved)
{
    QDesignerPropertySheetExtension *sheet = sheetOf(designer.mainContainer());
    const int index = sheet->indexOf(QStringLiteral("__zqeditor_p_widget_stream"));
    ASSERT_GE(index, 0);
    sheet->setChanged(index, false);
    EXPECT_TRUE(sheet->isChanged(index));
    // An ordinary property keeps its stored flag.
    const int toolTip = sheet->indexOf(QStringLiteral("toolTip"));
    sheet->setChanged(toolTip, false);
    EXPECT_FALSE(sheet->isChanged(toolTip));
}

TEST_F(PropertySheetRule, InvalidIndexesAnswerFalse)
{
    QWidget *shape = designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 40, 40));
    // With a private property present, a prefix test made without a range check could not pass
    // unnoticed.
    addDynamic(shape, QStringLiteral("__zqeditor_p_widget_stream"));
    QDesignerPropertySheetExtension *sheet = sheetOf(shape);
    EXPECT_FALSE(sheet->isChanged(-1));
    // Valid indexes run from 0 to count() - 1, so count() is the first one past the end.
    EXPECT_FALSE(sheet->isChanged(sheet->count()));
}

TEST_F(PropertySheetRule, SavedFormCarriesTheEditorPrivateProperty)
{
    // The screen's settings stream is saved although nobody marked it.
    const QString saved = designer.form()->contents();
    EXPECT_TRUE(saved.contains(QStringLiteral("__zqeditor_p_widget_stream")));
}
