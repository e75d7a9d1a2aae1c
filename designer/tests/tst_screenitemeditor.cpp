/*
 * Runs screen items against a real form to see how they behave while an editor window backs them.
 * In that mode the getters read the form and the setters write to it, so the form is the shared
 * state of both. Other tests cover the two changes of mode: closing the form leaves the item with
 * the last values, and attaching a form with sync copies the item's own widgets into it.
 * Background pictures and the form text are checked by pixel and by substring.
 */
#include "designertesting.h"
#include "hmiapplicationinterface.h"
#include "hmiscreenitem.h"
#include "kdesignercoreextras.h"
#include "kdesignerwidget.h"
#include "kformwindowextras.h"
#include "messagecapture.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerWidgetFactoryInterface>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Holds a designer with one open form and a separate screen model. The model is declared after the
// designer and therefore destroyed before it.
class EditorScreen : public ::testing::Test
{
protected:
    EditorScreen()
    {
        form = KFormWindowExtras::of(designer.form());
        // Clears the dirty flag left from setting up the form, so a later isDirty() reports what
        // the test itself did.
        designer.form()->setDirty(false);
    }

    // Registers the form under the category "Main" and names the screen "Start". The two together
    // give the path /kscreen/Main/Start that other tests rely on.
    HMIScreenItem *addScreen()
    {
        HMIScreenItem *item = model.addScreen(form, QStringLiteral("Main"));
        item->setScreenName(QStringLiteral("Start"));
        return item;
    }

    DesignerTesting designer;
    HMIApplicationInterface model;
    KFormWindowExtras *form = nullptr;
};

// A screen kept by the project outside the editor, filled with one colour.
HMIScreenItem *runTimeScreen(const QString &name, QWidget *widget, const QColor &colour)
{
    auto *item = new HMIScreenItem;
    item->setScreenName(name);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Makes Qt paint the palette's Window colour behind the widget's contents, which is what gives
    // the screen its single colour.
    widget->setAutoFillBackground(true);
    widget->resize(800, 600);
    item->setRawWidget(widget);
    return item;
}

} // namespace

TEST_F(EditorScreen, AddingAFormMakesAnEditorModeItemAndTellsTheListeners)
{
    QSignalSpy changes(&model, &HMIApplicationInterface::ScreenStatusChanged);
    HMIScreenItem *item = model.addScreen(form, QStringLiteral("Main"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEditorMode());
    EXPECT_EQ(item->getWidget(), form);
    EXPECT_EQ(form->screenCategory(), QStringLiteral("Main"));
    EXPECT_TRUE(designer.form()->isDirty());
    // Adding one screen sends two signals, the first with a null item and the second with the new
    // one. A listener must therefore accept null.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<HMIScreenItem *>(), nullptr);
    EXPECT_EQ(changes.at(1).at(0).value<HMIScreenItem *>(), item);
    EXPECT_EQ(item->getRootWidget(), designer.mainContainer());
}

TEST_F(EditorScreen, GettersReadTheFormAndSettersWriteThrough)
{
    HMIScreenItem *item = addScreen();
    EXPECT_EQ(designer.form()->fileName(), QStringLiteral("Start"));
    // These values are set on the form, not on the item, so reading them back through the item
    // shows that it keeps no stale copy.
    form->setScreenColorTheme(QStringLiteral("Ocean"));
    form->setFormScreenId(12);
    form->setScreenBackground(QStringLiteral("/kscreen/Main/Back"));
    EXPECT_EQ(item->getColorTheme(), QStringLiteral("Ocean"));
    EXPECT_EQ(item->getScreenId(), 12);
    EXPECT_EQ(item->getBackgroundScreen(), QStringLiteral("/kscreen/Main/Back"));
    EXPECT_EQ(item->getURI(), QStringLiteral("/kscreen/Main/Start"));

    item->setContentView(QRect(20, 20, 640, 480));
    EXPECT_EQ(form->screenContentView(), QRect(20, 20, 640, 480));
    EXPECT_EQ(static_cast<KDesignerWidget *>(designer.mainContainer())->getFrame(), QRect(20, 20, 640, 480));
    // One entry: key 3 maps to a pair of a flag and the macro text, so second is the text.
    item->setMacroMap({{3, {true, QStringLiteral("macro")}}});
    EXPECT_EQ(form->screenMacroMap().value(3).second, QStringLiteral("macro"));

    // The setters above may have dirtied the form already, so the flag is reset to tie the next
    // change to setCategory alone. Further down, clearing the form's flag also clears isChanged().
    designer.form()->setDirty(false);
    item->setCategory(QStringLiteral("Other"));
    EXPECT_EQ(form->screenCategory(), QStringLiteral("Other"));
    EXPECT_TRUE(item->isChanged());
    EXPECT_TRUE(designer.form()->isDirty());
    designer.form()->setDirty(false);
    EXPECT_FALSE(item->isChanged());
    EXPECT_EQ(item->getDisplayName(), QStringLiteral("Start"));
}

TEST_F(EditorScreen, ListsTheFormsManagedWidgetsBreadthFirst)
{
    HMIScreenItem *item = addScreen();
    QWidget *frame = designer.addWidget(QStringLiteral("QFrame"), QRect(10, 10, 200, 200));
    frame->setObjectName(QStringLiteral("frame"));
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(300, 10, 50, 20));
    label->setObjectName(QStringLiteral("label"));
    QWidget *inner = designer.core()->widgetFactory()->createWidget(QStringLiteral("QLabel"), frame);
    inner->setObjectName(QStringLiteral("inner"));
    // createWidget only builds the widget. It has to be managed by the form before the item lists
    // it.
    designer.form()->manageWidget(inner);

    QStringList names;
    for (QWidget *widget : item->getItemWidget())
        names.append(widget->objectName());
    // The label on the top level comes before "inner", although "inner" belongs to the frame that
    // was added first. A depth-first walk would swap the two.
    EXPECT_EQ(names, (QStringList{designer.mainContainer()->objectName(), "frame", "label", "inner"}));
    EXPECT_EQ(item->getItemWidgetWithName(QStringLiteral("inner")), inner);
}

TEST_F(EditorScreen, ContentComesFreshFromTheForm)
{
    HMIScreenItem *item = addScreen();
    // The widget is added after the item was made, so its name can appear only if the text is
    // produced on request.
    designer.addWidget(QStringLiteral("QLabel"), QRect(300, 10, 50, 20))->setObjectName(QStringLiteral("fresh"));
    const QString content = item->getScreenContent(false);
    EXPECT_TRUE(content.contains(QStringLiteral("fresh")));
    EXPECT_TRUE(content.contains(QStringLiteral("__zqeditor_p_widget_stream")));
}

TEST_F(EditorScreen, BackgroundShotLeavesTheGridOutAndIsTranslucent)
{
    HMIScreenItem *item = addScreen();
    KDesignGrid grid;
    // A green grid would show up clearly in the shot if it were drawn.
    grid.colour = Qt::green;
    form->setGrid(grid);
    item->setContentView(QRect(0, 0, 400, 300));
    const QImage image = item->getBackgroundScreenShot(QString()).toImage();
    ASSERT_EQ(image.size(), QSize(400, 300));
    // The shot has alpha 200 of 255, so it stays partly see-through when drawn behind another
    // screen.
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 200);
    EXPECT_NE(QColor(image.pixel(100, 100)).rgb(), QColor(Qt::green).rgb());
    EXPECT_TRUE(form->grid().visible);
    // An ordinary grab does show green at the same point. That proves a grid mark lies there, so
    // its absence in the shot above means something.
    EXPECT_EQ(designer.mainContainer()->grab().toImage().pixel(100, 100), QColor(Qt::green).rgb());
}

TEST_F(EditorScreen, TheScreenFormShowsItsBackgroundScreen)
{
    // The core has to know the model, because the background is given as a path and the model
    // holds the screen behind it.
    KDesignerCoreExtras::of(designer.core())->setHMIApplication(&model);
    auto backWidget = std::make_unique<QWidget>();
    model.addScreen(runTimeScreen(QStringLiteral("Back"), backWidget.get(), Qt::blue), QStringLiteral("Main"));
    HMIScreenItem *item = addScreen();
    KDesignGrid grid;
    // The grid is hidden so that the sampled pixel cannot fall on a grid mark.
    grid.visible = false;
    form->setGrid(grid);
    item->setBackGroundScreen(QStringLiteral("/kscreen/Main/Back"));
    const QColor shown(designer.mainContainer()->grab().toImage().pixel(300, 200));
    // Limits are used because the background is translucent. Blue at alpha 200 over white, for
    // example, keeps a red part of 55.
    EXPECT_GT(shown.blue(), 200);
    EXPECT_LT(shown.red(), 100);
}

TEST_F(EditorScreen, FallsBackToRunTimeModeWhenTheFormGoes)
{
    HMIScreenItem *item = addScreen();
    form->setFormScreenId(8);
    EXPECT_EQ(item->getScreenId(), 8);
    designer.closeForm();
    EXPECT_FALSE(item->isEditorMode());
    EXPECT_EQ(item->getName(), QStringLiteral("Start"));
    // The id was set through the form while it was open, so the item must have taken over the
    // value before the form went away.
    EXPECT_EQ(item->getScreenId(), 8);
    EXPECT_EQ(item->getRootWidget(), nullptr);
}

// Both sides hold two managed widgets, a root and one child, and they are paired by position: the
// lamp's name, geometry and stream property land on the label although their classes differ.
TEST_F(EditorScreen, SyncCopiesTheRunTimeWidgetsIntoTheForm)
{
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(300, 10, 50, 20));
    auto *item = new HMIScreenItem;
    item->setScreenName(QStringLiteral("Loaded"));
    item->setScreenId(3);
    auto *raw = new QWidget;
    // This property marks a widget as managed outside the form editor. Without it on both widgets
    // the two lists would not have matching lengths.
    raw->setProperty("__zqeditor_managed", true);
    auto *lamp = new QWidget(raw);
    lamp->setProperty("__zqeditor_managed", true);
    // The accented e lies within Latin-1 and survives the copy. The last character, U+4E00, lies
    // outside and arrives as a question mark.
    lamp->setObjectName(QString::fromUtf8("lamp\u00e91\u4e00"));
    lamp->setGeometry(30, 40, 50, 60);
    lamp->setProperty("__zqeditor_p_widget_stream", QStringLiteral("c2V0dGluZ3M="));
    item->setRawWidget(raw);
    // QPointer turns null when its object is deleted, which shows below that switching to the form
    // destroys the old root widget.
    QPointer<QWidget> rawGuard = raw;
    model.addScreen(item, QStringLiteral("Main"));
    designer.form()->setDirty(false);

    item->setWidget(form, true);
    EXPECT_FALSE(rawGuard);
    EXPECT_EQ(label->objectName(), QString::fromUtf8("lamp\u00e91?"));
    EXPECT_EQ(label->geometry(), QRect(30, 40, 50, 60));
    EXPECT_EQ(label->property("__zqeditor_p_widget_stream").toString(), QStringLiteral("c2V0dGluZ3M="));
    EXPECT_EQ(designer.form()->fileName(), QStringLiteral("Loaded"));
    EXPECT_EQ(form->formScreenId(), 3);
    EXPECT_TRUE(designer.form()->isDirty());
}

TEST_F(EditorScreen, SyncRefusesWidgetListsOfDifferentLengths)
{
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(300, 10, 50, 20));
    label->setObjectName(QStringLiteral("kept"));
    HMIScreenItem item;
    auto *raw = new QWidget;
    raw->setProperty("__zqeditor_managed", true);
    item.setRawWidget(raw);
    MessageCapture capture;
    // The item's list has one widget, the form's has two. The sync must then stop with a message
    // before it changes any widget.
    item.setWidget(form, true);
    EXPECT_TRUE(capture.contains(QStringLiteral("widget numbers error while in sync")));
    EXPECT_EQ(label->objectName(), QStringLiteral("kept"));
}

TEST_F(EditorScreen, FormTextStoresTheBackgroundAsAPlainWidgetAndReadsItBack)
{
    HMIScreenItem *item = addScreen();
    const QString text = item->getScreenContent(false);
    EXPECT_TRUE(text.contains(QStringLiteral("<widget class=\"QWidget\" name=\"Screen\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("KDesignerWidget")));

    // The second half reads back the form's own text. The main container is fetched again
    // afterwards, since loading contents replaces the widgets.
    QString qtsOwn = designer.form()->contents();
    ASSERT_TRUE(designer.form()->setContents(qtsOwn));
    EXPECT_TRUE(qobject_cast<KDesignerWidget *>(designer.mainContainer()));
    EXPECT_TRUE(static_cast<KDesignerWidget *>(designer.mainContainer())->isMainContainer());
}
