/*
 * Builds small projects from JSON into a temporary application folder, then reads the compiled
 * screens back through the loader and the widget factory. The cases cover a full round trip, input
 * the builder refuses, a class the factory cannot create, files cut short and files that are
 * missing or foreign. The control kinds come from TestControls and live in the factory's static
 * table, which the tests share, so the fixture registers them before each test.
 */
#include "fixtureproject.h"
#include "kcompiledscreen.h"
#include "kcontrolbaseobject.h"
#include "kwidgetfactory.h"
#include "messagecapture.h"
#include "tempappdir.h"
#include "testcontrols.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The link and the tag are the same for every test. Controls refer to the tag by its name "hr1",
// while the compiled record is expected to hold its id, 7.
QJsonObject project(const QJsonArray &screens)
{
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"tags", QJsonArray{QJsonObject{{"id", 7}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}}}},
        {"screens", screens},
    };
}

// `more` is copied first, so the class, name and geometry given as arguments win over equal keys
// in it.
QJsonObject control(const QString &kind, const QString &name, const QJsonArray &geometry,
                    const QJsonObject &more = {})
{
    QJsonObject result = more;
    result["class"] = kind;
    result["name"] = name;
    result["geometry"] = geometry;
    return result;
}

class KCompiledScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { TestControls::registerKinds(); }

    bool buildProject(const QJsonArray &screens)
    {
        return FixtureProject::build(project(screens), app.path(), &error);
    }

    TempAppDir app;
    QString error;
};

const QString lamp = TestControls::plainKind();
const QString panel = TestControls::containerKind();

} // namespace

TEST_F(KCompiledScreenTest, TheFactoryRebuildsWhatTheBuilderWrote)
{
    // "box" stands before "inBox" because the factory looks a parent up among the objects made so
    // far. "Main" gives no position and is expected at 0,0, while "Popup" sets x, y and the sub
    // flag.
    const QJsonArray screens{
        QJsonObject{{"id", 1}, {"name", "Main"}, {"width", 640}, {"height", 480}, {"background", "#123456"},
                    {"controls", QJsonArray{
                         control(panel, "box", {20, 30, 300, 200}),
                         control(lamp, "inBox", {5, 6, 50, 40}, {{"parent", "box"}, {"page", 1}}),
                         control(lamp, "alarm", {400, 10, 80, 30},
                                 {{"tags", QJsonObject{{"activationTag", "hr1"}}},
                                  {"properties", QJsonObject{{"activationTagStatus", 2}}}}),
                         control(TestControls::pressKind(), "go", {500, 400, 100, 40},
                                 {{"actions",
                                   QJsonObject{{"action", QJsonArray{QJsonObject{
                                                              {"processor", "SystemKActionProcessor"},
                                                              {"action", "ChangeScreen"},
                                                              {"argument", "1"},
                                                              {"parameters", QJsonObject{{"Screen Num", 3}}}}}}}}}),
                     }}},
        QJsonObject{{"id", 3}, {"name", "Popup"}, {"x", 100}, {"y", 50}, {"width", 200}, {"height", 100},
                    {"sub", true}},
    };
    ASSERT_TRUE(buildProject(screens)) << error.toStdString();

    int start = 0;
    QHash<int, QString> names;
    ASSERT_TRUE(KCompiledScreenFile::readInformation(start, names));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(names, (QHash<int, QString>{{1, "Main"}, {3, "Popup"}}));
    EXPECT_TRUE(QFile::exists(app.filePath("compile/images/pixmap")));

    KCompiledScreenLoader loader;
    ASSERT_TRUE(loader.open(1));
    EXPECT_EQ(loader.record().name, "Main");
    EXPECT_EQ(loader.record().geometry, QRect(0, 0, 640, 480));
    EXPECT_EQ(loader.record().background, QColor("#123456"));
    EXPECT_FALSE(loader.record().subScreen);

    QWidget screen;
    QMap<QString, QObject *> objects;
    KWidgetExtraSetting extra;
    ASSERT_TRUE(loader.build(&screen, objects, extra)) << loader.errorText().toStdString();
    // A QMap lists its keys in sorted order, capitals first, whatever the order in the file.
    // "Main" is the screen itself, which build() enters under its name.
    EXPECT_EQ(QStringList(objects.keys()), QStringList({"Main", "alarm", "box", "go", "inBox"}));

    auto *box = qobject_cast<TestContainerControl *>(objects.value("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &screen);
    EXPECT_EQ(box->geometry(), QRect(20, 30, 300, 200));
    auto *inBox = qobject_cast<QWidget *>(objects.value("inBox"));
    // The child's parent is page 1 of the container, not the container itself, so its geometry of
    // 5,6 counts from that page.
    EXPECT_EQ(inBox->parentWidget(), box->getContainer(1));
    EXPECT_EQ(inBox->geometry(), QRect(5, 6, 50, 40));
    auto *alarm = qobject_cast<KControlBaseObject *>(objects.value("alarm"));
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->parentWidget(), &screen);
    EXPECT_EQ(alarm->getActivationTag(), 7);
    EXPECT_EQ(extra.observers(), QStringList({"alarm"}));
    EXPECT_EQ(extra.activatedTags(), QStringList({"alarm"}));
    // This list keeps the order of the file, unlike the map's keys. All four controls are expected
    // in it, even those whose JSON gives no action.
    EXPECT_EQ(extra.actionEmitters(), QStringList({"box", "inBox", "alarm", "go"}));
    EXPECT_EQ(alarm->getActivationTagStatus(), 2);

    auto *go = qobject_cast<TestPressControl *>(objects.value("go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->geometry(), QRect(500, 400, 100, 40));
    EXPECT_EQ(go->action().getServiceItem("SystemKActionProcessor", "ChangeScreen", "1", "0"),
              (QMap<QString, QVariant>{{"Screen Num", 3}}));

    // The same loader is used again on purpose: open() has to let go of screen 1's stream and file
    // before it reads screen 3.
    ASSERT_TRUE(loader.open(3));
    EXPECT_TRUE(loader.record().subScreen);
    EXPECT_EQ(loader.record().geometry, QRect(100, 50, 200, 100));
}

TEST_F(KCompiledScreenTest, TheBuilderRefusesWhatItCannotWrite)
{
    struct Case
    {
        QJsonObject control;
        QString message;
    };
    // Each row spoils one thing in a control: its class, the tag it refers to, or a property name.
    const Case cases[] = {
        {control("KNoSuchControl", "x", {0, 0, 1, 1}), "unknown class \"KNoSuchControl\""},
        {control(lamp, "x", {0, 0, 1, 1}, {{"tags", QJsonObject{{"activationTag", "nope"}}}}), "no tag \"nope\""},
        {control(lamp, "x", {0, 0, 1, 1}, {{"properties", QJsonObject{{"noSuchProperty", 1}}}}),
         "cannot set property \"noSuchProperty\""},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(buildProject({QJsonObject{{"id", 1}, {"name", "Main"}, {"controls", QJsonArray{c.control}}}}));
        // Only a fragment is compared, so the text around it may change, but the offending name
        // must be in the message.
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
}

TEST_F(KCompiledScreenTest, AnUnknownClassStopsTheScreenAndKeepsWhatCameBefore)
{
    // The project is compiled while both kinds are still registered; the container kind is taken
    // away only for the reading side.
    ASSERT_TRUE(buildProject({QJsonObject{{"id", 2}, {"name", "Main"},
                                          {"controls", QJsonArray{control(lamp, "first", {0, 0, 10, 10}),
                                                                  control(panel, "second", {0, 0, 10, 10})}}}}));
    // A reader without the container class meets the second control as unknown.
    KWidgetFactory::registerKind(panel, nullptr);
    // The null creator stays in the table under its key, and createWidget() returns null for it
    // just as for a name with no entry.
    KCompiledScreenLoader loader;
    ASSERT_TRUE(loader.open(2));
    QWidget screen;
    QMap<QString, QObject *> objects;
    KWidgetExtraSetting extra;
    MessageCapture messages;
    EXPECT_FALSE(loader.build(&screen, objects, extra));
    // Exactly one such message shows that reading ended at the first control that could not be
    // made.
    EXPECT_EQ(messages.linesContaining("Cant not init class ").size(), 1);
    // The unknown-control error quotes the screen's name, while the damaged-screen error gives its
    // number, so "Main" tells the two apart.
    EXPECT_TRUE(loader.errorText().contains("Main"));
    EXPECT_TRUE(objects.contains("first"));
    // The widget is created before the map is touched, so a class that cannot be made leaves no
    // entry.
    EXPECT_FALSE(objects.contains("second"));
    TestControls::registerKinds();
}

TEST_F(KCompiledScreenTest, AScreenFileCutShortIsDamagedWhereverItEnds)
{
    ASSERT_TRUE(buildProject({QJsonObject{{"id", 2}, {"name", "Main"},
                                          {"controls", QJsonArray{control(lamp, "first", {0, 0, 10, 10}),
                                                                  control(lamp, "second", {0, 0, 10, 10})}}}}));
    const QString path = app.filePath("compile/screens/2");
    // Read into memory before the loop, since each round overwrites the file with a shorter piece
    // of it. A failed read gives an empty array, which the next assertion catches.
    const QByteArray whole = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(whole.isEmpty());
    // Cuts all along the file: one inside a record leaves a damaged screen;
    // only a cut between whole records reads as a shorter screen.
    const QStringList shorterScreens[] = {{"Main"}, {"Main", "first"}};
    int damaged = 0;
    // The first cut takes off a single byte, the following ones 37 more each: a file of 1000 bytes
    // would be tried at 999, 962, 925 and so on.
    for (int size = whole.size() - 1; size > 0; size -= 37) {
        ASSERT_TRUE(app.writeFile("compile/screens/2", whole.left(size)));
        KCompiledScreenLoader loader;
        // Here the cut has reached the file head or the screen's own record. Shorter pieces hold
        // even less, so the loop ends.
        if (!loader.open(2))
            break;
        QWidget screen;
        QMap<QString, QObject *> objects;
        KWidgetExtraSetting extra;
        MessageCapture messages;
        if (loader.build(&screen, objects, extra)) {
            // The map holds just "Main" when the cut falls right after the screen's record, and
            // "first" as well when it falls after the first control. Both controls together would
            // be wrong, as at least one byte is gone.
            EXPECT_NE(std::find(std::begin(shorterScreens), std::end(shorterScreens), QStringList(objects.keys())),
                      std::end(shorterScreens))
                << "cut to " << size;
            continue;
        }
        // A cut inside a control's head can also leave a class name the factory does not know. The
        // error must still say damaged, which relies on build() testing the stream's status first.
        EXPECT_EQ(loader.errorText(), "Compiled screen 2 is damaged") << "cut to " << size;
        ++damaged;
    }
    // Keeps the test from passing on an early break or on cuts that were mostly accepted. With
    // steps of 37 bytes, 101 damaged cuts span at least 3700 bytes of the file.
    EXPECT_GT(damaged, 100);
}

TEST_F(KCompiledScreenTest, AMissingOrForeignScreenFileDoesNotOpen)
{
    KCompiledScreenLoader loader;
    EXPECT_FALSE(loader.open(9));
    // Now the file exists, but its bytes are no compiled screen, so the refusal comes from reading
    // it rather than from opening it.
    ASSERT_TRUE(app.writeFile("compile/screens/9", QByteArray(64, 'x')));
    EXPECT_FALSE(loader.open(9));
    QWidget screen;
    QMap<QString, QObject *> objects;
    KWidgetExtraSetting extra;
    // After a failed open() the loader holds no stream, and build() returns false before it
    // touches the screen or the map.
    EXPECT_FALSE(loader.build(&screen, objects, extra));
}
