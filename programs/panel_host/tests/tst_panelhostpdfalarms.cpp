// The sample's "PDF pages" and "Alarms" screens in the host's window.
#include "abstracti18nengine.h"
#include "alarmitem.h"
#include "alarmmanagescreen.h"
#include "alarmnotifybutton.h"
#include "alarmservice.h"
#include "kcommandbutton.h"
#include "kstaticpicture.h"
#include "samplehosttest.h"
#include "servicefactory.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A missing or hidden button fails the running test, but the ASSERT returns only from this helper,
// so the calling test goes on to its next line.
void press(InProcessHost &host, const char *button)
{
    auto *change = host.shown<KCommandButton>(button);
    ASSERT_NE(change, nullptr) << button;
    QTest::mouseClick(change, Qt::LeftButton);
}

class PanelHostPdfAlarms : public SampleHostTest
{
};

TEST_F(PanelHostPdfAlarms, NextAndPreviousTurnThePagesOfThePdfCache)
{
    ASSERT_TRUE(host.openFromMore("pdfPagesButton", 93));
    auto *picture = host.shown<KStaticPicture>("pdfPicture");
    ASSERT_NE(picture, nullptr);
    // The page images' headings: red, green, blue.
    const auto heading = [picture] {
        // While no page image is loaded this gives an invalid colour, which equals none of the
        // three headings, so a wait on it goes on instead of reading a pixel of an empty image.
        return picture->pixmap().isNull() ? QColor() : picture->pixmap().toImage().pixelColor(100, 5);
    };
    const QList<QColor> pages{QColor(200, 40, 40), QColor(40, 140, 60), QColor(40, 70, 180)};
    // Each press adds to the page tag's value as the link last read it, so
    // the next press waits for the page it turned to.
    const struct
    {
        const char *button;
        // Index into pages, counted from 0. The first "pdfNext" brings up page 0, the fourth finds
        // no page after 2 and stays there, and "pdfPrevious" then leads back to 1.
        int page;
    } presses[] = {{"pdfNext", 0}, {"pdfNext", 1}, {"pdfNext", 2}, {"pdfNext", 2}, {"pdfPrevious", 1}};
    for (const auto &step : presses) {
        press(host, step.button);
        // The fourth press expects the heading that is already showing, so the wait below would
        // succeed at once; this pause gives a wrong turn past the last page time to show.
        QTest::qWait(150);
        EXPECT_TRUE(waitUntil([&] { return heading() == pages.at(step.page); }, 3000))
            << step.button << " to page " << step.page << qPrintable(host.err());
    }
    host.shutDown();
}

TEST_F(PanelHostPdfAlarms, AnAlarmOnTheSlaveBringsUpTheButtonThatOpensTheAlarmScreen)
{
    // The host runs inside the test's process, so the service asked for here is the one the host
    // itself works with.
    AlarmService *alarms = ServiceFactory::instance()->alarmService();
    // 20 sets off exactly one of the sample's three alarms, which the count of 1 here and on the
    // button relies on.
    ASSERT_TRUE(slave.writeRegister(49, 20));
    ASSERT_TRUE(waitUntil([&] { return alarms->numberOfTriggeredAlarm() == 1; }, 3000)) << qPrintable(host.err());
    AlarmNotifyButton *button = alarms->notifyButton();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->count(), 1);
    QTest::mouseClick(button->findChild<QPushButton *>("button"), Qt::LeftButton);
    AlarmManageScreen *screen = alarms->manageScreen();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->alarmTable()->item(0, 7)->text(), "Activated");
    host.shutDown();
}

TEST_F(PanelHostPdfAlarms, EveryAlarmHasANameAndADescriptionInEachLanguage)
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    // Language 0 is the English text and 1 the German one; the loop below goes through both for
    // each alarm.
    ASSERT_EQ(engine->supportLocaleCount(), 2);
    const int german = engine->findLocaleIndex("Deutsch");
    ASSERT_EQ(german, 1);
    const QList<AlarmItem *> &items = ServiceFactory::instance()->alarmService()->items();
    ASSERT_EQ(items.size(), 3);
    for (const AlarmItem *item : items) {
        const QString english = item->i18nName().string(0);
        for (int language = 0; language < engine->supportLocaleCount(); ++language) {
            EXPECT_FALSE(item->i18nName().string(language).isEmpty()) << qPrintable(english) << " " << language;
            EXPECT_FALSE(item->description().string(language).isEmpty()) << qPrintable(english) << " " << language;
        }
    }
    EXPECT_EQ(items.at(2)->i18nName().string(german), "Pegel sehr hoch");
    host.shutDown();
}

// The sample backs its alarm history up into the local backup folder:
// once the backup count reaches the limit, the next event writes the
// history into "alarm" of the application folder.
TEST_F(PanelHostPdfAlarms, TheHistoryIsBackedUpIntoTheSamplesLocalFolder)
{
    AlarmService *alarms = ServiceFactory::instance()->alarmService();
    EXPECT_EQ(alarms->historySaveMedia(), AlarmService::Local);
    EXPECT_EQ(alarms->historyBackupLimit(), 4000);
    // With the limit at 1 two events are enough: the alarm coming up is the first, its going away
    // below the second, which writes the file.
    alarms->historyLog()->setBackupLimit(1);
    ASSERT_TRUE(slave.writeRegister(49, 20));
    // The host polls the register, so the 20 must have been seen before the 0 replaces it;
    // otherwise there might be no alarm and no history at all.
    ASSERT_TRUE(waitUntil([&] { return alarms->numberOfTriggeredAlarm() == 1; }, 3000)) << qPrintable(host.err());
    ASSERT_TRUE(slave.writeRegister(49, 0));
    const QDir folder(project.path() + "/alarm");
    ASSERT_TRUE(waitUntil([&] { return !folder.entryList({"history_*.txt"}).isEmpty(); }, 3000))
        << qPrintable(host.err());
    QFile backup(folder.filePath(folder.entryList({"history_*.txt"}).first()));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = backup.readAll().split('\n');
    // value() gives an empty line where the file has too few, so a short backup fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(lines.value(0).trimmed(), "Name , Time , Description , Information");
    EXPECT_TRUE(lines.value(1).startsWith("Level high , ")) << lines.value(1).constData();
    EXPECT_FALSE(host.err().contains("export path not exist")) << qPrintable(host.err());
    host.shutDown();
}

} // namespace
