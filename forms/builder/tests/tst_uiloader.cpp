// The run-time form loader over the form builder, with the system's real
// controls registered as the programs register them.

#include "uiloader.h"

#include "controlkinds.h"
#include "kbutton.h"
#include "klamp.h"
#include "messagecapture.h"
#include "widgetclasstable.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registration runs again before each test and nothing here undoes it, so registerAll() has to
// bear repeated calls in one process.
class UiLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ControlKinds::registerAll(); }
};

// The K class is the top widget itself and the document has no customwidgets element, so the
// loader must know KButton from the registration alone.
QByteArray buttonForm()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n<class>Start</class>\n"
           "<widget class=\"KButton\" name=\"startButton\">\n"
           "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>120</width><height>40</height></rect></property>\n"
           "</widget>\n<resources/>\n<connections/>\n</ui>\n";
}

// A loader that records the classes the builder asks it for.
class RecordingLoader : public HmiForms::QUiLoader
{
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        // Recorded before the base class does the work, so a class that cannot be created is
        // listed too.
        asked << className + QLatin1Char(':') + name;
        return HmiForms::QUiLoader::createWidget(className, parent, name);
    }

    // Entries have the form "class:name", in the order of the calls.
    QStringList asked;
};

} // namespace

TEST_F(UiLoaderTest, KnowsTheTableAndThePlugInsSortedWithoutTheRuntimeTrends)
{
    HmiForms::QUiLoader loader;
    const QStringList names = loader.availableWidgets();
    EXPECT_TRUE(names.contains(QStringLiteral("KSymbol78")));
    EXPECT_TRUE(names.contains(QStringLiteral("QWidget")));
    EXPECT_TRUE(names.contains(QStringLiteral("QWorkspace")));
    // Each class in the table has to be offered; the next loop then rules out names with an H in
    // front, such as HXYTrend, which createWidget() refuses in a later test.
    for (const QString &name : WidgetClassTable::classNames())
        EXPECT_TRUE(names.contains(name)) << qPrintable(name);
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QLatin1Char('H'))) << qPrintable(name);
    EXPECT_EQ(names.size(), QSet<QString>(names.cbegin(), names.cend()).size()) << "each name once";
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_LT(names.indexOf(QStringLiteral("KArrow1")), names.indexOf(QStringLiteral("KBlock1")));
    // A lower bound, so adding controls does not break the test while losing many of them does.
    EXPECT_GE(names.size(), 213);

    // This list has a fixed order and is not sorted: QFormLayout comes last.
    EXPECT_EQ(loader.availableLayouts(),
              (QStringList{"QGridLayout", "QHBoxLayout", "QStackedLayout", "QVBoxLayout", "QFormLayout"}));
    for (const QString &path : loader.pluginPaths())
        EXPECT_TRUE(path.endsWith(QStringLiteral("/designer"))) << qPrintable(path);
}

TEST_F(UiLoaderTest, AFormWhoseTopWidgetIsAKButtonGivesThatButton)
{
    HmiForms::QUiLoader loader;
    QBuffer device;
    device.setData(buttonForm());
    // Not opened: the loader opens it.
    std::unique_ptr<QWidget> top(loader.load(&device));
    ASSERT_TRUE(top) << qPrintable(loader.errorString());
    // The cast succeeds only for the real control; a plain QPushButton standing in for it would
    // fail here.
    EXPECT_TRUE(qobject_cast<KButton *>(top.get()));
    EXPECT_EQ(top->objectName(), QStringLiteral("startButton"));
    EXPECT_EQ(top->size(), QSize(120, 40));
}

TEST_F(UiLoaderTest, EveryWidgetOfAFormGoesThroughTheLoadersCreateWidget)
{
    RecordingLoader loader;
    // Handed over unopened, like the buffer in the test above, so the loader has to open the file
    // itself.
    QFile form(QStringLiteral(HMI_FIXTURES_DIR "/button_and_lamp.ui"));
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_TRUE(top) << qPrintable(loader.errorString());
    // The exact list shows that the top widget goes through the override as well, that a parent is
    // asked for before its children, and that no widget is asked for twice.
    EXPECT_EQ(loader.asked, (QStringList{"QWidget:Panel", "KButton:startButton", "KLamp:runLamp"}));
    EXPECT_TRUE(top->findChild<KButton *>(QStringLiteral("startButton")));
    EXPECT_TRUE(top->findChild<KLamp *>(QStringLiteral("runLamp")));
}

TEST_F(UiLoaderTest, ClassesItCannotCreateGiveNoWidgetAndAWarning)
{
    // The warnings are looked for by their text up to the class name or, in the last row, by their
    // opening words.
    const struct {
        QString className;
        QString warning;
    } cases[] = {
        {QStringLiteral("NoSuchWidget"),
         QStringLiteral("QFormBuilder was unable to create a widget of the class 'NoSuchWidget'.")},
        {QStringLiteral("HXYTrend"), QStringLiteral("QFormBuilder was unable to create a widget of the class 'HXYTrend'.")},
        {QString(), QStringLiteral("An empty class name was passed on to")},
    };
    HmiForms::QUiLoader loader;
    for (const auto &c : cases) {
        MessageCapture capture;
        EXPECT_EQ(loader.createWidget(c.className, nullptr, QStringLiteral("w")), nullptr) << qPrintable(c.className);
        EXPECT_TRUE(capture.contains(c.warning)) << qPrintable(capture.lines().join('\n'));
    }
}

TEST_F(UiLoaderTest, CreatesQtsOldWorkspaceAsAnMdiAreaAndNamesActions)
{
    HmiForms::QUiLoader loader;
    // Without a parent the new widget belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QWidget> workspace(loader.createWidget(QStringLiteral("QWorkspace"), nullptr, QStringLiteral("ws")));
    EXPECT_TRUE(qobject_cast<QMdiArea *>(workspace.get()));
    // Parent and name may be left out.
    std::unique_ptr<QWidget> button(loader.createWidget(QStringLiteral("QPushButton")));
    EXPECT_TRUE(qobject_cast<QPushButton *>(button.get()));
    // The action gets `owner` as its parent and is deleted with it, so the test does not delete
    // it.
    QObject owner;
    QAction *action = loader.createAction(&owner, QStringLiteral("go"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->objectName(), QStringLiteral("go"));
}
