/*
 * Feeds form documents to the form builder and checks the widgets, properties, layouts,
 * connections and warnings that come out, then what a save of such a widget tree gives back. The
 * documents are put together as strings by small helpers or read from test data files, and the
 * fixture's load() passes the strings to the builder of the running test. Small widget classes
 * enter the shared class table before each test and leave it afterwards, so the K names in a form
 * lead to them. A test that checks warnings creates its MessageCapture before the load or save it
 * watches.
 */
#include "kformbuilder.h"

#include "addressinfo.h"
#include "bordertype.h"
#include "customtype.h"
#include "kaction.h"
#include "kcolor.h"
#include "messagecapture.h"
#include "style.h"
#include "widgetclasstable.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QFile>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

// Stand-ins for K classes: they register in the class table the way the
// control libraries do.
class TestKButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(KAction OnAction READ onAction WRITE setOnAction)
    Q_PROPERTY(Style styles READ styles WRITE setStyles)

public:
    // Takes a name of its own during construction, as a trap: a form that says name="stop" must
    // end with a child called "stop", and one still called "KButton" shows that the form's name
    // was not applied.
    explicit TestKButton(QWidget *parent) : QPushButton(parent) { setObjectName(QStringLiteral("KButton")); }
    KAction onAction() const { return m_onAction; }
    void setOnAction(const KAction &action) { m_onAction = action; }
    Style styles() const { return m_styles; }
    void setStyles(const Style &styles) { m_styles = styles; }

private:
    KAction m_onAction;
    Style m_styles;
};

// Being in the class table is not enough for this class. The builder makes a KPanel through its
// container plug-in, which is there only after a plug-in path has been set; before that the same
// form gives the declared base, a plain QFrame. Looking for a TestKPanel therefore tells the two
// outcomes apart.
class TestKPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TestKPanel(QWidget *parent) : QFrame(parent) {}
};

// Declares no properties, so the bordertype a form gives it becomes a dynamic property. This
// covers the path that TestKButton's declared OnAction and styles do not.
class TestKLamp : public QWidget
{
    Q_OBJECT
public:
    explicit TestKLamp(QWidget *parent) : QWidget(parent) {}
};

namespace {

// Used twice over: its exported text goes into the form, and a fresh copy is the expected value.
// The comparison thus covers both the export and the reading back.
KAction openScreenAction()
{
    KAction action;
    QMap<QString, QVariant> parameters{{QStringLiteral("screen"), 3}};
    action.addServiceItem(QStringLiteral("Screen"), QStringLiteral("Open"), QStringLiteral("3"), parameters,
                          QStringLiteral("0"));
    return action;
}

// Wraps the given pieces in a whole document whose top widget is a plain QWidget named Screen. The
// arguments are pasted in as raw XML, so the caller must pass well-formed elements. Left out, the
// last two give empty elements, not missing ones.
QString form(const QString &widgets, const QString &customWidgets = QString(), const QString &connections = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n<class>Screen</class>\n"
                          "<widget class=\"QWidget\" name=\"Screen\">\n")
           + widgets + QStringLiteral("</widget>\n<customwidgets>") + customWidgets
           + QStringLiteral("</customwidgets>\n<connections>") + connections
           + QStringLiteral("</connections>\n</ui>\n");
}

// Gives one entry for the customwidgets element. For example ("KPanel", "QFrame", true) declares
// class KPanel extending QFrame with header kpanel.h and the container mark. All four values go in
// with a single arg() call, so a percent sign and digit inside one of them would not be taken for
// a placeholder.
QString customWidget(const QString &className, const QString &base, bool container = false)
{
    return QStringLiteral("<customwidget><class>%1</class><extends>%2</extends><header>%3.h</header>%4</customwidget>")
        .arg(className, base, className.toLower(), container ? QStringLiteral("<container>1</container>") : QString());
}

// The form shared by the load test and the save test. On the button, OnAction and styles are
// declared properties while ctrlEnable is not, so both ways of setting a value are used. The
// position 50, 60 differs from the origin so that its loss on the top widget can be seen. The
// connection with the missing sender comes before the good one, which shows that the builder goes
// on after skipping it.
QString screenForm()
{
    return form(
    "<property name=\"geometry\"><rect><x>50</x><y>60</y><width>400</width><height>300</height></rect></property>"
    "<layout class=\"QVBoxLayout\" name=\"mainLayout\">"
    " <item><widget class=\"KButton\" name=\"startButton\">"
    "  <property name=\"text\"><string>Start</string></property>"
    "  <property name=\"OnAction\"><kaction><data>" + openScreenAction().exportStringData() + "</data></kaction></property>"
    "  <property name=\"styles\"><styles><bordercolor><red>1</red><green>2</green><blue>3</blue></bordercolor>"
    "   <textcolor><red>4</red><green>5</green><blue>6</blue></textcolor>"
    "   <backgroundcolor><red>7</red><green>8</green><blue>9</blue></backgroundcolor>"
    "   <gradientcolor></gradientcolor><inherit></inherit></styles></property>"
    "  <property name=\"ctrlEnable\"><addressinfo><Connection>LocalInternalMemory</Connection><Address>LW20</Address>"
    "   <RWFlag>Readonly</RWFlag><ComponentType>At</ComponentType><Length>2</Length><Priority>1</Priority>"
    "  </addressinfo></property>"
    " </widget></item>"
    " <item><widget class=\"KPanel\" name=\"panel\">"
    "  <layout class=\"QHBoxLayout\" name=\"panelLayout\">"
    "   <item><widget class=\"QLineEdit\" name=\"entry\"><property name=\"text\"><string>typed</string></property></widget></item>"
    "   <item><widget class=\"KLamp\" name=\"lamp\">"
    "    <property name=\"bordertype\"><bordertype><borderinfo>Round</borderinfo></bordertype></property>"
    "   </widget></item>"
    "  </layout>"
    " </widget></item>"
    " <item><widget class=\"QTabWidget\" name=\"tabs\">"
    "  <widget class=\"QWidget\" name=\"page1\"><attribute name=\"title\"><string>One</string></attribute></widget>"
    " </widget></item>"
    "</layout>",
    customWidget("KButton", "QPushButton") + customWidget("KPanel", "QFrame", true) + customWidget("KLamp", "QWidget"),
    "<connection><sender>missing</sender><signal>clicked()</signal><receiver>entry</receiver><slot>clear()</slot></connection>"
    "<connection><sender>startButton</sender><signal>clicked()</signal><receiver>entry</receiver><slot>clear()</slot></connection>");
}

// Each test has its own builder, so plug-in paths set in one test do not reach the next. The class
// table is static and outlives the fixture, which is why it needs the explicit clearing in
// TearDown().
class FormBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The key is the name used in forms, not the C++ name. A widget made for "KButton" still
        // reports TestKButton as its meta-object's class name, which matters when a form is saved.
        WidgetClassTable::registerClass<TestKButton>(QStringLiteral("KButton"));
        WidgetClassTable::registerClass<TestKLamp>(QStringLiteral("KLamp"));
        WidgetClassTable::registerClass<TestKPanel>(QStringLiteral("KPanel"));
    }

    // Removes the same three names that SetUp() added; a name added there has to be added here
    // too, or it stays registered for the tests that follow in this process.
    void TearDown() override
    {
        for (const char *name : {"KButton", "KLamp", "KPanel"})
            WidgetClassTable::unregisterCreator(QLatin1String(name));
    }

    // Loads a form from text; the caller owns the result. A null result means that no top widget
    // was built, and when the document could not be read, builder.loadError() has the reason. The
    // buffer works on `bytes` without a copy, so `bytes` is declared first and outlives it.
    std::unique_ptr<QWidget> load(const QString &text)
    {
        QByteArray bytes = text.toUtf8();
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        return std::unique_ptr<QWidget>(builder.load(&device));
    }

    // Used by load() and by the test bodies alike, so the paths a test sets and the errors it
    // reads belong to the builder that loaded the form.
    KFormBuilder builder;
};

} // namespace

TEST_F(FormBuilderTest, BuildsKControlsContainersLayoutsAndConnections)
{
    // An empty path list is enough to bring in the built-in container plug-ins. Without this call
    // the KPanel below would be a QFrame and a warning would be logged.
    builder.setPluginPath(QStringList());
    MessageCapture capture;
    const auto screen = load(screenForm());
    ASSERT_TRUE(screen) << qPrintable(builder.loadError());
    // Skipping the connection with the missing sender is silent too, so the capture must stay
    // empty for the whole form.
    EXPECT_TRUE(capture.lines().isEmpty()) << qPrintable(capture.lines().join('\n'));

    EXPECT_EQ(screen->objectName(), QStringLiteral("Screen"));
    EXPECT_EQ(screen->size(), QSize(400, 300));
    // The geometry says 50, 60, 400, 300: the top widget takes the size but stays at the origin.
    EXPECT_EQ(screen->pos(), QPoint(0, 0));

    auto *button = screen->findChild<TestKButton *>(QStringLiteral("startButton"));
    ASSERT_TRUE(button) << "a K class is created as its registered class, under the form's name";
    EXPECT_EQ(button->text(), QStringLiteral("Start"));
    EXPECT_EQ(button->onAction(), openScreenAction());
    EXPECT_EQ(button->styles().getBackgroundColor(), QColor(7, 8, 9));
    EXPECT_EQ(button->styles().getBorderColor(), QColor(1, 2, 3));
    // TestKButton has no ctrlEnable property, so the address can only be read as a dynamic one.
    const AddressInfo address = button->property("ctrlEnable").value<AddressInfo>();
    EXPECT_EQ(address.getAddress(), QStringLiteral("LW20"));
    EXPECT_EQ(address.getRWFlag(), AddressInfo::Readonly);
    EXPECT_EQ(address.getLength(), 2);

    auto *panel = screen->findChild<TestKPanel *>(QStringLiteral("panel"));
    ASSERT_TRUE(panel) << "the built-in KPanel plug-in creates the container";
    // The search starts at the panel and not at the screen, so it also proves that the lamp was
    // created inside the container.
    auto *lamp = panel->findChild<TestKLamp *>(QStringLiteral("lamp"));
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->property("bordertype").value<BorderType>().getBorderInfo(), BorderType::Round);
    auto *entry = panel->findChild<QLineEdit *>(QStringLiteral("entry"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("typed"));

    auto *mainLayout = qobject_cast<QVBoxLayout *>(screen->layout());
    ASSERT_TRUE(mainLayout);
    EXPECT_EQ(mainLayout->objectName(), QStringLiteral("mainLayout"));
    // One item each for the button, the panel and the tab widget, in the order of the form.
    ASSERT_EQ(mainLayout->count(), 3);
    EXPECT_EQ(mainLayout->itemAt(0)->widget(), button);
    auto *panelLayout = qobject_cast<QHBoxLayout *>(panel->layout());
    ASSERT_TRUE(panelLayout);
    // The line edit has index 0 and the lamp 1; a lamp that was a child of the panel but outside
    // its layout would give -1.
    EXPECT_EQ(panelLayout->indexOf(lamp), 1);

    auto *tabs = screen->findChild<QTabWidget *>(QStringLiteral("tabs"));
    ASSERT_TRUE(tabs);
    // The page has to arrive through the tab widget's own page handling: a QWidget that was merely
    // a child would leave the count at 0, and its title attribute would have no tab to go to.
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("One"));
    EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("page1"));

    // click() emits clicked() at once and the direct connection runs clear() before it returns, so
    // no event loop is needed. The entry was seen to hold "typed" above, so an empty text can only
    // come from the connection.
    button->click();
    EXPECT_TRUE(entry->text().isEmpty()) << "the connection with a missing sender is skipped, the next one made";
}

TEST_F(FormBuilderTest, SavedFormLoadsAgainWithTheSystemKinds)
{
    builder.setPluginPath(QStringList());
    const auto screen = load(screenForm());
    ASSERT_TRUE(screen);

    QByteArray saved;
    QBuffer device(&saved);
    device.open(QIODevice::WriteOnly);
    // Created after the load, so it holds messages from the save onwards.
    MessageCapture capture;
    builder.save(&device, screen.get());
    // Qt's form writer warns by property name about a value type it cannot write. None of the four
    // system kinds may show up in such a line.
    for (const char *name : {"OnAction", "styles", "ctrlEnable", "bordertype"})
        EXPECT_TRUE(capture.linesContaining(QLatin1String(name)).isEmpty()) << qPrintable(capture.lines().join('\n'));
    EXPECT_TRUE(saved.contains("<kaction>")) << saved.constData();

    // Qt's writer names each class as its meta-object does; the stand-ins
    // take the names of the K classes they stand for.
    const auto again = load(QString::fromUtf8(saved).replace(QStringLiteral("\"TestK"), QStringLiteral("\"K")));
    ASSERT_TRUE(again) << qPrintable(builder.loadError()) << saved.constData();
    auto *button = again->findChild<TestKButton *>(QStringLiteral("startButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->onAction(), openScreenAction());
    EXPECT_EQ(button->styles().getTextColor(), QColor(4, 5, 6));
    EXPECT_EQ(button->property("ctrlEnable").value<AddressInfo>().getAddress(), QStringLiteral("LW20"));
    // The border type sits on the lamp as a dynamic property, so this shows that the save covers
    // dynamic properties as well as declared ones.
    auto *lamp = again->findChild<TestKLamp *>(QStringLiteral("lamp"));
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->property("bordertype").value<BorderType>().getBorderInfo(), BorderType::Round);
}

TEST_F(FormBuilderTest, RegistryHoldsTheBuiltInContainersOnceThePathsAreSet)
{
    // A new builder has no container plug-ins until a path is set, even if that path list is
    // empty.
    EXPECT_TRUE(builder.customWidgetRegistry().isEmpty());
    builder.setPluginPath(QStringList());
    // Compared as a list, so the order of the names counts as well as their presence.
    EXPECT_EQ(builder.customWidgetRegistry().keys(),
              (QStringList{"KDialog", "KGroupBox", "KPanel", "KTab"}));
    // A folder that does not exist adds nothing, and looking through the paths again neither drops
    // nor doubles the built-in four.
    builder.addPluginPath(QStringLiteral("/nonexistent"));
    EXPECT_EQ(builder.customWidgetRegistry().size(), 4);
}

// Classes that cannot be created fall back to the base class the form
// declares, with Qt's form builder messages.
TEST_F(FormBuilderTest, UnknownClassesFallBackToTheDeclaredBase)
{
    // A null createdClass means that no widget named "w" may exist. KPanel falls back although it
    // is in the class table, because no plug-in path is set here. KLoopA and KLoopB extend each
    // other: the search for a base must end, with the warning naming KLoopB, and not go round for
    // ever. The lower-case kbutton shows that class names are case-sensitive, since KButton is
    // registered. The last row has a layout and no widget.
    const struct {
        QString widget;
        QString customWidgets;
        const char *createdClass;
        QString message;
    } cases[] = {
        {"<widget class=\"KPanel\" name=\"w\"/>", customWidget("KPanel", "QFrame"), "QFrame",
         "QFormBuilder was unable to create a custom widget of the class 'KPanel'; defaulting to base class 'QFrame'."},
        {"<widget class=\"KSymbol79\" name=\"w\"/>", customWidget("KSymbol79", "QWidget"), "QWidget",
         "QFormBuilder was unable to create a custom widget of the class 'KSymbol79'; defaulting to base class 'QWidget'."},
        {"<widget class=\"KHLine\" name=\"w\"/>", customWidget("KHLine", "QFrame"), "QFrame",
         "QFormBuilder was unable to create a custom widget of the class 'KHLine'; defaulting to base class 'QFrame'."},
        {"<widget class=\"KLoopA\" name=\"w\"/>", customWidget("KLoopA", "KLoopB") + customWidget("KLoopB", "KLoopA"),
         nullptr, "QFormBuilder was unable to create a widget of the class 'KLoopB'."},
        {"<widget class=\"kbutton\" name=\"w\"/>", QString(), nullptr,
         "QFormBuilder was unable to create a widget of the class 'kbutton'."},
        {"<widget class=\"\" name=\"w\"/>", QString(), nullptr,
         "An empty class name was passed on to virtual QWidget* QFormBuilder::createWidget(const QString&, "
         "QWidget*, const QString&) (object name: 'w')."},
        {"<layout class=\"QBoxLayout\" name=\"l\"/>", QString(), nullptr, "The layout type `QBoxLayout' is not supported."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.widget));
        // A new capture for each row, so a message from an earlier row cannot satisfy a later one.
        MessageCapture capture;
        const auto screen = load(form(c.widget, c.customWidgets));
        // The form around the widget is built in every row; a child that cannot be created does
        // not make the load fail.
        ASSERT_TRUE(screen);
        EXPECT_TRUE(capture.contains(c.message)) << qPrintable(capture.lines().join('\n'));
        QWidget *created = screen->findChild<QWidget *>(QStringLiteral("w"));
        // The exact class name is compared because a cast would be too lenient: a QFrame also
        // passes as a QWidget.
        if (c.createdClass) {
            ASSERT_TRUE(created);
            EXPECT_STREQ(created->metaObject()->className(), c.createdClass);
        } else {
            EXPECT_FALSE(created);
        }
    }
}

TEST_F(FormBuilderTest, QtFourClassesBecomeTheirHeirs)
{
    // None of these classes has a customwidget entry, so there is no declared base that could
    // account for the result.
    const auto screen = load(form("<widget class=\"QWorkspace\" name=\"workspace\"/>"
                                  "<widget class=\"Q3GroupBox\" name=\"group\"/>"
                                  "<widget class=\"QDialog\" name=\"dialog\"/>"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->findChild<QMdiArea *>(QStringLiteral("workspace")));
    EXPECT_TRUE(screen->findChild<QGroupBox *>(QStringLiteral("group")));
    auto *dialog = screen->findChild<QDialog *>(QStringLiteral("dialog"));
    ASSERT_TRUE(dialog);
    // QDialog asks for window flags in its constructor even when it has a parent, so this holds
    // only if the builder changes the flags afterwards.
    EXPECT_FALSE(dialog->isWindow()) << "a dialog in a form is a part of it";
}

TEST_F(FormBuilderTest, KControlKeepsTheNameFromTheForm)
{
    // There is no customwidget entry for KButton: being in the class table is enough to create it.
    const auto screen = load(form("<widget class=\"KButton\" name=\"stop\"/>"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->findChild<TestKButton *>(QStringLiteral("stop")));
    // Would find the widget under the name its constructor gave it, had the form's name not
    // replaced that.
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("KButton")));
}

// The document with every element class: its top widget's class is declared
// nowhere, so it is refused; as a plain widget it loads, the system's
// property kinds landing on it as dynamic properties.
TEST_F(FormBuilderTest, LoadsADocumentWithEveryElementClass)
{
    QFile file(QStringLiteral(FORMDOM_TEST_DATA "/everyclass.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(file.readAll());
    {
        // Lives only inside this block, so the refusal is checked apart from whatever the second
        // load logs.
        MessageCapture capture;
        EXPECT_FALSE(load(document));
        EXPECT_TRUE(capture.contains(QStringLiteral("QFormBuilder was unable to create a widget of the class 'KScreen'.")));
    }

    // Its lines are not checked; this load is judged by the widget and its properties alone.
    const MessageCapture qtReaderNotes;
    const auto screen = load(QString(document).replace(QStringLiteral("class=\"KScreen\""), QStringLiteral("class=\"QWidget\"")));
    ASSERT_TRUE(screen) << qPrintable(builder.loadError());
    // value<T>() gives a default-constructed T when the property is missing or has another type,
    // so the contents are compared here rather than just the presence of a value.
    const CustomType mode = screen->property("displayMode").value<CustomType>();
    EXPECT_EQ(mode.getId(), 2);
    EXPECT_EQ(mode.getText(), QStringLiteral("Bar"));
    EXPECT_EQ(screen->property("border").value<BorderType>().getBorderInfo(), BorderType::Outlined_1);
    const Style style = screen->property("style").value<Style>();
    EXPECT_TRUE(style.isInherit());
    EXPECT_TRUE(style.isGradient());
    EXPECT_EQ(style.getTextColor(), QColor(255, 255, 0));
    EXPECT_EQ(screen->property("readAddress").value<AddressInfo>().getAddress(), QStringLiteral("4x100"));
    EXPECT_TRUE(screen->property("ClickAction").value<KAction>().isNone());
    EXPECT_EQ(screen->property("themeColor").value<KColor>().getSpec(), KColor::LighterType);
    EXPECT_TRUE(screen->findChild<QTableWidget *>(QStringLiteral("table")));
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("lamp")));
}

TEST_F(FormBuilderTest, LoadsAndShowsAStandardForm)
{
    QFile file(QStringLiteral(FORMDOM_TEST_DATA "/standard.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MessageCapture capture;
    const std::unique_ptr<QWidget> screen(builder.load(&file));
    ASSERT_TRUE(screen) << qPrintable(builder.loadError());
    // Exactly one line may name the class, so a warning given twice for the same widget fails the
    // test.
    EXPECT_EQ(capture.linesContaining(QStringLiteral("PumpGauge")).size(), 1) << "the custom class falls back to its base";
    EXPECT_TRUE(screen->findChild<QPushButton *>(QStringLiteral("startButton")));
    screen->show();
    const QImage image = screen->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The grabbed image is measured in device pixels and the widget in logical ones: at a ratio of
    // 2 a widget of 400 by 300 gives an image of 800 by 600.
    EXPECT_EQ(image.size(), screen->size() * screen->devicePixelRatioF());
}

TEST_F(FormBuilderTest, BrokenDocumentBuildsNothing)
{
    // Neither the widget nor the ui element is closed, so the document ends too early and nothing
    // of it may be built.
    EXPECT_FALSE(load(QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"a\">")));
    EXPECT_FALSE(builder.loadError().isEmpty());
}

#include "tst_formbuilder.moc"

TEST_F(FormBuilderTest, SavesAMainWindowWithItsBars)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("MainWindow"));
    auto *central = new QWidget(&window);
    central->setObjectName(QStringLiteral("central"));
    auto *entry = new QLineEdit(central);
    entry->setObjectName(QStringLiteral("entry"));
    window.setCentralWidget(central);
    // menuBar() and statusBar() create their bars on the first call, so these two lines both add
    // the bars and name them.
    window.menuBar()->setObjectName(QStringLiteral("menubar"));
    window.statusBar()->setObjectName(QStringLiteral("statusbar"));

    QByteArray saved;
    QBuffer device(&saved);
    device.open(QIODevice::WriteOnly);
    builder.save(&device, &window);
    EXPECT_TRUE(builder.saveError().isEmpty()) << qPrintable(builder.saveError());
    ASSERT_FALSE(saved.isEmpty());

    // The buffer writes straight into `saved`, so the text can be loaded while the device is still
    // open.
    const auto again = load(QString::fromUtf8(saved));
    ASSERT_TRUE(again) << qPrintable(builder.loadError()) << saved.constData();
    auto *loaded = qobject_cast<QMainWindow *>(again.get());
    ASSERT_TRUE(loaded) << saved.constData();
    // statusBar() makes a new, unnamed bar when the window has none. The name, not a non-null
    // pointer, is what shows that the bar came from the form.
    EXPECT_EQ(loaded->statusBar()->objectName(), QStringLiteral("statusbar"));
    EXPECT_TRUE(loaded->findChild<QLineEdit *>(QStringLiteral("entry")));
}

// A document this system's reader refuses is not written as an empty file
// in silence: the caller learns why nothing was written.
TEST_F(FormBuilderTest, ASaveThatCannotBeFinishedSaysWhy)
{
    QWidget screen;
    screen.setObjectName(QStringLiteral("Screen"));
    QWidget *parent = &screen;
    // Each widget is the child of the one before, which gives 601 levels with the screen, past the
    // limit of 512 named in the error. The screen owns the whole chain and deletes it.
    for (int i = 0; i < 600; ++i) {
        parent = new QWidget(parent);
        parent->setObjectName(QStringLiteral("w%1").arg(i));
    }
    QByteArray saved;
    QBuffer device(&saved);
    device.open(QIODevice::WriteOnly);
    builder.save(&device, &screen);
    // Nothing at all reaches the device, not even the start of a document.
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(builder.saveError().contains(QLatin1String("nested more than 512 deep"))) << qPrintable(builder.saveError());
}

// A layout the builder cannot build goes, with Qt's warning; what it lays
// out stays. On a plain widget inside a layout Qt's builder would crash.
TEST_F(FormBuilderTest, AnUnbuildableLayoutGoesAndItsWidgetsStay)
{
    MessageCapture capture;
    // The outer layout is part of the case: it makes `inner` a plain widget that is itself laid
    // out by a layout.
    const auto screen = load(form("<layout class=\"QVBoxLayout\" name=\"outerLayout\"><item>"
                                  "<widget class=\"QWidget\" name=\"inner\">"
                                  " <layout class=\"QDockWidgetLayout\" name=\"innerLayout\">"
                                  "  <item><widget class=\"QLabel\" name=\"label\"/></item>"
                                  " </layout>"
                                  "</widget></item></layout>"));
    ASSERT_TRUE(screen) << qPrintable(builder.loadError());
    EXPECT_TRUE(capture.contains(QStringLiteral("The layout type `QDockWidgetLayout' is not supported.")));
    QWidget *inner = screen->findChild<QWidget *>(QStringLiteral("inner"));
    ASSERT_TRUE(inner);
    EXPECT_FALSE(inner->layout());
    // Only direct children count, so the label must have stayed in `inner` and not moved up to the
    // screen.
    EXPECT_TRUE(inner->findChild<QLabel *>(QStringLiteral("label"), Qt::FindDirectChildrenOnly));
}
