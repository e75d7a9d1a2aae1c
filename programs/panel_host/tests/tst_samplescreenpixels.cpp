// The input displays of the sample project's screens, opened by the host's
// screen controller and each given a value, paint as the pictures in
// pixels/ taken before the displays' painting was last reworked.
#include "controlkinds.h"
#include "controllertesting.h"
#include "fixtureproject.h"
#include "kcompiledscreen.h"
#include "knuminputdisplay.h"
#include "messageboxrecorder.h"
#include "pixelreference.h"
#include "screencontroller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Every display is given the same bytes: a float, a word or a long each
// read from them as their tag's type says.
const QByteArray numberBytes = QByteArray::fromHex("79e9f64200000000");
const QByteArray textBytes = QByteArrayLiteral("Line 7");

class SampleScreenPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ControlKinds::registerAll();
        QString error;
        QJsonObject sample;
        ASSERT_TRUE(FixtureProject::readFile(QStringLiteral(HMI_SAMPLE_PROJECT), {{"MODBUS_PORT", "1502"}}, sample,
                                             &error))
            << qPrintable(error);
        // The project open as the host opens it: the displays read their
        // tags' types from its database.
        project = std::make_unique<ControllerProject>(sample, QStringList());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        ASSERT_TRUE(controller.open(&error)) << qPrintable(error);
        MessageBoxRecorder::clear();
        QObject::connect(&controller, &ScreenController::screenOpened,
                         [this](const ScreenController::Screen &screen) { shownScreen = screen.widget; });
    }

    // The sample's screen numbers, in order.
    static QList<int> screenIds()
    {
        int start = 0;
        QHash<int, QString> names;
        KCompiledScreenFile::readInformation(start, names);
        QList<int> ids = names.keys();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::unique_ptr<ControllerProject> project;
    QWidget window;
    ScreenController controller{&window};
    QPointer<QWidget> shownScreen;
    PixelReference pictures{QStringLiteral(HMI_SAMPLE_SCREEN_PIXELS)};
};

} // namespace

TEST_F(SampleScreenPixels, EveryInputDisplayPaintsAsItsPicture)
{
    window.resize(controller.panelSize());
    window.show();
    int compared = 0;
    const QList<int> ids = screenIds();
    ASSERT_FALSE(ids.isEmpty());
    for (int id : ids) {
        shownScreen = nullptr;
        int shown = id;
        if (!controller.changeScreenID(shown) || !shownScreen)
            continue;
        QList<KTextInputDisplay *> displays = shownScreen->findChildren<KTextInputDisplay *>();
        std::sort(displays.begin(), displays.end(),
                  [](const QObject *a, const QObject *b) { return a->objectName() < b->objectName(); });
        for (KTextInputDisplay *display : qAsConst(displays)) {
            const bool number = qobject_cast<KNumInputDisplay *>(display) != nullptr;
            display->update(nullptr, display->commandAt(0)->stringKey(), number ? numberBytes : textBytes);
            const QString name = QStringLiteral("%1-%2").arg(id).arg(display->objectName());
            EXPECT_EQ(pictures.compare(name, display->grab().toImage()), QString());
            ++compared;
        }
    }
    // The sample has input displays on many of its screens.
    EXPECT_GE(compared, 40);
}
