// The style colour dialog: the map of what the user touched, the boxes'
// effect on the buttons, and the pickers' start colour.
#include "choosecolordialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Answers the colour pickers in turn and keeps the colours they started at.
class ScriptedPicker
{
public:
    // Installs itself as the static asker of ChooseColorDialog and captures this, so it must
    // neither be moved nor end before the last click that opens a picker, and only one can be
    // active at a time.
    explicit ScriptedPicker(QList<QColor> answers) : m_answers(std::move(answers))
    {
        ChooseColorDialog::setColourAsker([this](const QColor &initial, QWidget *) {
            started.append(initial);
            // Once the answers run out it returns an invalid colour, which is also what a
            // cancelled picker gives.
            return m_answers.isEmpty() ? QColor() : m_answers.takeFirst();
        });
    }
    ~ScriptedPicker() { ChooseColorDialog::setColourAsker({}); }

    QList<QColor> started;

private:
    QList<QColor> m_answers;
};

} // namespace

TEST(ChooseColorDialog, ClosedUntouchedItReportsNothing)
{
    ChooseColorDialog dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    dialog.okButton()->click();
    // An empty map tells the caller that nothing was touched, so defaults cannot be mistaken for
    // choices.
    EXPECT_TRUE(dialog.getProperties().isEmpty());
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Style Dialog"));
    EXPECT_EQ(dialog.size(), QSize(411, 271));
    // The gradient buttons wait for the gradient box to be checked.
    EXPECT_FALSE(dialog.startButton()->isEnabled());
    EXPECT_FALSE(dialog.stopButton()->isEnabled());
    EXPECT_TRUE(dialog.okButton()->autoDefault());
    // Push buttons in a dialog are auto-default unless told otherwise, which would let Enter open
    // a colour picker from here.
    EXPECT_FALSE(dialog.borderButton()->autoDefault());
}

TEST(ChooseColorDialog, EachColourButtonWritesItsKeyAndPickersStartAtGreen)
{
    struct Case
    {
        // Points at the getter of a button; the loop calls it on a dialog of its own with
        // (dialog.*c.button)().
        QPushButton *(ChooseColorDialog::*button)() const;
        const char *key;
    };
    const Case cases[] = {
        {&ChooseColorDialog::borderButton, "borderColor"},
        {&ChooseColorDialog::textButton, "textColor"},
        {&ChooseColorDialog::backgroundButton, "backgroundColor"},
    };
    for (const Case &c : cases) {
        // A new picker and dialog for each case keep the map to the one key that case writes.
        ScriptedPicker picker({QColor(0x12, 0x34, 0x56)});
        ChooseColorDialog dialog;
        (dialog.*c.button)()->click();
        const QMap<QString, QVariant> properties = dialog.getProperties();
        ASSERT_EQ(properties.keys(), QStringList{QLatin1String(c.key)});
        EXPECT_EQ(properties.value(QLatin1String(c.key)).value<QColor>(), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(picker.started, QList<QColor>{QColor(Qt::green)});
    }
}

TEST(ChooseColorDialog, TheSwatchShowsThePickedColourByName)
{
    ScriptedPicker picker({QColor(0xab, 0xcd, 0xef), QColor()});
    ChooseColorDialog dialog;
    dialog.borderButton()->click();
    EXPECT_EQ(dialog.borderSwatch()->text(), QStringLiteral("#abcdef"));
    EXPECT_TRUE(dialog.borderSwatch()->autoFillBackground());
    // A cancelled picker gives an invalid colour, taken as it is.
    dialog.borderButton()->click();
    // name() of an invalid colour is #000000, so the swatch reads like black; only isValid() on
    // the stored colour tells the two apart.
    EXPECT_EQ(dialog.borderSwatch()->text(), QStringLiteral("#000000"));
    EXPECT_FALSE(dialog.getProperties().value(QStringLiteral("borderColor")).value<QColor>().isValid());
    // Clearing empties the swatch text but leaves the key in the map.
    dialog.clearColor();
    EXPECT_TRUE(dialog.borderSwatch()->text().isEmpty());
    EXPECT_TRUE(dialog.getProperties().contains(QStringLiteral("borderColor")));
}

TEST(ChooseColorDialog, TheGradientShowsOnceBothEndsArePicked)
{
    ScriptedPicker picker({QColor(Qt::blue), QColor(Qt::red)});
    ChooseColorDialog dialog;
    dialog.gradientBox()->setChecked(true);
    // The first answer, blue, goes to the stop end. The start has not been picked yet, so the
    // string fills its place with #f6f7fa, and the preview stays empty until both ends are there.
    dialog.stopButton()->click();
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("gradientColor")).toString(),
              QStringLiteral("#f6f7fa,#0000ff"));
    EXPECT_TRUE(dialog.previewLabel()->styleSheet().isEmpty());
    // Red is picked second but comes first in the string, which lists start before stop.
    dialog.startButton()->click();
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("gradientColor")).toString(),
              QStringLiteral("#ff0000,#0000ff"));
    EXPECT_EQ(dialog.previewLabel()->styleSheet(),
              QStringLiteral("QLabel {background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,stop: 0 #ff0000, "
                             "stop: 1 #0000ff);}"));
    EXPECT_EQ(picker.started, (QList<QColor>{QColor(Qt::green), QColor(Qt::green)}));
}

TEST(ChooseColorDialog, UseGradientSwapsTheBackgroundForTheGradientButtons)
{
    ChooseColorDialog dialog;
    dialog.gradientBox()->setChecked(true);
    EXPECT_FALSE(dialog.backgroundButton()->isEnabled());
    EXPECT_TRUE(dialog.startButton()->isEnabled());
    EXPECT_TRUE(dialog.stopButton()->isEnabled());
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("useGradient")), QVariant(true));
    // Unchecking records false instead of dropping the key, so the map still tells that the box
    // was touched.
    dialog.gradientBox()->setChecked(false);
    EXPECT_TRUE(dialog.backgroundButton()->isEnabled());
    EXPECT_FALSE(dialog.startButton()->isEnabled());
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("useGradient")), QVariant(false));
}

TEST(ChooseColorDialog, InheritTakesTheParentsButtonColour)
{
    QWidget parent;
    QPalette palette = parent.palette();
    // Gives the parent a button colour of its own, so a match below cannot come from the default
    // palette.
    palette.setColor(QPalette::Button, QColor(0x20, 0x40, 0x60));
    parent.setPalette(palette);
    ChooseColorDialog dialog(&parent);
    dialog.inheritBox()->click();
    for (QWidget *part : {static_cast<QWidget *>(dialog.borderButton()), static_cast<QWidget *>(dialog.textButton()),
                          static_cast<QWidget *>(dialog.backgroundButton()),
                          static_cast<QWidget *>(dialog.gradientBox())})
        EXPECT_FALSE(part->isEnabled());
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("useInherit")), QVariant(true));
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("backgroundColor")).value<QColor>(),
              QColor(0x20, 0x40, 0x60));
    // Unchecking enables the buttons again but does not take back the colour: backgroundColor
    // keeps the inherited #204060.
    dialog.inheritBox()->click();
    EXPECT_TRUE(dialog.borderButton()->isEnabled());
    EXPECT_TRUE(dialog.gradientBox()->isEnabled());
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("useInherit")), QVariant(false));
    EXPECT_EQ(dialog.getProperties().value(QStringLiteral("backgroundColor")).value<QColor>(),
              QColor(0x20, 0x40, 0x60));
}
