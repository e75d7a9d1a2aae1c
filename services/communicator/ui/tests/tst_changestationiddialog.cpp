/*
 * Drives the real dialog through its widgets, found by their names in the form, and checks what it
 * shows and what its signal reports. Each test gets a new dialog and a spy that counts signals
 * from the start.
 */
#include "changestationiddialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class ChangeStationIDDialogTest : public ::testing::Test
{
protected:
    // The name is printed on failure, as the pointer alone would not tell which widget is missing.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    template<typename T>
    T *child(const char *name)
    {
        T *found = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    ChangeStationIDDialog dialog;
    // Declared after dialog, whose address it takes when it is built.
    QSignalSpy results{&dialog, &ChangeStationIDDialog::changeStationID};
};

} // namespace

TEST_F(ChangeStationIDDialogTest, FormHoldsTheLabelsSpinBoxAndButtons)
{
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ChangeStationIDDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.font().family(), QStringLiteral("unifont"));
    EXPECT_EQ(dialog.size(), QSize(283, 184));
    // The two "TextLabel" entries are the form's fillers, which setLinkName and setStationID
    // replace.
    const struct
    {
        const char *name;
        const char *text;
    } labels[] = {
        {"label", "Link : "},
        {"labLinkName", "TextLabel"},
        {"label_2", "Station ID :  "},
        {"labStationID", "TextLabel"},
        {"label_3", "Input new Station ID : "},
    };
    for (const auto &label : labels)
        EXPECT_EQ(child<QLabel>(label.name)->text(), QLatin1String(label.text)) << label.name;

    QSpinBox *spinBox = child<QSpinBox>("spinBox");
    EXPECT_EQ(spinBox->minimum(), 0);
    // The range 0 to 99 limits the ids an operator can confirm; none of them can be mistaken for
    // the -1 of Cancel.
    EXPECT_EQ(spinBox->maximum(), 99);
    EXPECT_EQ(spinBox->value(), 0);
    EXPECT_EQ(spinBox->minimumHeight(), 40);
    EXPECT_EQ(child<QPushButton>("btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(child<QPushButton>("btnCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(child<QPushButton>("btnOK")->minimumHeight(), 40);
    EXPECT_EQ(child<QPushButton>("btnCancel")->minimumHeight(), 40);
    EXPECT_EQ(dialog.newStationId(), -1);
}

TEST_F(ChangeStationIDDialogTest, OkReportsTheSpinBoxValueForTheStation)
{
    // Link 4, station 12 and replacement 37 all differ, so arguments in the wrong order would show
    // up in the signal.
    dialog.setLinkName(4, QStringLiteral("Line A"));
    dialog.setStationID(12, QStringLiteral("12"));
    EXPECT_EQ(child<QLabel>("labLinkName")->text(), QStringLiteral("Line A"));
    EXPECT_EQ(child<QLabel>("labStationID")->text(), QStringLiteral("12"));
    // Shown first, so that the check for an invisible dialog at the end proves that OK closed it.
    dialog.show();
    child<QSpinBox>("spinBox")->setValue(37);

    child<QPushButton>("btnOK")->click();

    // Stops the test here if there is no signal, because at(0) needs one.
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.at(0), (QList<QVariant>{true, 4, 12, 37}));
    EXPECT_EQ(dialog.newStationId(), 37);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ChangeStationIDDialogTest, CancelReportsNoReplacement)
{
    dialog.setLinkName(4, QStringLiteral("Line A"));
    dialog.setStationID(12, QStringLiteral("12"));
    child<QSpinBox>("spinBox")->setValue(5);
    // Confirming 5 first gives newStationId() a value that Cancel then has to set back to -1.
    child<QPushButton>("btnOK")->click();
    // OK hid the dialog, so it is opened again.
    dialog.show();

    child<QPushButton>("btnCancel")->click();

    // The first entry belongs to OK, the second to Cancel.
    ASSERT_EQ(results.count(), 2);
    EXPECT_EQ(results.at(1), (QList<QVariant>{false, 4, 12, -1}));
    EXPECT_EQ(dialog.newStationId(), -1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    // The spin box keeps what the operator set last.
    EXPECT_EQ(child<QSpinBox>("spinBox")->value(), 5);
}
