// The widget factory's PC rows over the sample project's compiled screens:
// the trends and the chart come back as the PC runtime's classes while the
// rows are registered, and as the panel's once they are given back.

#include "pctrendkinds.h"

#include "fixtureproject.h"
#include "kcompileddata.h"
#include "kcompiledscreen.h"
#include "kwidgetextrasetting.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QWidget>

#include <memory>

namespace {

// The controls of the sample's screens that the rows concern.
const struct
{
    const char *screen;
    const char *control;
    const char *pcClass;
    const char *panelClass;
} Controls[] = {
    {"Trend", "trend", "HXYTrend", "KXYTrendWidget"},
    {"Logged trend", "loggedTrend", "HXYTrend", "KXYTrendWidget"},
    {"XY chart", "xyChart", "HXYChart", "KXYChartWidget"},
    {"Group trend", "groupTrend", "HGroupTrend", "KGroupTrendWidget"},
};

class PcTrendKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sample's trends are compiled by the panel's classes.
        PcTrendKinds::restorePanelRows();
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_SAMPLE_PROJECT), app.path(),
                                                  {{QStringLiteral("MODBUS_PORT"), QStringLiteral("1502")}}, &error))
            << qPrintable(error);
        ASSERT_TRUE(KCompiledScreenFile::readObjectPool(*KCompiledData::getInstance()));
        int start = 0;
        QHash<int, QString> names;
        ASSERT_TRUE(KCompiledScreenFile::readInformation(start, names));
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            screenIds.insert(it.value(), it.key());
    }

    void TearDown() override { PcTrendKinds::restorePanelRows(); }

    // The class of the control that the screen's controls, created one by
    // one through the factory, hold under the name; every control of the
    // screen must read its record through.
    QString classCreated(const QString &screenName, const QString &control)
    {
        if (!screenIds.contains(screenName)) {
            ADD_FAILURE() << "the sample has no screen " << qPrintable(screenName);
            return QString();
        }
        KCompiledScreenLoader loader;
        if (!loader.open(screenIds.value(screenName))) {
            ADD_FAILURE() << qPrintable(loader.errorText());
            return QString();
        }
        QWidget screen;
        QMap<QString, QObject *> objects;
        KWidgetExtraSetting extra;
        EXPECT_TRUE(loader.build(&screen, objects, extra)) << qPrintable(loader.errorText());
        const QObject *made = objects.value(control);
        return made ? QString::fromLatin1(made->metaObject()->className()) : QString();
    }

    TempAppDir app;
    QHash<QString, int> screenIds;
};

TEST_F(PcTrendKindsTest, UnderThePcRowsTheScreensHoldThePcClasses)
{
    PcTrendKinds::registerPcRows();
    for (const auto &c : Controls)
        EXPECT_EQ(classCreated(c.screen, c.control), QLatin1String(c.pcClass)) << c.screen;
}

TEST_F(PcTrendKindsTest, WithoutThePcRowsThePanelClassesComeBack)
{
    PcTrendKinds::registerPcRows();
    PcTrendKinds::restorePanelRows();
    for (const auto &c : Controls)
        EXPECT_EQ(classCreated(c.screen, c.control), QLatin1String(c.panelClass)) << c.screen;
}

} // namespace
