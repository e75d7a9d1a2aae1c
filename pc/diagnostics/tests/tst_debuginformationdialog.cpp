/*
 * Checks the debug dialog and its communicator page from outside, finding widgets by object name
 * and clicking them through QTest. The dialog tests cover the page order and the results of the
 * two buttons; the form test compares contents and a picture of the form before and after the
 * clicks. The object names are therefore part of what these tests fix.
 */
#include "communicatorinfoform.h"
#include "debuginformationdialog.h"
#include "debuginformationform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DebugInformationDialog, ShowsThePerformanceAndCommunicatorPagesInThatOrder)
{
    DebugInformationDialog dialog;
    EXPECT_EQ(dialog.objectName(), "DebugInformationDialog");
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    auto *tabs = dialog.findChild<QTabWidget *>("tabWidget");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Performance");
    EXPECT_EQ(tabs->tabText(1), "Communicator");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(qobject_cast<DebugInformationForm *>(tabs->widget(0)));
    EXPECT_TRUE(qobject_cast<CommunicatorInfoForm *>(tabs->widget(1)));
    // The page must be a form of its own: the dialog deletes its pages, which would take the
    // shared instance with it.
    EXPECT_NE(tabs->widget(0), DebugInformationForm::instance());
}

TEST(DebugInformationDialog, OkAcceptsAndCancelRejects)
{
    // A fresh dialog for each button, as a click closes the dialog and sets its result.
    for (const auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        DebugInformationDialog dialog;
        // Shown first, so that the later isVisible() check proves the click closed it.
        dialog.show();
        auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QTest::mouseClick(buttons->button(button), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), button == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Uses EXPECT because ASSERT needs a function returning void; a missing widget is reported by its
// name and null is returned.
template<typename Widget>
Widget *child(QWidget &parent, const char *name, const QString &text = QString())
{
    auto *widget = parent.findChild<Widget *>(QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

TEST(CommunicatorInfoForm, LaysOutItsRowsAndItsButtonsChangeNothing)
{
    CommunicatorInfoForm form;
    EXPECT_EQ(form.objectName(), "CommunicatorInfoForm");
    EXPECT_EQ(form.windowTitle(), "Form");
    EXPECT_EQ(form.size(), QSize(598, 487));
    EXPECT_EQ(child<QLabel>(form, "label")->text(), "Communicator: ");
    EXPECT_EQ(child<QLabel>(form, "label_2")->text(), "CMD: ");
    EXPECT_EQ(child<QGroupBox>(form, "groupBox")->title(), "Global Command");
    EXPECT_EQ(child<QGroupBox>(form, "groupBox_2")->title(), "Screen Command");
    auto *refresh = child<QPushButton>(form, "refreshBtn");
    auto *run = child<QPushButton>(form, "runBtn");
    EXPECT_EQ(refresh->text(), "Refresh");
    EXPECT_EQ(run->text(), "Run");
    auto *global = child<QTableWidget>(form, "globalTable");
    auto *screen = child<QTableWidget>(form, "screenTable");
    auto *choice = child<QComboBox>(form, "comboBox");
    auto *command = child<QLineEdit>(form, "lineEdit");
    EXPECT_EQ(global->parentWidget()->objectName(), "groupBox");
    EXPECT_EQ(screen->parentWidget()->objectName(), "groupBox_2");

    form.show();
    command->setText("dump");
    // Taken after the text is set, so that the typed command does not count as a difference.
    const QImage before = form.grab().toImage();
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::mouseClick(run, Qt::LeftButton);
    // Counts are never negative, so a sum of 0 means each of the four is 0.
    EXPECT_EQ(global->rowCount() + global->columnCount() + screen->rowCount() + screen->columnCount(), 0);
    EXPECT_EQ(choice->count(), 0);
    EXPECT_EQ(command->text(), "dump");
    EXPECT_EQ(form.grab().toImage(), before);
}

} // namespace
