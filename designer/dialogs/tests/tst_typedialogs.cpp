// The custom type dialog and the border type dialog.
#include "choosegraphdialog.h"
#include "customtypeconfigdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextCodec>

#include <gtest/gtest.h>

TEST(CustomTypeConfigDialog, ShowsAnIdOutsideItsRangeAtTheLimit)
{
    CustomType value;
    // The id is above the spin box's limit of 99, so it cannot be shown as it is.
    value.setId(150);
    value.setText(QStringLiteral("pump"));

    CustomTypeConfigDialog accepted;
    accepted.setCustomType(value);
    // The value is stored first and then copied into the widgets; setCustomType alone does not
    // fill them.
    accepted.setCustomTypetoUi();
    EXPECT_EQ(accepted.idSpinBox()->value(), 99);
    EXPECT_EQ(accepted.textLineEdit()->text(), QStringLiteral("pump"));
    accepted.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(accepted.result(), QDialog::Accepted);
    // OK reads the widgets back, so the stored id becomes 99 and the original 150 is lost.
    EXPECT_EQ(accepted.getCustomType().getId(), 99);
    EXPECT_EQ(accepted.getCustomType().getText(), QStringLiteral("pump"));

    CustomTypeConfigDialog cancelled;
    cancelled.setCustomType(value);
    cancelled.setCustomTypetoUi();
    cancelled.idSpinBox()->setValue(-120);
    // The lower limit mirrors the upper one: -120 becomes -99.
    EXPECT_EQ(cancelled.idSpinBox()->value(), -99);
    cancelled.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    // Cancel leaves the stored value alone, including the id 150 that the spin box could not show.
    EXPECT_EQ(cancelled.getCustomType(), value);
}

TEST(CustomTypeConfigDialog, AcceptingWithoutShowingStoresTheStartValues)
{
    CustomType value;
    value.setId(7);
    value.setText(QStringLiteral("seven"));
    CustomTypeConfigDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CustomTypeConfigDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    dialog.setCustomType(value);
    // Nothing has copied the value into the widgets, so accepting stores their start values, 0 and
    // an empty text, over 7 and "seven". The widgets have to be filled before accepting if the
    // value is to survive.
    dialog.accept();
    EXPECT_EQ(dialog.getCustomType().getId(), 0);
    EXPECT_TRUE(dialog.getCustomType().getText().isEmpty());
}

TEST(ChooseGraphDialog, ListsTheSevenBorderTypesWithTheirPictures)
{
    ChooseGraphDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BorderType Dialog"));
    EXPECT_EQ(dialog.size(), QSize(550, 400));
    // The loop below reads items 0 to 6, so the count must be right before it starts.
    ASSERT_EQ(dialog.borderTypeList()->count(), 7);
    EXPECT_EQ(dialog.borderTypeList()->viewMode(), QListView::IconMode);
    EXPECT_EQ(dialog.borderTypeList()->iconSize(), QSize(120, 80));
    // These are the names in the picture paths, in row order. Some differ from the BorderType
    // constants, such as "RaiseBase" for RaisedBase.
    const char *names[] = {"NoBorder", "RaiseBase", "Raised", "Outline_1", "Outline_2", "Invisible", "Round"};
    for (int row = 0; row < 7; ++row) {
        const QString path = QStringLiteral(":/lib/images/bordertype_%1.png").arg(QLatin1String(names[row]));
        // Checks the picture itself first, so that a missing resource is told apart from an icon
        // that was put together wrongly.
        EXPECT_FALSE(QIcon(path).pixmap(32, 32).isNull()) << qPrintable(path);
        const QImage icon = dialog.borderTypeList()->item(row)->icon().pixmap(120, 80).toImage();
        EXPECT_EQ(icon.size(), QSize(120, 80));
        // Counts the painted pixels in a 32 by 32 square starting at (49, 20). More than 15 is
        // enough to show that something was drawn there without fixing the look of the picture.
        int painted = 0;
        for (int y = 20; y < 52; ++y)
            for (int x = 49; x < 81; ++x)
                painted += qAlpha(icon.pixel(x, y)) > 0;
        EXPECT_GT(painted, 15) << names[row];
        // Nothing of the picture lies outside its place above the caption.
        EXPECT_EQ(qAlpha(icon.pixel(20, 30)), 0) << names[row];
    }
}

// The caption is drawn centred; "Raised" lies five pixels further left
// than it would with the others' rectangle.
TEST(ChooseGraphDialog, TheRaisedCaptionStandsFivePixelsFurtherLeft)
{
    // Goes through the columns from the left and looks only at rows 60 to 79, where the caption
    // stands. The first pixel that is not fully transparent gives the position, and -1 means that
    // no caption was drawn.
    const auto leftmostInk = [](const QIcon &icon) {
        const QImage image = icon.pixmap(120, 80).toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 60; y < 80; ++y)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return x;
        return -1;
    };
    const int raised = leftmostInk(ChooseGraphDialog::imageConvert(QString(), QStringLiteral("Raised")));
    // With the leading spaces the caption is no longer equal to "Raised", so it does not get the
    // special place.
    const int padded = leftmostInk(ChooseGraphDialog::imageConvert(QString(), QStringLiteral("  Raised")));
    // Without this, two missing captions would both give -1 and only the difference would be
    // compared.
    ASSERT_GE(raised, 0);
    EXPECT_EQ(padded - raised, 5);
}

TEST(ChooseGraphDialog, TheGraphLibraryBoxChoosesThePage)
{
    ChooseGraphDialog dialog;
    // The key presses below go to the focused box, so the dialog is shown first. An arrow key
    // changes the choice without opening the list.
    dialog.show();
    QComboBox *library = dialog.libraryBox();
    ASSERT_EQ(library->count(), 2);
    EXPECT_EQ(library->itemText(0), QStringLiteral("Basic"));
    EXPECT_EQ(library->itemText(1), QStringLiteral("Btn001 .SFL"));
    library->setFocus();
    QTest::keyClick(library, Qt::Key_Down);
    EXPECT_EQ(dialog.pages()->currentIndex(), 1);
    // The second page is a list as well, but without entries.
    auto *empty = qobject_cast<QListWidget *>(dialog.pages()->currentWidget());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0);
    QTest::keyClick(library, Qt::Key_Up);
    EXPECT_EQ(dialog.pages()->currentWidget(), dialog.borderTypeList());
}

TEST(ChooseGraphDialog, ReportsTheChosenRowStateAndButton)
{
    struct Case
    {
        int row;
        bool ok;
        bool hasKind;
        BorderType::BorderInfo kind;
    };
    // Row 2 has a picture but no border kind, so chosenBorderType returns false for it. Row 4 is
    // cancelled and still reports its row, state and kind, so a caller has to ask wasAccepted
    // before using them.
    const Case cases[] = {
        {0, true, true, BorderType::NoBorder},     {1, true, true, BorderType::RaisedBase},
        {2, true, false, BorderType::NoBorder},    {4, false, true, BorderType::Outlined_2},
        {6, true, true, BorderType::Round},
    };
    for (const Case &c : cases) {
        ChooseGraphDialog dialog;
        dialog.show();
        dialog.borderTypeList()->setCurrentRow(c.row);
        // The state box stops at 99, so 120 is reported as 99 below.
        dialog.stateBox()->setValue(120);
        (c.ok ? dialog.okButton() : dialog.cancelButton())->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.wasAccepted(), c.ok);
        EXPECT_EQ(dialog.chosenRow(), c.row);
        EXPECT_EQ(dialog.chosenState(), 99);
        // The value is only compared when the call returns true; for row 2 the return value alone
        // counts.
        BorderType::BorderInfo kind = BorderType::NoBorder;
        EXPECT_EQ(dialog.chosenBorderType(kind), c.hasKind) << c.row;
        if (c.hasKind) {
            EXPECT_EQ(kind, c.kind) << c.row;
        }
    }
}

TEST(ChooseGraphDialog, LeavesTheProcessTextCodecsAlone)
{
    QTextCodec *locale = QTextCodec::codecForLocale();
    // A codec is chosen here by name, so that a dialog replacing it would be noticed. The dialog
    // lives in its own block, and both its creation and its destruction are over before the check.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    { ChooseGraphDialog dialog; }
    EXPECT_EQ(QTextCodec::codecForLocale(), QTextCodec::codecForName("ISO-8859-1"));
    // The codec belongs to the whole process, so the earlier one is put back for the tests that
    // follow.
    QTextCodec::setCodecForLocale(locale);
}
