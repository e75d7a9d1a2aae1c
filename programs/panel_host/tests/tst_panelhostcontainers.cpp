// The containers of the sample project in the host's window: the tab
// container follows its page tag and writes the page the operator touches;
// the popup button opens the popup sub-screen, whose dialog closes it.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kcommandbutton.h"
#include "kdialog.h"
#include "kdialogtitle.h"
#include "ktab.h"
#include "ktabbar.h"
#include "screencontroller.h"
#include "waituntil.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

// The page tag is set first and the screen opened afterwards, so the tab has to take its page from
// the tag; then a click goes the other way, from the tab to the tag. The popup part runs on the
// same screen.
TEST(PanelHostContainers, TheTabFollowsAndWritesItsPageAndThePopupOpensAndCloses)
{
    SampleProject project(SampleProject::NoDevice);  // the Modbus link stays down; the page tag is in internal memory
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    // Watching the tag makes the host print its values as "im_w0 <value>", the text the waits
    // below look for.
    options.watchedTags = QStringList{QStringLiteral("im_w0")};
    options.writes = {{QStringLiteral("im_w0"), QStringLiteral("2")}};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ScreenController *screens = host.screens();
    // The write must have taken effect before the screen opens; otherwise the tab could start on
    // another page.
    ASSERT_TRUE(waitUntil([&] { return host.out().contains(QLatin1String("im_w0 2")); })) << qPrintable(host.err());

    // Screen 7 carries the tab container and the popup button; the sub-screen the button opens is
    // 71.
    int containers = 7;
    ASSERT_TRUE(screens->changeScreenID(containers));
    auto *tab = host.window()->findChild<KTab *>(QStringLiteral("tabs"));
    ASSERT_NE(tab, nullptr);
    // Page indexes start at 0, so the tag's 2 selects the third page, the one titled "Panel".
    EXPECT_TRUE(waitUntil([&] { return tab->currentIndex() == 2; })) << "the page the tag holds";
    EXPECT_EQ(tab->textAt(2), "Panel");

    TabBar *bar = tab->tabWidget()->bar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    // Checked without waiting, since the tab changes page within the click; the tag's new value is
    // printed later and has to be waited for.
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_TRUE(waitUntil([&] { return host.out().contains(QLatin1String("im_w0 1")); })) << qPrintable(host.out());

    auto *popupButton = host.window()->findChild<KCommandButton *>(QStringLiteral("popupButton"));
    ASSERT_NE(popupButton, nullptr);
    QTest::mouseClick(popupButton, Qt::LeftButton);
    // While the popup is open its sub-screen counts as the current screen; closing it makes 7
    // current again.
    ASSERT_TRUE(waitUntil([&] { return screens->currentScreenID() == 71; })) << qPrintable(host.err());
    // A QPointer turns null when the dialog is deleted, which is how the test sees it close; a
    // plain pointer would be left dangling.
    QPointer<KDialog> dialog = host.window()->findChild<KDialog *>(QStringLiteral("popup"));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->title(), "Popup sub-screen");
    EXPECT_EQ(dialog->property("screenID").toInt(), 71);

    KDialogTitle *title = dialog->titleBar();
    // The press alone closes the dialog. No release is sent, as the title bar may be gone by then.
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, title->buttonRect(QStyle::SC_TitleBarCloseButton).center());
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "the sub-screen closes with its dialog";
    EXPECT_EQ(screens->currentScreenID(), 7);
    host.shutDown();
}

// Here the popup is opened through the controller instead of its button, so that the test covers
// the closing alone.
TEST(PanelHostContainers, TheCloseButtonInsideThePopupClosesItsSubScreen)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ScreenController *screens = host.screens();
    int containers = 7;
    int popup = 71;
    // Screen 7 comes first so that it lies under the popup and is the one to return to.
    ASSERT_TRUE(screens->changeScreenID(containers));
    ASSERT_TRUE(screens->changeScreenID(popup));
    QPointer<KDialog> dialog = host.window()->findChild<KDialog *>(QStringLiteral("popup"));
    ASSERT_FALSE(dialog.isNull());

    // Searched for within the dialog, which also shows that the button belongs to the popup and
    // not to the screen below.
    auto *close = dialog->findChild<KCommandButton *>(QStringLiteral("popupCloseButton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "the button's action names the sub-screen it is on";
    EXPECT_EQ(screens->currentScreenID(), 7);
    host.shutDown();
}

TEST(PanelHostContainers, APopupDialogMaximisesToThePanelAndMovesAboutIt)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    int containers = 7;
    int popup = 71;
    ASSERT_TRUE(host.screens()->changeScreenID(containers));
    ASSERT_TRUE(host.screens()->changeScreenID(popup));
    QPointer<KDialog> dialog = host.window()->findChild<KDialog *>(QStringLiteral("popup"));
    ASSERT_FALSE(dialog.isNull());
    const QRect normal(200, 110, 400, 240);  // where the sub-screen lies on the panel
    // Works out the dialog's place in window coordinates anew at each call, so one lambda serves
    // before and after every move.
    const auto onPanel = [&] { return QRect(dialog->mapTo(host.window(), QPoint(0, 0)), dialog->size()); };
    EXPECT_EQ(onPanel(), normal);

    KDialogTitle *title = dialog->titleBar();
    // The same button maximises and restores. Maximising changes the title bar's width and so the
    // button's place, hence the repaint before each press.
    const auto pressMaximise = [&] {
        title->grab();  // the button lies where the last paint put it
        QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, title->buttonRect(QStyle::SC_TitleBarMaxButton).center());
    };
    pressMaximise();
    EXPECT_EQ(onPanel(), QRect(QPoint(0, 0), host.window()->size()));
    pressMaximise();
    EXPECT_EQ(onPanel(), normal);

    // Two taps on the title move the dialog by their distance, within the panel.
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    // The points are relative to the title bar. From (60, 10) to (160, 40) is 100 right and 30
    // down, which takes the dialog from (200, 110) to (300, 140).
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(160, 40));
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(160, 40));
    EXPECT_EQ(onPanel(), normal.translated(100, 30));
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    // This pair asks for 500 more to the right, which would put the left edge at 800 and the right
    // one far past the panel, so the move is cut short.
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(560, 10));
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(560, 10));
    // QRect::right() is left + width - 1, so a dialog touching the edge ends at the window's width
    // less one.
    EXPECT_EQ(onPanel().right(), host.window()->width() - 1) << "stopped at the panel's edge";

    // Closing the sub-screen takes its dialog along.
    int overview = 1;
    // Goes from the popup straight to screen 1, without closing the popup first; the dialog must
    // not stay behind over the new screen.
    ASSERT_TRUE(host.screens()->changeScreenID(overview));
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    host.shutDown();
}
