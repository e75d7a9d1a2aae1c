// The style tool bar's drop-down choosers push their picks as style commands.
#include "colorthemepanel.h"
#include "designertesting.h"
#include "kcolorbuttons.h"
#include "kcolormanagement.h"
#include "kcolorpanelwidget.h"
#include "kcolorstylepanel.h"
#include "kcolorthemeobject.h"
#include "kformwindowextras.h"
#include "kquickstylepanel.h"
#include "kstandardcolortheme.h"
#include "kstylechoosers.h"
#include "kwidgetactions.h"

#include <QApplication>
#include <QDesignerFormWindowInterface>
#include <QImage>
#include <QMenu>
#include <QToolBar>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Sets up one selected button with the choosers acting on it. The members are initialised in this
// order, and it matters: the choosers need the designer and the tool bar, and themed needs the
// button.
struct StyleChoosers : ::testing::Test
{
    DesignerTesting designer;
    QToolBar bar;
    KStyleChoosers choosers{designer.core(), designer.form(), &bar};
    QWidget *button = designer.addWidget(QStringLiteral("KButton"), QRect(10, 10, 100, 40));
    KColorThemeObject *themed = qobject_cast<KColorThemeObject *>(button);
    QUndoStack *history = designer.form()->commandHistory();

    // ASSERT_TRUE returns from a void function, so it can stand here but not in a constructor. If
    // it fails, the test body does not run.
    void SetUp() override
    {
        ASSERT_TRUE(themed);
        // The selection is cleared first, so that the button is the only widget the choosers work
        // on.
        designer.form()->clearSelection(false);
        designer.form()->selectWidget(button, true);
    }
};

TEST_F(StyleChoosers, ColourPicksSetFillBorderAndFontAndUndoTakesThemBack)
{
    QPen wide;
    wide.setWidth(4);
    KPen border = themed->linePen();
    border.setQPen(wide);
    // The width of 4 is set directly on the widget, not through a command, so it adds no undo
    // step. It lets the test see that a border pick replaces the colour and keeps the rest of the
    // pen.
    themed->setLinePen(border);
    const KBrush fill = themed->fillBrush();

    choosers.applyFill(KColor(20));
    EXPECT_EQ(themed->fillBrush().color(), KColor(20));
    choosers.applyBorder(KColor(33));
    EXPECT_EQ(themed->linePen().brush().color(), KColor(33));
    EXPECT_EQ(themed->linePen().pen().width(), 4);
    // Fill and border are different kinds of change and stay two steps, so two undos are needed to
    // get back to the start.
    EXPECT_EQ(history->count(), 2);

    history->undo();
    history->undo();
    EXPECT_EQ(themed->fillBrush(), fill);
    EXPECT_EQ(themed->linePen().brush(), border.brush());
}

TEST_F(StyleChoosers, AColourButtonDropDownMarksTheSelectedWidgetsColour)
{
    choosers.applyFill(KColor(44));
    QWidget *opened = choosers.open(QStringLiteral("KColorFillButton"));
    ASSERT_EQ(opened, choosers.fillButton());
    EXPECT_TRUE(choosers.menuOf(QStringLiteral("KColorFillButton"))->isVisible());
    // Opening the drop-down has to read the colour from the selected widget, because no pick was
    // made through this button yet.
    EXPECT_EQ(choosers.fillButton()->getCurrentBlock(), KColor(44));
    // A pick closes the drop-down.
    emit choosers.fillButton()->picker()->mousePressBlock(KColor(45));
    EXPECT_FALSE(choosers.menuOf(QStringLiteral("KColorFillButton"))->isVisible());
    EXPECT_EQ(themed->fillBrush().color(), KColor(45));
    // An unknown name opens nothing and gives null, so callers have to check the result.
    EXPECT_EQ(choosers.open(QStringLiteral("NoSuchChooser")), nullptr);
}

TEST_F(StyleChoosers, AQuickStyleIsOneUndoStep)
{
    const KBrush fill = themed->fillBrush();
    const KPen line = themed->linePen();
    ASSERT_TRUE(choosers.open(QStringLiteral("KQuickStylePanel")));
    const KQuickStyleData style(KColor(24), KColor(28), 3, KColor(QColor(Qt::white)), 0, false);
    choosers.applyQuickStyle(style);
    EXPECT_EQ(themed->fillBrush(), style.backgroundBrush());
    EXPECT_EQ(themed->linePen(), style.borderPen());
    // Fill and border change together but count as one step, so a single undo restores both.
    EXPECT_EQ(history->count(), 1);
    history->undo();
    EXPECT_EQ(themed->fillBrush(), fill);
    EXPECT_EQ(themed->linePen(), line);
}

// Row 39 of the list stands for theme 39 of the manager. The click must change the form's theme
// name through the undo stack and close the drop-down.
TEST_F(StyleChoosers, AThemeRowSetsTheFormsThemeUndoably)
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    KFormWindowExtras *extras = KFormWindowExtras::of(designer.form());
    const QString before = extras->colorThemeName();
    auto *list = qobject_cast<KColorStylePanel *>(choosers.open(QStringLiteral("KColorStylePanel")));
    ASSERT_TRUE(list);
    // Calls the view's clicked by name with a model index, so no mouse position has to be worked
    // out for the row.
    QMetaObject::invokeMethod(list, "clicked", Q_ARG(QModelIndex, list->model()->index(39, 0)));
    EXPECT_EQ(extras->colorThemeName(), management->getColorThemes(39)->getName());
    EXPECT_EQ(extras->colorThemeName(), QStringLiteral("綠黃"));
    EXPECT_FALSE(choosers.menuOf(QStringLiteral("KColorStylePanel"))->isVisible());
    history->undo();
    EXPECT_EQ(extras->colorThemeName(), before);

    // The pickers and the quick styles then show the form's theme.
    history->redo();
    choosers.open(QStringLiteral("KColorBorderButton"));
    EXPECT_EQ(choosers.borderButton()->picker()->themePanel()->getColorTheme(), QStringLiteral("綠黃"));
    choosers.open(QStringLiteral("KQuickStylePanel"));
    EXPECT_EQ(choosers.quickStylePanel()->colorTheme(), 39);
}

// A lamp whose state has no look yet reports the fill it is painted with,
// so that undoing a fill paints it as before.
TEST_F(StyleChoosers, UndoingAFillOnAnUnstyledLampPaintsItAsBefore)
{
    // This widget is selected in place of the fixture's button, as the choosers act on the
    // selection.
    QWidget *lamp = designer.addWidget(QStringLiteral("KLamp"), QRect(200, 10, 60, 60));
    auto *lampTheme = qobject_cast<KColorThemeObject *>(lamp);
    ASSERT_TRUE(lampTheme);
    designer.form()->clearSelection(false);
    designer.form()->selectWidget(lamp, true);
    EXPECT_EQ(lampTheme->fillBrush().color(), KColor(24));
    const QImage before = lamp->grab().toImage();

    choosers.applyFill(KColor(20));
    // First shows that the fill is visible in the picture at all. Without this, the equal pictures
    // after the undo would prove nothing.
    EXPECT_NE(lamp->grab().toImage(), before);
    history->undo();
    EXPECT_EQ(lampTheme->fillBrush().color(), KColor(24));
    EXPECT_EQ(lamp->grab().toImage(), before);
}

} // namespace
