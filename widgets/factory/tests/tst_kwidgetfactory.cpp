/*
 * Drives KWidgetFactory with screens built in memory. compiledScreen writes the heads and data of
 * the described controls, build feeds the bytes to createControl until it refuses, and the tests
 * then examine the object map and the widgets in it. Created controls join the map that parent
 * names are looked up in, so a control can name an earlier one as its parent. The last test needs
 * no stream and checks the factory's table of kinds.
 */
#include "kcompiledrecords.h"
#include "kcontrolbaseobject.h"
#include "kdatastream.h"
#include "kwidgetextrasetting.h"
#include "kwidgetfactory.h"
#include "messagecapture.h"
#include "testcontrols.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ControlDescription
{
    QString className;
    QString objectName;
    QString parentName;
    // Picks the page of a container parent: inPage1, written with 1, must end up under
    // getContainer(1).
    int containerIndex;
    QRect geometry;
};

// Writes each control as the compiler does: its head, then its own data.
QByteArray compiledScreen(const QVector<ControlDescription> &controls)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    for (const ControlDescription &control : controls) {
        KCompiledControlHead head;
        head.parentName = control.parentName;
        head.objectName = control.objectName;
        head.className = control.className;
        head.containerIndex = control.containerIndex;
        stream << head;
        // A throwaway widget of the same class writes the data, so the bytes have the form that
        // class reads back. The kinds must be registered by then, or createWidget gives null and
        // just the head is written.
        std::unique_ptr<QWidget> widget(KWidgetFactory::createWidget(control.className));
        if (!widget)
            continue; // an unknown class carries no data of its own
        widget->setObjectName(control.objectName);
        widget->setGeometry(control.geometry);
        dynamic_cast<KCompiledControlPersistenceInterface *>(widget.get())->compileDataExport(stream);
    }
    return bytes;
}

class KWidgetFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestControls::registerKinds();
        screen.setObjectName("screen1");
        // Seeds the map with the root, so that heads naming screen1 find their parent.
        objects.insert("screen1", &screen);
    }

    // Creates controls until the factory says no; returns how many it made.
    int build(const QByteArray &bytes)
    {
        // One stream serves the whole loop, since each call has to go on where the data of the
        // control before it ended.
        KDataStream stream(bytes);
        int made = 0;
        while (KWidgetFactory::createControl(stream, objects, extra))
            ++made;
        return made;
    }

    // Null for a name that is not in the map as well as for an object that is no widget.
    QWidget *widget(const QString &name) const { return qobject_cast<QWidget *>(objects.value(name)); }

    QWidget screen;
    QMap<QString, QObject *> objects;
    KWidgetExtraSetting extra;
};

} // namespace

TEST_F(KWidgetFactoryTest, RebuildsTheTreeNamesAndGeometryOfACompiledScreen)
{
    const QString lamp = TestControls::plainKind();
    const QString panel = TestControls::containerKind();
    const QByteArray bytes = compiledScreen({
        {panel, "panel", "screen1", 0, QRect(10, 20, 300, 200)},
        {lamp, "inPage1", "panel", 1, QRect(5, 6, 40, 30)},
        {lamp, "onScreen", "screen1", 0, QRect(400, 10, 80, 30)},
        {lamp, "underLamp", "onScreen", 0, QRect(1, 2, 3, 4)},
        {lamp, "orphan", "nobody", 0, QRect(7, 8, 9, 10)},
    });

    // The two controls that end up without a parent count too: a parent that can't be used does
    // not stop the screen.
    ASSERT_EQ(build(bytes), 5);

    auto *panelWidget = qobject_cast<TestContainerControl *>(widget("panel"));
    ASSERT_NE(panelWidget, nullptr);
    EXPECT_EQ(panelWidget->parentWidget(), &screen);
    EXPECT_EQ(panelWidget->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(widget("inPage1")->parentWidget(), panelWidget->getContainer(1));
    EXPECT_EQ(widget("inPage1")->geometry(), QRect(5, 6, 40, 30));
    EXPECT_EQ(widget("onScreen")->parentWidget(), &screen);
    EXPECT_EQ(widget("onScreen")->geometry(), QRect(400, 10, 80, 30));
    // A control is no container: a child named under it stays parentless.
    EXPECT_EQ(widget("underLamp")->parentWidget(), nullptr);
    EXPECT_EQ(widget("orphan")->parentWidget(), nullptr);
    for (const QString &name : QStringList{"panel", "inPage1", "onScreen", "underLamp", "orphan"})
        EXPECT_EQ(objects.value(name)->objectName(), name);

    // No parent owns these two, so the destructor of the fixture's screen does not reach them.
    delete widget("underLamp");
    delete widget("orphan");
}

TEST_F(KWidgetFactoryTest, TheLaterOfTwoControlsWithOneNameTakesTheMapAndItsChildren)
{
    const QString lamp = TestControls::plainKind();
    const QString panel = TestControls::containerKind();
    ASSERT_EQ(build(compiledScreen({
                  {panel, "box", "screen1", 0, QRect(0, 0, 100, 100)},
                  {panel, "box", "screen1", 0, QRect(100, 0, 100, 100)},
                  {lamp, "child", "box", 0, QRect(1, 1, 10, 10)},
              })),
              3);
    auto *later = qobject_cast<TestContainerControl *>(widget("box"));
    ASSERT_NE(later, nullptr);
    // The two boxes differ only in x, 0 against 100, so this tells which of them the map holds.
    EXPECT_EQ(later->geometry().x(), 100);
    EXPECT_EQ(widget("child")->parentWidget(), later->getContainer(0));
}

TEST_F(KWidgetFactoryTest, AnEmptyStreamEndsAtOnce)
{
    MessageCapture messages;
    EXPECT_EQ(build(compiledScreen({})), 0);
    EXPECT_TRUE(messages.contains("Error : Screen file to end! "));
    // What remains is the screen that SetUp put there.
    EXPECT_EQ(objects.size(), 1);
}

TEST_F(KWidgetFactoryTest, AnUnknownClassStopsTheScreenWithItsNameInTheMessage)
{
    // A key of the table whose class is not built into the program reads as unknown too.
    KWidgetFactory::registerKind("KTfrm", nullptr);
    for (const QString &unknown : {QString("KNoSuchControl"), QString("klamp"), QString("KTfrm")}) {
        SCOPED_TRACE(unknown.toStdString());
        // Each round needs an empty map and empty settings, or the checks on "odd" would see the
        // round before. This drops screen1 as well, so "first" gets no parent and is deleted at
        // the end of the round.
        objects.clear();
        extra.clean();
        KCompiledControlHead head;
        head.objectName = "odd";
        head.className = unknown;
        // Makes the head leave a trace in extra, which the check on observers() below looks for.
        head.extraSettings.observesTags = true;
        QByteArray bytes = compiledScreen({{TestControls::plainKind(), "first", "", 0, QRect(0, 0, 5, 5)}});
        {
            QByteArray tail;
            KDataStream stream(&tail, KDataStream::Write);
            stream << head << head; // the second control can never be reached
            bytes += tail.mid(4);   // drop the second stream's version word
        }

        MessageCapture messages;
        EXPECT_EQ(build(bytes), 1);
        const QStringList lines = messages.linesContaining("Cant not init class ");
        // One line although two such heads follow, because build stops at the first refusal.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains("\"" + unknown + "\""));
        EXPECT_TRUE(lines.first().contains("createControl"));
        EXPECT_FALSE(objects.contains("odd"));
        // The head was read and noted before the class was looked up.
        EXPECT_EQ(extra.observers(), QStringList({"odd"}));
        delete widget("first");
    }
}

TEST(KWidgetFactory, OnlyTheKeysOfTheKindTableCanBeRegistered)
{
    // The 49 kinds of compiled screens, then the rectangle and the ellipse,
    // which screens create by name too.
    EXPECT_EQ(KWidgetFactory::kindKeys().size(), 51);
    // The order counts as well: the two shapes come last, from index 49 on.
    EXPECT_EQ(KWidgetFactory::kindKeys().mid(49), (QStringList{"KRec", "KEllipse"}));
    // A refused key must leave no creator behind, so createWidget still gives null for it.
    EXPECT_FALSE(KWidgetFactory::registerKind("QPushButton", [] { return new QPushButton; }));
    EXPECT_EQ(KWidgetFactory::createWidget("QPushButton"), nullptr);
    EXPECT_FALSE(KWidgetFactory::registerKind("kpanel", [] { return new QPushButton; }));
}
