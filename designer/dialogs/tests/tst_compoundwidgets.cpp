// The compound input widget and the option button.
#include "compoundwidget.h"
#include "koptionbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The class of each child, "Can't define" for the label that says so.
QStringList kindsOf(const CompoundWidget &widget)
{
    // The result follows the order of getChildren, so comparing it with an expected list checks
    // the order of the widgets as well as their classes.
    QStringList kinds;
    for (QWidget *child : widget.getChildren()) {
        // The cast gives null for a child that is not a label, so it has to be tested before
        // text() is called. A label without text falls back to its class name, which keeps a plain
        // label ("QLabel") apart from the one that carries a message.
        auto *label = qobject_cast<QLabel *>(child);
        kinds.append(label && !label->text().isEmpty() ? label->text()
                                                       : QLatin1String(child->metaObject()->className()));
    }
    return kinds;
}

} // namespace

// The description is read as words between underscores, in any letter case, and a word counts if
// it merely contains a known name: "mycheck" gives a check box and "Radio1" a radio button.
// "checklabel" contains two names and still gives one widget, the label. A word without a known
// name, such as "button" or the empty one inside "label__line", gets the "Can't define" label in
// its place, so the number of widgets equals the number of words.
TEST(CompoundWidget, BuildsTheWidgetsItsDescriptionNames)
{
    struct Case
    {
        const char *description;
        QStringList kinds;
    };
    const Case cases[] = {
        {"label_combo", {"QLabel", "QComboBox"}},
        {"LABEL_SPIN", {"QLabel", "QSpinBox"}},
        {"checklabel", {"QLabel"}},
        {"", {"Can't define"}},
        {"label__line", {"QLabel", "Can't define", "QLineEdit"}},
        {"mycheck_Radio1_toolbox_lineedit_spinner_comboList",
         {"QCheckBox", "QRadioButton", "QToolButton", "QLineEdit", "QSpinBox", "QComboBox"}},
        {"button", {"Can't define"}},
    };
    for (const Case &c : cases) {
        CompoundWidget widget(QLatin1String(c.description));
        EXPECT_EQ(widget.widgetType(), CompoundWidget::DescribedType) << c.description;
        EXPECT_EQ(kindsOf(widget), c.kinds) << c.description;
        // The checks below dereference the layout, so a null one has to end the test here.
        ASSERT_NE(widget.layout(), nullptr);
        EXPECT_EQ(widget.layout()->count(), c.kinds.size());
        // A default QMargins is zero on all four sides.
        EXPECT_EQ(widget.layout()->contentsMargins(), QMargins());
        for (QWidget *child : widget.getChildren())
            EXPECT_EQ(child->parentWidget(), &widget);
    }
}

// Both children exist, yet the typed getters stay null: they answer for widgets built from a
// CompoundType, and code that uses a description has to go through getChildren.
TEST(CompoundWidget, ADescribedWidgetGivesNoTypedChildren)
{
    CompoundWidget widget(QStringLiteral("label_combo"));
    EXPECT_EQ(widget.childLabel(), nullptr);
    EXPECT_EQ(widget.childComboBox(), nullptr);
    EXPECT_EQ(widget.getChildren().size(), 2);
}

TEST(CompoundWidget, ATypeGivesALabelAndItsEditor)
{
    CompoundWidget line(CompoundWidget::LineEditType);
    CompoundWidget combo(CompoundWidget::ComboBoxType);
    CompoundWidget spin(CompoundWidget::SpinBoxType);
    for (CompoundWidget *widget : {&line, &combo, &spin}) {
        // This has to be an assertion, because the at(1) calls further down need a second child.
        ASSERT_EQ(widget->getChildren().size(), 2);
        EXPECT_EQ(widget->childLabel(), widget->getChildren().first());
    }
    EXPECT_EQ(line.childLineEdit(), line.getChildren().at(1));
    EXPECT_EQ(combo.childComboBox(), combo.getChildren().at(1));
    // A getter for another editor kind gives null, so callers can tell the kinds apart by it.
    EXPECT_EQ(combo.childLineEdit(), nullptr);
    EXPECT_EQ(combo.childSpinBox(), nullptr);
    EXPECT_EQ(spin.childSpinBox(), spin.getChildren().at(1));
    EXPECT_EQ(combo.widgetType(), CompoundWidget::ComboBoxType);
}

TEST(CompoundWidget, ATypeOutsideTheThreeGivesAnEmptyLayout)
{
    // The cast makes a value that matches none of the three types; the layout is still created,
    // but with nothing in it.
    CompoundWidget widget(CompoundWidget::CompoundType(7));
    EXPECT_TRUE(widget.getChildren().isEmpty());
    ASSERT_NE(widget.layout(), nullptr);
    EXPECT_EQ(widget.layout()->count(), 0);
    EXPECT_EQ(widget.childLabel(), nullptr);
}

TEST(KOptionButton, TheMainPartAndTheArrowReportTheirOwnClicks)
{
    // The icon needs a real pixmap, because an icon made from nothing would be null and the icon
    // check below could not pass.
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    KOptionButton button(nullptr, QIcon(picture));
    button.resize(60, 30);
    // Showing runs the layout, so both parts have their final geometry before the width is read
    // and the clicks are sent.
    button.show();
    QSignalSpy clicked(&button, &KOptionButton::clicked);
    QSignalSpy option(&button, &KOptionButton::optionClicked);
    auto *main = qobject_cast<QPushButton *>(button.mainWidget());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(button.optionButton()->width(), 10);
    EXPECT_FALSE(button.optionButton()->icon().isNull());

    // The main part is checkable: the first click checks it and the second unchecks it, and
    // clicked comes both times. The counts of clicked and optionClicked go from 1 and 0 to 1 and
    // 1, then to 2 and 1.
    QTest::mouseClick(main, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(option.count(), 0);
    EXPECT_TRUE(main->isChecked());
    QTest::mouseClick(button.optionButton(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(option.count(), 1);
    QTest::mouseClick(main, Qt::LeftButton);
    EXPECT_FALSE(main->isChecked());
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(button.isTriggled());
    button.setTriggled(true);
    EXPECT_TRUE(button.isTriggled());
}

TEST(KOptionButton, AGivenMainWidgetIsPlacedAsItIs)
{
    // The edit starts without a parent. The button becomes its parent and so deletes it, which is
    // why the test does not.
    auto *edit = new QLineEdit;
    KOptionButton button(edit, nullptr);
    QSignalSpy clicked(&button, &KOptionButton::clicked);
    EXPECT_EQ(button.mainWidget(), edit);
    EXPECT_EQ(edit->parentWidget(), &button);
    EXPECT_EQ(button.layout()->spacing(), 0);
    // The arrow comes second, after the main widget.
    EXPECT_EQ(button.layout()->indexOf(button.optionButton()), 1);
}

TEST(KOptionButton, DisablingGreysBothParts)
{
    KOptionButton button(nullptr, QIcon());
    // The state is set on the whole button and read from the parts, in both directions.
    button.setEnabled(false);
    EXPECT_FALSE(button.mainWidget()->isEnabled());
    EXPECT_FALSE(button.optionButton()->isEnabled());
    EXPECT_FALSE(button.isEnabled());
    button.setEnabled(true);
    EXPECT_TRUE(button.mainWidget()->isEnabled());
    EXPECT_TRUE(button.optionButton()->isEnabled());
}
