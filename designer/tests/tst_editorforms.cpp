// Forms read into and written from the editor's form windows.
#include "designertesting.h"
#include "kformbuilder.h"
#include "kformwindowextras.h"
#include "ktab.h"
#include "ktabeditor.h"

#include "addressinfo.h"
#include "bordertype.h"
#include "customtype.h"
#include "kaction.h"
#include "kcolor.h"
#include "style.h"

#include <QBuffer>
#include <QDesignerFormWindowInterface>
#include <QFile>
#include <QImage>
#include <QUndoStack>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A screen with a button and a lamp carrying a property of each of the
// system's kinds, under the names their elements are written by.
const char *const SystemKindsForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Screen</class>
 <widget class="QWidget" name="Screen">
  <property name="geometry"><rect><x>0</x><y>0</y><width>800</width><height>480</height></rect></property>
  <widget class="KButton" name="start">
   <property name="geometry"><rect><x>20</x><y>20</y><width>120</width><height>60</height></rect></property>
   <property name="OnAction"><kaction><data>%1</data></kaction></property>
   <property name="styles">
    <styles>
     <bordercolor><red>1</red><green>2</green><blue>3</blue></bordercolor>
     <textcolor><red>4</red><green>5</green><blue>6</blue></textcolor>
     <backgroundcolor><red>7</red><green>8</green><blue>9</blue></backgroundcolor>
    </styles>
   </property>
  </widget>
  <widget class="KLamp" name="lamp">
   <property name="geometry"><rect><x>200</x><y>20</y><width>80</width><height>80</height></rect></property>
   <property name="customtype"><customtype><id>2</id><text>Bar</text></customtype></property>
   <property name="bordertype"><bordertype><borderinfo>Round</borderinfo></bordertype></property>
   <property name="ctrlEnable">
    <addressinfo>
     <Connection>LocalInternalMemory</Connection>
     <Address>LW20</Address>
     <RWFlag>Readonly</RWFlag>
     <ComponentType>At</ComponentType>
     <Length>2</Length>
     <Priority>1</Priority>
    </addressinfo>
   </property>
   <property name="zqcolor">
    <zqcolor><color><red>12</red><green>34</green><blue>56</blue></color><index>3</index><scale>120</scale><spec>LighterType</spec></zqcolor>
   </property>
  </widget>
 </widget>
</ui>
)";

// Serves both as input and as expected value: its exported text is put into the form, and the
// action read back is compared with a fresh call of this function. Changing the screen number or
// the names here therefore changes both sides together.
KAction openScreenAction()
{
    KAction action;
    QMap<QString, QVariant> parameters{{QStringLiteral("screen"), 3}};
    action.addServiceItem(QStringLiteral("Screen"), QStringLiteral("Open"), QStringLiteral("3"), parameters,
                          QStringLiteral("0"));
    return action;
}

// The raw text of the form holds one place marker, the %1 inside the button's kaction data, and
// the exported action takes its place. Any other percent sign followed by a digit added to the
// form would be taken as a marker too. The exported text goes in as it is, without escaping.
QString systemKindsForm()
{
    return QString::fromLatin1(SystemKindsForm).arg(openScreenAction().exportStringData());
}

// The objects of a form carry the values of SystemKindsForm.
void expectSystemKinds(QWidget *screen)
{
    // Both controls are looked up by object name below the given widget, so the same checks serve
    // the editor's container and the container a form builder makes.
    QWidget *button = screen->findChild<QWidget *>(QStringLiteral("start"));
    QWidget *lamp = screen->findChild<QWidget *>(QStringLiteral("lamp"));
    // A fatal assertion needs a function that returns void and leaves only this function. The test
    // that called it goes on with its next statement.
    ASSERT_TRUE(button);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(button->property("OnAction").value<KAction>(), openScreenAction());
    // The three colours of the styles have different components, so a reader that mixed them up
    // would show: 4, 5, 6 belongs to the text, while 1, 2, 3 is the border and 7, 8, 9 the
    // background.
    EXPECT_EQ(button->property("styles").value<Style>().getTextColor(), QColor(4, 5, 6));
    EXPECT_EQ(lamp->property("customtype").value<CustomType>().getText(), QStringLiteral("Bar"));
    EXPECT_EQ(lamp->property("bordertype").value<BorderType>().getBorderInfo(), BorderType::Round);
    // The elements hold plain text, so these checks also cover the conversion: "2" has to come
    // back as a number and "Readonly" as an enum value.
    const AddressInfo address = lamp->property("ctrlEnable").value<AddressInfo>();
    EXPECT_EQ(address.getAddress(), QStringLiteral("LW20"));
    EXPECT_EQ(address.getLength(), 2);
    EXPECT_EQ(address.getRWFlag(), AddressInfo::Readonly);
    const KColor colour = lamp->property("zqcolor").value<KColor>();
    EXPECT_EQ(colour.getIndex(), 3);
    EXPECT_EQ(colour.getSpec(), KColor::LighterType);
}

// Loads the form text the way a program outside the editor would and hands the widget tree to the
// caller. The result is null when the builder refuses the text, so callers assert on it first and
// print the builder's loadError() as the reason.
std::unique_ptr<QWidget> buildForm(KFormBuilder &builder, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // The buffer refers to the byte array and makes no copy, so the array has to stay in place
    // until load() has returned.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // Emptied before the load, so no plugin folder adds widgets to what the builder can make.
    builder.setPluginPath(QStringList());
    return std::unique_ptr<QWidget>(builder.load(&device));
}

// Every test gets a fresh fixture and so an editor form window of its own. The order of the two
// members matters: members are initialised in the order they are declared, and the second one is
// obtained from the first. The form pointer is borrowed from the designer and is not deleted here.
class EditorForms : public ::testing::Test
{
protected:
    DesignerTesting designer;
    KFormWindowExtras *form = KFormWindowExtras::of(designer.form());
};

} // namespace

TEST_F(EditorForms, FormWithEverySystemKindOpensAndIsSavedWithThem)
{
    // The round trip has two readers. The editor reads the text and is checked, its saved text is
    // read by the form builder, and that result is checked against the same values.
    ASSERT_TRUE(form->setContents(systemKindsForm()));
    expectSystemKinds(form->mainContainer());

    const QString saved = form->contents();
    // Looking for the opening tags first tells a kind that was never written from one that was
    // written but read back wrongly, and the failure names the element.
    for (const char *element : {"<kaction>", "<styles>", "<customtype>", "<bordertype>", "<addressinfo>", "<zqcolor>"})
        EXPECT_TRUE(saved.contains(QLatin1String(element))) << element << '\n' << qPrintable(saved);
    KFormBuilder builder;
    const auto built = buildForm(builder, saved);
    ASSERT_TRUE(built) << qPrintable(builder.loadError());
    expectSystemKinds(built.get());
}

TEST_F(EditorForms, AFormTheDocumentRefusesIsRefusedWithItsReason)
{
    QByteArray broken("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Screen\"><property name=\"x\"><addressinfo>");
    QBuffer device(&broken);
    device.open(QIODevice::ReadOnly);
    QString error;
    // The reason comes back through the second argument and the refusal through the return value;
    // the test asks for both.
    EXPECT_FALSE(form->setContents(device, &error));
    EXPECT_TRUE(error.contains(QLatin1String("line 1"))) << qPrintable(error);
}

TEST_F(EditorForms, SavedFormKeepsTheLineEndsItWasReadWith)
{
    // Starts from the form with plain line feeds and turns each one into the ending under test. A
    // saved text has to contain a carriage return pair exactly when the ending is two characters
    // long.
    for (const QString &lineEnd : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        ASSERT_TRUE(form->setContents(systemKindsForm().replace(QLatin1Char('\n'), lineEnd)));
        const QString saved = form->contents();
        EXPECT_EQ(saved.contains(QLatin1String("\r\n")), lineEnd.size() == 2);
        // The ending is also checked right after a system kind's element, so a writer that ended
        // lines its own way inside such an element would fail although the rest of the text is
        // right.
        EXPECT_TRUE(saved.contains(QLatin1String("<addressinfo>") + lineEnd));
    }
}

// Editor, file, form builder: the pages the editor gave a tab container
// are the pages the built container has.
TEST_F(EditorForms, TabContainerMadeInTheEditorKeepsItsPagesInTheFormBuilder)
{
    // The container has to start without pages: three commands follow and the count is then
    // expected to be exactly 3.
    auto *tab = qobject_cast<KTab *>(designer.addWidget(QStringLiteral("KTab"), QRect(10, 10, 300, 200)));
    ASSERT_TRUE(tab);
    using qdesigner_internal::AddKTabPageCommand;
    for (int i = 0; i < 3; ++i) {
        auto *command = new AddKTabPageCommand(designer.form());
        // The command has to know its container before it is pushed, because QUndoStack::push()
        // runs redo() at once. The stack also takes ownership, so the command is not deleted here.
        command->init(tab, AddKTabPageCommand::InsertAfter);
        designer.form()->commandHistory()->push(command);
    }
    ASSERT_EQ(tab->count(), 3);
    // The expected names are taken from the editor's own container, so the test does not depend on
    // how the editor names new pages.
    QStringList pages;
    for (int i = 0; i < tab->count(); ++i)
        pages.append(tab->widget(i)->objectName());

    const QString saved = form->contents();
    KFormBuilder builder;
    const auto built = buildForm(builder, saved);
    ASSERT_TRUE(built) << qPrintable(builder.loadError());
    auto *builtTab = built->findChild<KTab *>(tab->objectName());
    ASSERT_TRUE(builtTab) << qPrintable(saved);
    // Fatal on purpose of the loop below: with a different number of pages, pages.at(i) could be
    // asked for an index it does not have.
    ASSERT_EQ(builtTab->count(), 3) << qPrintable(saved);
    for (int i = 0; i < builtTab->count(); ++i)
        EXPECT_EQ(builtTab->widget(i)->objectName(), pages.at(i));
}

// The editor reads with the document's nesting limit: a form nested past
// it is refused with the reason, one within it opens.
TEST_F(EditorForms, FormsNestedPastTheDocumentLimitAreRefused)
{
    // Depth counts the nested widget elements, which stand inside the ui element. 513 of them are
    // past 512 by themselves, while 300 are well within. The very large depths have to come back
    // as an ordinary refusal with the same reason.
    const struct
    {
        int depth;
        bool opens;
    } cases[] = {{50000, false}, {20000, false}, {513, false}, {300, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        QByteArray text("<ui version=\"4.0\"><class>Screen</class>");
        // Names count from the outside in, w0 being the outermost widget. At depth 300 the
        // innermost one is w299.
        for (int i = 0; i < c.depth; ++i)
            text += "<widget class=\"QWidget\" name=\"w" + QByteArray::number(i) + "\">";
        for (int i = 0; i < c.depth; ++i)
            text += "</widget>";
        text += "</ui>";
        QBuffer device(&text);
        device.open(QIODevice::ReadOnly);
        QString error;
        EXPECT_EQ(form->setContents(device, &error), c.opens) << qPrintable(error);
        // Finding the innermost widget shows that the whole chain was opened and not just its
        // outer levels, since findChild() searches through all descendants.
        if (c.opens)
            EXPECT_TRUE(form->mainContainer()->findChild<QWidget *>(QStringLiteral("w%1").arg(c.depth - 1)));
        else
            EXPECT_TRUE(error.contains(QLatin1String("nested more than 512 deep"))) << qPrintable(error);
    }
}

// On a screen opened in the editor each control draws what it draws on the
// panel: the lamp its first state, the hand-drawn line a line across it, the
// dial its whole face, not only the needle.
TEST_F(EditorForms, ControlsOfAnOpenedScreenDrawThemselves)
{
    QFile sample(QStringLiteral(HMI_SAMPLE_SCREEN_FORM));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(form->setContents(sample, &error)) << qPrintable(error);
    // Sized before the picture is taken, so that the pixel at 780, 460 read below lies inside it.
    designer.form()->resize(800, 480);
    const QImage screen = form->takeScreenPicture().toImage();
    // This pixel stands for the empty screen. The sample form must keep that corner free of
    // controls, or the counts below would compare with the wrong colour.
    const QRgb background = screen.pixel(780, 460);

    // The share is the least part of a control's rectangle that must differ from the background. A
    // control of 100 by 50 pixels has 5000, so 0.04 asks for 200 of them, enough for a thin line,
    // and 0.9 asks for 4500.
    const struct
    {
        const char *name;
        double drawnShare;
    } cases[] = {{"alarm", 0.9}, {"pipe", 0.04}, {"level", 0.6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *control = form->mainContainer()->findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_TRUE(control);
        // A control's own position is relative to its parent, so it is mapped to the main
        // container to find its place in the picture.
        const QRect area(control->mapTo(form->mainContainer(), QPoint(0, 0)), control->size());
        int drawn = 0;
        // QRect::bottom() and right() name the last row and column inside the rectangle, hence the
        // inclusive comparisons.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                drawn += screen.pixel(x, y) != background;
        }
        EXPECT_GE(drawn, c.drawnShare * area.width() * area.height()) << drawn << " of " << area.width() * area.height();
    }
}

// A value of the system's kinds under a name its element is not written by
// is saved in the kind of its type, not as an empty property.
TEST_F(EditorForms, SystemKindsUnderOtherNamesAreSavedWithTheirValues)
{
    // The quotes are part of what is replaced. They limit the change to the name attributes, so
    // the zqcolor element keeps its tag while its property becomes lampColour.
    ASSERT_TRUE(form->setContents(systemKindsForm()
                                      .replace(QLatin1String("\"ctrlEnable\""), QLatin1String("\"readAddress\""))
                                      .replace(QLatin1String("\"zqcolor\""), QLatin1String("\"lampColour\""))));
    const QString saved = form->contents();
    KFormBuilder builder;
    const auto built = buildForm(builder, saved);
    ASSERT_TRUE(built) << qPrintable(builder.loadError());
    QWidget *lamp = built->findChild<QWidget *>(QStringLiteral("lamp"));
    ASSERT_TRUE(lamp);
    // The values are asked for under the new names and in their own types. A property saved empty
    // would give a default value here, without LW20 or index 3.
    EXPECT_EQ(lamp->property("readAddress").value<AddressInfo>().getAddress(), QStringLiteral("LW20")) << qPrintable(saved);
    EXPECT_EQ(lamp->property("lampColour").value<KColor>().getIndex(), 3) << qPrintable(saved);
}
