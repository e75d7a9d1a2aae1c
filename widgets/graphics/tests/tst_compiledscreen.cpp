/*
 * Compiles a one-screen project from a JSON description into a temporary directory, loads it with
 * the panel's reader and compares the resulting widgets with the description. control and project
 * build the JSON, and PanelImagePool puts the image collection into panel mode while the screen
 * lives. The steps depend on their order: build, object pool, image pool, then the screen.
 */
#include "fixtureproject.h"
#include "kbars.h"
#include "kcompileddata.h"
#include "kcompiledscreen.h"
#include "kdialwidget.h"
#include "kgifdisplay.h"
#include "kmarqueetext.h"
#include "kslider.h"
#include "kstatictext.h"
#include "imagecollection.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QWidget>

#include <gtest/gtest.h>

// A screen compiled through the fixture builder holds each graphic control
// followed by the next one; the screen reader must meet every control and
// the marker after them, which it only does when each control read exactly
// the bytes it wrote.

namespace {

QJsonObject control(const QString &kind, const QString &name, const QJsonObject &properties = {},
                    const QJsonObject &tags = {})
{
    // Every control gets the same geometry, so the test can check all of them against one
    // rectangle after loading.
    return QJsonObject{{"class", kind},          {"name", name}, {"geometry", QJsonArray{10, 20, 200, 120}},
                       {"properties", properties}, {"tags", tags}};
}

QJsonObject project(const QJsonArray &controls)
{
    // The project has one link, one tag and one screen. Controls refer to the tag by its name,
    // hr1, while the loaded widgets report its id, 7.
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"tags", QJsonArray{QJsonObject{{"id", 7}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}}}},
        {"screens", QJsonArray{QJsonObject{{"id", 1}, {"name", "Main"}, {"controls", controls}}}},
    };
}

// The panel's side of the image pool: pictures come from the compiled
// pool file, as the panel host reads them.
class PanelImagePool
{
public:
    PanelImagePool()
    {
        // The collection is dropped before the mode changes, here and again when it changes back,
        // so that pictures held under one mode do not carry over to the other.
        ImageCollection::drop();
        qApp->setProperty("wxr_env", true);
    }
    ~PanelImagePool()
    {
        // Setting an invalid variant removes the dynamic property altogether rather than leaving
        // it false.
        qApp->setProperty("wxr_env", QVariant());
        ImageCollection::drop();
    }
};

} // namespace

TEST(CompiledGraphicsScreen, EveryGraphicControlReadsBackWhatItWrote)
{
    const QJsonObject onTag{{"tagID", "hr1"}};
    const QJsonArray controls{
        control("KVerticalBar", "vbar", {{"maxValue", 70}}, onTag),
        control("KHorizontalBar", "hbar", {{"maxValue", 60}}, onTag),
        control("KDialWidget", "dial", {{"maxValue", 100}}, onTag),
        control("KSlider", "slider", {{"maxValue", 90}, {"mainTickInterval", 30}}, onTag),
        control("KStaticText", "text", {{"Text", "Pump 1"}}),
        control("KMarqueeText", "marquee",
                {{"speed", 1.5}, {"stateTexts", QJsonArray{"Stopped", "Running"}}, {"mappingValues", QJsonArray{"0", "1"}}},
                onTag),
        control("KGifDisplay", "gif", {{"gifFileName", QStringLiteral(HMI_FIXTURE_DIR "/spinner.gif")}}),
        control("KHLine", "marker"),
        control("KRec", "box"),
        control("KEllipse", "round"),
    };
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(project(controls), app.path(), &error)) << error.toStdString();
    // The object pool is read before the screen because control records refer to texts and brushes
    // by their index in it.
    ASSERT_TRUE(KCompiledScreenFile::readObjectPool(*KCompiledData::getInstance()));
    // Created after the build, which so runs without the panel flag, and declared before the
    // screen, so that it is destroyed after the widgets.
    PanelImagePool images;

    KCompiledScreenLoader loader;
    ASSERT_TRUE(loader.open(1));
    QWidget screen;
    QMap<QString, QObject *> objects;
    KWidgetExtraSetting extra;
    ASSERT_TRUE(loader.build(&screen, objects, extra)) << loader.errorText().toStdString();
    for (const QJsonValue &written : controls) {
        const QString name = written["name"].toString();
        QObject *read = objects.value(name);
        // A name that was not loaded gives null here; the assertion stops the test before the
        // pointer is used.
        ASSERT_NE(read, nullptr) << name.toStdString();
        // The class is compared by its meta-object name, so a control read back as its base class
        // would fail.
        EXPECT_STREQ(read->metaObject()->className(), qPrintable(written["class"].toString()));
        EXPECT_EQ(qobject_cast<QWidget *>(read)->geometry(), QRect(10, 20, 200, 120)) << name.toStdString();
    }

    // The records carry the settings, not only the right length.
    for (const char *name : {"vbar", "hbar", "dial", "slider", "marquee"})
        EXPECT_EQ(objects.value(name)->property("tagID").toInt(), 7) << name;
    EXPECT_EQ(qobject_cast<KVerticalBar *>(objects.value("vbar"))->maxValue(), 70);
    EXPECT_EQ(qobject_cast<KHorizontalBar *>(objects.value("hbar"))->maxValue(), 60);
    auto *dial = qobject_cast<KDialWidget *>(objects.value("dial"));
    EXPECT_EQ(dial->maxValue(), 100);
    EXPECT_FALSE(dial->getPixmap().isNull()) << "the dial's face painted when compiled";
    auto *slider = qobject_cast<KSlider *>(objects.value("slider"));
    EXPECT_EQ(slider->maxValue(), 90);
    EXPECT_FALSE(slider->tickWidget()->mainTickPositions().isEmpty());
    // The handle must lie within the slider after loading, without the screen having been shown.
    EXPECT_TRUE(slider->rect().contains(slider->sliderWidget()->geometry()));
    auto *gif = qobject_cast<KGifDisplay *>(objects.value("gif"));
    screen.resize(400, 300);
    screen.show();
    // Playback is waited for rather than checked at once, and the frame checks below need a
    // running movie.
    ASSERT_TRUE(waitUntil([&] { return gif->movie()->state() == QMovie::Running; })) << "the picture plays";
    // The label covers the whole 200 x 120 widget while the frame itself stays at 96 x 96, so the
    // picture is not scaled.
    EXPECT_EQ(gif->label()->geometry(), gif->rect()) << "the frames show over the widget";
    EXPECT_EQ(gif->movie()->currentImage().size(), QSize(96, 96)) << "in their original size";
    auto *marquee = qobject_cast<KMarqueeText *>(objects.value("marquee"));
    EXPECT_EQ(marquee->speed(), 1.5);
    // Two texts were written, so two states are in use; states count from 0, which makes index 1
    // the second text.
    EXPECT_EQ(marquee->statesUsed(), 2);
    EXPECT_EQ(marquee->mappingValues(), (QStringList{"0", "1"}));
    EXPECT_EQ(marquee->getText(1), QStringLiteral("Running"));
    EXPECT_EQ(qobject_cast<KStaticText *>(objects.value("text"))->getText(), QStringLiteral("Pump 1"));
}
