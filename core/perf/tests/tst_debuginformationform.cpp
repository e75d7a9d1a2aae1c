/*
 * Drives the page through its real buttons, found by object name, and compares the browser's text
 * with snaps put into the recorder beforehand. Both tests use the process-wide form, so what one
 * leaves behind is there for the other.
 */
#include "debuginformationform.h"
#include "performanceinfocenter.h"

#include <QPushButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

QTextBrowser *browserOf(DebugInformationForm *form)
{
    return form->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
}

QPushButton *buttonOf(DebugInformationForm *form, const char *name)
{
    // Gives null for an unknown name, which is why the test asserts the buttons before using them.
    return form->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

TEST(DebugInformationForm, ButtonsShowAndClearTheSnaps)
{
    PerformanceInfoCenter *center = PerformanceInfoCenter::instance();
    // Drops snaps recorded earlier in the process; otherwise the line count below would not hold.
    center->countStart();
    center->addTimeSnap(QStringLiteral("stop read thread 1"));
    center->addTimeSnap(QStringLiteral("stop read thread 2"));

    DebugInformationForm *form = DebugInformationForm::instance();
    ASSERT_EQ(form, DebugInformationForm::instance());
    QTextBrowser *browser = browserOf(form);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(buttonOf(form, "performButton"), nullptr);
    ASSERT_NE(buttonOf(form, "clearButton"), nullptr);
    EXPECT_EQ(buttonOf(form, "performButton")->text(), QStringLiteral("Performance"));
    EXPECT_EQ(buttonOf(form, "clearButton")->text(), QStringLiteral("clear"));

    buttonOf(form, "performButton")->click();
    const QStringList lines = browser->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.count(), 3); // the last <br> ends an empty line
    // Only the end is compared because the milliseconds in front vary. The last space is the one
    // before <br> in context().
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" -- stop read thread 1 ")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" -- stop read thread 2 ")));

    buttonOf(form, "clearButton")->click();
    EXPECT_TRUE(browser->toPlainText().isEmpty());

    buttonOf(form, "performButton")->click();
    // The times are equal too, since the recorder stores finished differences and clearing the
    // page left them alone.
    EXPECT_EQ(browser->toPlainText().split(QLatin1Char('\n')), lines);
}

TEST(DebugInformationForm, BackHidesThePageAndPaletteIsLight)
{
    DebugInformationForm *form = DebugInformationForm::instance();
    form->show();
    // Called directly, as the page's constructor makes no button of that name.
    form->on_backButton_clicked();
    EXPECT_FALSE(form->isVisible());

    const QPalette palette = form->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));
    // Checks the grey set after the palette loop, while the white Base below comes from the loop
    // itself.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(127, 127, 127));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Mid), QColor(170, 170, 170));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ToolTipBase), QColor(255, 255, 220));
    EXPECT_EQ(form->size(), QSize(631, 441));
}
