/*
 * Checks the notes a GlassItem shows beside the controls of a form window: tag names with
 * addresses, text ids and key bindings. The fixture puts controls into a form, application
 * properties choose what is shown, and a new item then composes the notes or paints them at screen
 * positions. Because those properties belong to the one application object, they outlast a test
 * and are reset after each test of the fixture. The remaining tests need no form and cover how the
 * item and the glass widgets treat input, transparency and grabbed pictures.
 */
#include "designertesting.h"
#include "glassitem.h"
#include "kcontrolinterface.h"
#include "ptgtagproject.h"
#include "tagconnectionclientinterface.h"
#include "tagsystem.h"

#include <QApplication>
#include <QDesignerFormWindowInterface>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A control of the form with the tags, text ids and key binding a test
// gives it.
class NotedControl : public QWidget, public TagConnectionClientInterface, public KControlInterface
{
    Q_OBJECT
    Q_INTERFACES(TagConnectionClientInterface KControlInterface)

public:
    using QWidget::QWidget;

    // A kind without an entry gives an empty list, so a test fills in just the kinds it is about.
    QList<int> getUsedTagId(int kind) override { return tags.value(kind); }
    QVector<int> getI18nStringIds() override { return textIds; }

    // Tag ids by kind. The tests below tie the kinds to the letters of the show type: 1 is R, 2 is
    // W, 3 is C and 4 is N.
    QMap<int, QList<int>> tags;
    QVector<int> textIds;
};

// The application properties that steer the notes. TearDown() goes through this list, so a
// property a test sets must be in it or its value reaches the tests that follow.
const char *const Options[] = {"__zqeditor_taglist_showaddress",     "__zqeditor_taglist_labelfont",
                               "__zqeditor_taglist_fontcolor",       "__zqeditor_taglist_backgroundcolor",
                               "__zqeditor_taglist_showtype",        "__zqeditor_taglist_showlanguage_id",
                               "__zqeditor_taglist_showkeybind"};

// The project is declared before the designer, so it is set up first and is still there while the
// designer is taken down.
class GlassItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        designer.form()->resize(800, 600);
        // A control counts as visible only when the widgets around it are shown as well, and
        // hidden controls get no notes.
        designer.form()->show();
    }
    void TearDown() override
    {
        // Setting an invalid QVariant removes a dynamic property, so the next test finds it unset
        // and not merely empty.
        for (const char *name : Options)
            qApp->setProperty(name, QVariant());
    }

    // Adds a control that the form manages; the container it is created in owns it. Several
    // controls may be added in one test, so the common name is made unique before the form takes
    // the control over. The explicit show() is needed because a child created under a parent that
    // is already visible stays hidden.
    NotedControl *addControl(const QRect &geometry)
    {
        auto *control = new NotedControl(designer.mainContainer());
        control->setObjectName(QStringLiteral("noted"));
        designer.form()->ensureUniqueObjectName(control);
        control->setGeometry(geometry);
        designer.form()->manageWidget(control);
        control->show();
        return control;
    }

    // Builds a new item for every call, so changed properties and tags take effect. The note is
    // recognised by its place, 2 pixels right of the widget's upper left corner in screen
    // coordinates. An empty list means either no note at that place or a note without lines.
    QStringList linesOf(QWidget *widget) const
    {
        GlassItem item(designer.form());
        const QPoint origin = widget->mapToGlobal(QPoint(2, 0));
        for (const GlassItem::Note &note : item.notes()) {
            if (note.origin == origin)
                return note.lines;
        }
        return {};
    }

    PtgTagProject project;
    DesignerTesting designer;
};

TEST_F(GlassItemTest, WriteTagsComeBeforeReadTags)
{
    NotedControl *control = addControl(QRect(10, 10, 80, 40));
    control->tags = {{1, {PtgTagProject::Speed}}, {2, {PtgTagProject::Level}}};
    // Neither the letters, with R first, nor the map, with kind 1 first, gives the expected order.
    // The order of the kinds is fixed.
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("RW"));
    EXPECT_EQ(linesOf(control), (QStringList{"W:level", "R:speed"}));
}

TEST_F(GlassItemTest, TheShowTypeLettersChooseTheKinds)
{
    NotedControl *control = addControl(QRect(10, 10, 80, 40));
    control->tags = {{1, {PtgTagProject::Speed}},
                     {2, {PtgTagProject::Level}},
                     {3, {PtgTagProject::Pressure, -1}},
                     {4, {-1, PtgTagProject::Running}}};
    // The letters are capitals: lower-case ones and unknown ones choose nothing, so xCy is the
    // same as C. Their order has no influence on the order of the lines. The id -1 stands for no
    // tag and gives no line, wherever it is in the list.
    const struct
    {
        const char *showType;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"rw", {}},
        {"cnrw", {}},
        {"N", {"N:running"}},
        {"xCy", {"C:pressure"}},
        {"NCRW", {"W:level", "R:speed", "C:pressure", "N:running"}},
    };
    for (const auto &c : cases) {
        qApp->setProperty("__zqeditor_taglist_showtype", QLatin1String(c.showType));
        EXPECT_EQ(linesOf(control), c.lines) << c.showType;
    }
}

TEST_F(GlassItemTest, AddressesFollowAColonOnlyWhenThereIsOne)
{
    NotedControl *control = addControl(QRect(10, 10, 80, 40));
    control->tags = {{1, {PtgTagProject::Speed, PtgTagProject::Unknown}}};
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("R"));
    qApp->setProperty("__zqeditor_taglist_showaddress", true);
    const QStringList lines = linesOf(control);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("R:speed:HR10"));
    // The name comes from the tag system, since the check is about the missing second colon and
    // not about what the name is.
    const QString unknownName = TagSystem::instance()->getTagNameById(PtgTagProject::Unknown);
    EXPECT_EQ(lines.at(1), QStringLiteral("R:") + unknownName);
}

TEST_F(GlassItemTest, TextIdsGoFiveToARow)
{
    NotedControl *control = addControl(QRect(10, 10, 80, 40));
    qApp->setProperty("__zqeditor_taglist_showlanguage_id", true);
    const struct
    {
        QVector<int> ids;
        QStringList lines;
    } cases[] = {
        {{}, {}},
        {{1, 2, 3, 4, 5}, {"L:1,2,3,4,5"}},
        {{11, 12, 13, 14, 15, 16, 17}, {"L:11,12,13,14,15", "16,17"}},
    };
    for (const auto &c : cases) {
        control->textIds = c.ids;
        EXPECT_EQ(linesOf(control), c.lines) << c.ids.size();
    }
}

TEST_F(GlassItemTest, TheKeyBindingJoinsTheKeysWithAPlus)
{
    NotedControl *control = addControl(QRect(10, 10, 80, 40));
    qApp->setProperty("__zqeditor_taglist_showkeybind", true);
    EXPECT_EQ(linesOf(control), QStringList()) << "no keyBind property, no row";
    // The property holds the key codes as decimal numbers with a comma between them, in the order
    // in which the keys are to be shown.
    control->setProperty("keyBind", QStringLiteral("%1,%2").arg(int(Qt::Key_F1)).arg(int(Qt::Key_A)));
    const QString expected = QKeySequence(Qt::Key_F1).toString(QKeySequence::NativeText) + QLatin1Char('+')
                             + QKeySequence(Qt::Key_A).toString(QKeySequence::NativeText);
    EXPECT_EQ(linesOf(control), QStringList{expected});
    // The native spelling of keys depends on the platform, so this line also states which spelling
    // the test expects to run with.
    EXPECT_EQ(expected, QStringLiteral("F1+A"));
}

TEST_F(GlassItemTest, ABitButtonNamesTheTagItWritesAndTheOneItReads)
{
    QWidget *button = designer.addWidget(QStringLiteral("KButton"), QRect(10, 100, 100, 40));
    // A real button, not the noted control: the tag in tagID is the one it writes and the tag in
    // tag2ID the one it reads.
    button->setProperty("tagID", int(PtgTagProject::Level));
    button->setProperty("tag2ID", int(PtgTagProject::Running));
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("RW"));
    qApp->setProperty("__zqeditor_taglist_showaddress", true);
    EXPECT_EQ(linesOf(button), (QStringList{"W:level:HR11", "R:running:DO5"}));
}

TEST_F(GlassItemTest, HiddenUnmanagedAndTheContainerHaveNoNotes)
{
    NotedControl *shown = addControl(QRect(10, 10, 80, 40));
    NotedControl *hidden = addControl(QRect(100, 10, 80, 40));
    hidden->hide();
    // Differs from the others in that manageWidget() is not called for it. It is visible and lies
    // in the same container.
    auto *unmanaged = new NotedControl(designer.mainContainer());
    unmanaged->setGeometry(200, 10, 80, 40);
    unmanaged->show();
    // All three name the same tag, so being hidden or not managed is the only thing that can keep
    // a note away.
    for (NotedControl *control : {shown, hidden, unmanaged})
        control->tags = {{2, {PtgTagProject::Level}}};
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("W"));

    GlassItem item(designer.form());
    const QList<GlassItem::Note> notes = item.notes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().origin, shown->mapToGlobal(QPoint(2, 0)));
}

TEST_F(GlassItemTest, TheMainContainerHasNoNotesEvenWhenItNamesTags)
{
    auto *container = new NotedControl;
    container->tags = {{2, {PtgTagProject::Level}}};
    // Has to come before addControl(), which creates its control inside the container that is
    // current at that time.
    designer.form()->setMainContainer(container);
    ASSERT_EQ(designer.mainContainer(), container);
    container->resize(800, 600);
    NotedControl *child = addControl(QRect(10, 10, 80, 40));
    child->tags = {{1, {PtgTagProject::Level}}};
    // Both letters are chosen, so the container's tag of kind 2 would give a W line if it were
    // noted. The R at the start of the single note shows that it belongs to the child.
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("WR"));

    GlassItem item(designer.form());
    const QList<GlassItem::Note> notes = item.notes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().origin, child->mapToGlobal(QPoint(2, 0)));
    EXPECT_TRUE(notes.first().lines.first().startsWith(QLatin1String("R:")));
}

TEST_F(GlassItemTest, AnythingButAFormWindowShowsNothing)
{
    // The form does hold a control with a tag to show. The empty results below therefore come from
    // the object given to the item.
    addControl(QRect(10, 10, 80, 40))->tags = {{2, {PtgTagProject::Level}}};
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("W"));
    QLabel label;
    EXPECT_TRUE(GlassItem(&label).notes().isEmpty());
    EXPECT_TRUE(GlassItem(nullptr).notes().isEmpty());
}

// The scene maps onto the screen, as the editor's overlay view does.
QImage paintedScreenArea(GlassItem &item, const QRect &screenArea)
{
    // An alpha channel filled with transparent lets the test tell untouched pixels from painted
    // ones.
    QImage image(screenArea.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Moves the upper left corner of the screen area to the image's 0, 0, so the item can go on
    // painting in screen coordinates.
    painter.translate(-screenArea.topLeft());
    // Painted directly, without a scene. The option and the widget are null, so the painting must
    // not depend on them.
    item.paint(&painter, nullptr, nullptr);
    return image;
}

TEST_F(GlassItemTest, NotesArePaintedBesideTheWidgetOnTheirBackground)
{
    NotedControl *control = addControl(QRect(40, 30, 80, 40));
    control->tags = {{2, {PtgTagProject::Level}}};
    qApp->setProperty("__zqeditor_taglist_showtype", QStringLiteral("W"));
    qApp->setProperty("__zqeditor_taglist_backgroundcolor", QStringLiteral("#00ff00"));
    qApp->setProperty("__zqeditor_taglist_fontcolor", QStringLiteral("#ff0000"));
    qApp->setProperty("__zqeditor_taglist_labelfont", QFont(QStringLiteral("DejaVu Sans"), 12).toString());

    GlassItem item(designer.form());
    item.setPos(300, 300);  // the item's own place does not move the notes
    const QPoint origin = control->mapToGlobal(QPoint(2, 0));
    // The area starts 10 pixels left of and above the origin, so the origin falls on 10, 10 in the
    // image and there is room to see paint on the wrong side.
    const QRect area(origin - QPoint(10, 10), QSize(120, 60));
    const QImage image = paintedScreenArea(item, area);
    const QPoint at = origin - area.topLeft();
    EXPECT_EQ(image.pixelColor(at.x() - 1, at.y() + 3).alpha(), 0) << "nothing left of the origin";
    EXPECT_EQ(image.pixelColor(at.x(), at.y() - 1).alpha(), 0) << "nothing above the origin";
    int red = 0;
    int green = 0;
    for (int y = at.y(); y < at.y() + 20; ++y) {
        for (int x = at.x(); x < at.x() + 60; ++x) {
            // The limits count nearly pure red and nearly pure green. Mixed pixels on smoothed
            // letter edges count for neither.
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60;
            green += c.green() > 200 && c.red() < 60;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 100);

    qApp->setProperty("__zqeditor_taglist_backgroundcolor", QStringLiteral("no such colour"));
    const QImage plain = paintedScreenArea(item, area);
    for (int y = at.y(); y < at.y() + 20; ++y) {
        // Red letters and untouched pixels both have little green, so this bound holds whether or
        // not text is at the pixel.
        for (int x = at.x(); x < at.x() + 60; ++x)
            ASSERT_LT(plain.pixelColor(x, y).green(), 60) << "an invalid background paints no fill";
    }
}

TEST(GlassItemBasics, TheItemTakesNoInputAndPassesTheContextMenu)
{
    GlassItem item(nullptr);
    EXPECT_EQ(item.acceptedMouseButtons(), Qt::NoButton);
    EXPECT_FALSE(item.acceptHoverEvents());
    EXPECT_FALSE(item.acceptDrops());
    EXPECT_EQ(item.pos(), QPointF(0, 0));
}

TEST(GlassItemBasics, TheContextMenuGoesToWhatLiesBelow)
{
    QGraphicsScene scene;
    auto *item = new GlassItem(nullptr);
    scene.addItem(item);
    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    // Accepted beforehand, so that the refused state at the end can only come from handling the
    // event.
    event.accept();
    scene.sendEvent(item, &event);
    EXPECT_FALSE(event.isAccepted());
}

// A parent that counts the presses that reach it.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    // Does not call the base class, so the press ends here and is counted once.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

TEST(GlassItemBasics, InputOnTheGlassGoesToItsParent)
{
    PressCounter parent;
    parent.resize(100, 100);
    // Covers the whole parent, so a click in the middle meets the glass first. It gets to the
    // parent because Qt passes on a mouse event that a child ignores.
    auto *glass = new GlassWidget(&parent);
    glass->setGeometry(0, 0, 100, 100);
    parent.show();
    QTest::mouseClick(glass, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(parent.presses, 1);
}

TEST(GlassItemBasics, TheGlassWidgetIsTransparentAndCarriesItsObject)
{
    QWidget parent;
    // Declared after its parent and so destroyed before it, which takes it out of the parent's
    // children. In the reverse order the parent would delete an object on the stack.
    GlassWidget glass(&parent);
    // The background is filled, but with a window colour whose alpha is 0, so the fill leaves what
    // lies below visible. The colour has to be set for the disabled state too.
    EXPECT_TRUE(glass.autoFillBackground());
    EXPECT_EQ(glass.palette().color(QPalette::Active, QPalette::Window).alpha(), 0);
    EXPECT_EQ(glass.palette().color(QPalette::Disabled, QPalette::Window).alpha(), 0);
    EXPECT_EQ(glass.getObject(), nullptr);
    glass.setObject(&parent);
    EXPECT_EQ(glass.getObject(), &parent);
    CarryWidget carry;
    carry.setObject(&glass);
    EXPECT_EQ(carry.getObject(), &glass);
}

TEST(GlassItemBasics, GrabWidgetKeepsUnpaintedAreasTransparent)
{
    QWidget widget;
    widget.resize(40, 30);
    auto *child = new QWidget(&widget);
    child->setGeometry(10, 10, 10, 10);
    // A plain child widget does not paint its window colour without this, and the grabbed picture
    // would have no red area.
    child->setAutoFillBackground(true);
    QPalette red = child->palette();
    red.setColor(QPalette::Window, Qt::red);
    child->setPalette(red);
    // The small rectangle does not crop the picture: the result still has the widget's full size
    // of 40 by 30.
    const QPixmap grabbed = KPixmap::grabWidget(&widget, QRect(0, 0, 5, 5), QTransform());
    EXPECT_EQ(grabbed.size(), QSize(40, 30));
    const QImage image = grabbed.toImage();
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));

    // Scaled by 2, the child that covered 10 to 19 covers 20 to 39, so the pixel at 30, 30 is
    // inside it.
    const QPixmap scaled = KPixmap::grabWidget(&widget, QRect(), QTransform::fromScale(2, 2));
    EXPECT_EQ(scaled.size(), QSize(80, 60));
    EXPECT_EQ(scaled.toImage().pixelColor(30, 30), QColor(Qt::red));
}

} // namespace

#include "tst_glassitem.moc"
