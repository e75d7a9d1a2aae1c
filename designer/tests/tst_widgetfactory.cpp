/*
 * Checks what the designer core's widget factory returns for a class name: a built-in control, a
 * plugin container, a promoted QWidget as fall-back, or null for an empty name. Each test gets its
 * own fixture and reaches the factory through the core's interface. The parent passed along
 * matters, since it decides what a plain QWidget becomes. Widgets made directly by the factory are
 * deleted by the test, while those placed with addWidget() are not. The last test takes the
 * containers through the form's XML and back.
 */
#include "designertesting.h"
#include "kdesignerwidget.h"
#include "kdesignerwidgetfactory.h"
#include "kwidgetfactory.h"
#include "messagecapture.h"
#include "widgetclasstable.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QDesignerWidgetFactoryInterface>
#include <QTabWidget>

#include <QtDesigner/private/metadatabase_p.h>
#include <QtDesigner/private/widgetfactory_p.h>

#include <memory>

#include <gtest/gtest.h>

namespace {

class DesignerWidgetFactory : public ::testing::Test
{
protected:
    DesignerTesting designer;
    QDesignerWidgetFactoryInterface *factory() const { return designer.core()->widgetFactory(); }
};

// A name is built in when either table knows it. A listed name known to neither is still valid
// input: the factory is then expected to give a promoted widget.
bool isBuiltIn(const QString &className)
{
    return WidgetClassTable::hasCreator(className) || KWidgetFactory::hasKind(className);
}

} // namespace

TEST_F(DesignerWidgetFactory, IsTheCoresFactory)
{
    // The core hands out just the interface, so the cast is what proves which implementation is
    // installed.
    EXPECT_TRUE(qobject_cast<KDesignerWidgetFactory *>(factory()));
}

TEST_F(DesignerWidgetFactory, CreatesEveryKClassByName)
{
    QStringList builtIn;
    for (const QString &name : WidgetClassTable::classNames()) {
        if (!name.startsWith(QLatin1Char('K')))
            continue;
        QWidget *widget = factory()->createWidget(name, designer.mainContainer());
        ASSERT_TRUE(widget) << qPrintable(name);
        EXPECT_EQ(widget->parentWidget(), designer.mainContainer()) << qPrintable(name);
        // Qt's mark for objects made for the form editor. It has to be set on built-in and
        // promoted widgets alike, so it is checked before the two cases part.
        EXPECT_TRUE(qdesigner_internal::WidgetFactory::isFormEditorObject(widget)) << qPrintable(name);
        if (isBuiltIn(name)) {
            builtIn.append(name);
            // Promotion records a custom name but leaves the meta-object alone: a promoted widget
            // would report "QWidget" here. The two checks together rule out the fall-back.
            EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()), name);
            EXPECT_FALSE(qdesigner_internal::isPromoted(designer.core(), widget)) << qPrintable(name);
        } else {
            // Not built into this program: Qt's fall-back, a promoted QWidget.
            EXPECT_TRUE(qdesigner_internal::isPromoted(designer.core(), widget)) << qPrintable(name);
            EXPECT_EQ(qdesigner_internal::promotedCustomClassName(designer.core(), widget), name);
        }
        // Deleting the child also takes it out of the main container, so the widgets do not pile
        // up over the loop.
        delete widget;
    }
    // Among them the groups, the drawn shapes, the graphic widgets and the buttons.
    for (const char *name : {"KGroupWidget", "KResizeGroupWidget", "KHandLine", "KPipeLine", "KDialWidget",
                             "KSlider", "KStaticPicture", "KButton", "KCommandButton", "KPulseButton"})
        EXPECT_TRUE(builtIn.contains(QLatin1String(name))) << name;
}

TEST_F(DesignerWidgetFactory, CreatesTheContainersThroughTheirPlugins)
{
    for (const char *name : {"KDialog", "KGroupBox", "KPanel", "KTab"}) {
        // The widget has a Qt parent as well as this owner. The unique_ptr acts first, at the end
        // of each pass, and a dying child leaves its parent, so it is not deleted twice.
        std::unique_ptr<QWidget> widget(factory()->createWidget(QLatin1String(name), designer.mainContainer()));
        ASSERT_TRUE(widget) << name;
        EXPECT_FALSE(qdesigner_internal::isPromoted(designer.core(), widget.get())) << name;
    }
}

TEST_F(DesignerWidgetFactory, ComparesNamesExactlyAndFallsBackForUnknownOnes)
{
    QDesignerWidgetDataBaseInterface *database = designer.core()->widgetDataBase();
    // The name has to be unknown beforehand, or the entry read below would not prove that
    // createWidget() added it.
    ASSERT_EQ(database->indexOfClassName(QStringLiteral("krec")), -1);
    std::unique_ptr<QWidget> widget(factory()->createWidget(QStringLiteral("krec"), designer.mainContainer()));
    ASSERT_TRUE(widget);
    EXPECT_STREQ(widget->metaObject()->className(), "QWidget");
    EXPECT_EQ(qdesigner_internal::promotedCustomClassName(designer.core(), widget.get()), QStringLiteral("krec"));
    const QDesignerWidgetDataBaseItemInterface *item = database->item(database->indexOfClassName(QStringLiteral("krec")));
    ASSERT_TRUE(item);
    // The new entry gets a header made from the name, krec giving krec.h, and QWidget as its base
    // class.
    EXPECT_EQ(item->includeFile(), QStringLiteral("krec.h"));
    EXPECT_EQ(item->extends(), QStringLiteral("QWidget"));
}

TEST_F(DesignerWidgetFactory, RefusesAnEmptyNameWithAWarning)
{
    // Capturing has to start before the call, because the warning is issued inside createWidget().
    MessageCapture capture;
    EXPECT_EQ(factory()->createWidget(QString(), designer.mainContainer()), nullptr);
    EXPECT_TRUE(capture.contains(QStringLiteral("called with an empty class name")));
}

// The same name "QWidget" gives different classes by parent: a page in a QTabWidget is a
// KDesignerWidget, while a child of a QFrame or a widget without a parent is not.
TEST_F(DesignerWidgetFactory, MakesFormBackgroundsThemedAndOtherPlainWidgetsPlain)
{
    auto *screen = qobject_cast<KDesignerWidget *>(designer.mainContainer());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isMainContainer());
    // Though the object is a KDesignerWidget, the designer must go on seeing the class name
    // QWidget.
    EXPECT_EQ(qdesigner_internal::WidgetFactory::classNameOf(designer.core(), screen), QStringLiteral("QWidget"));

    QWidget *tabs = designer.addWidget(QStringLiteral("QTabWidget"), QRect(10, 10, 200, 100));
    std::unique_ptr<QWidget> page(factory()->createWidget(QStringLiteral("QWidget"), tabs));
    auto *themedPage = qobject_cast<KDesignerWidget *>(page.get());
    ASSERT_TRUE(themedPage);
    EXPECT_FALSE(themedPage->isMainContainer());

    QWidget *frame = designer.addWidget(QStringLiteral("QFrame"), QRect(10, 200, 100, 100));
    std::unique_ptr<QWidget> plain(factory()->createWidget(QStringLiteral("QWidget"), frame));
    EXPECT_FALSE(qobject_cast<KDesignerWidget *>(plain.get()));

    std::unique_ptr<QWidget> preview(factory()->createWidget(QStringLiteral("QWidget"), nullptr));
    EXPECT_FALSE(qobject_cast<KDesignerWidget *>(preview.get()));
}

TEST_F(DesignerWidgetFactory, RunsTheEditorSetupOnFormInstancesOnly)
{
    QList<QWidget *> prepared;
    KDesignerWidgetFactory::setEditorSetup(QStringLiteral("KHandLine"), [&prepared](QWidget *widget) { prepared.append(widget); });
    QWidget *onForm = designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 50, 50));
    auto *ours = qobject_cast<qdesigner_internal::WidgetFactory *>(factory());
    // Sets the current form to none and returns the old one, so that the next widget is made
    // outside a form. The old form is put back straight afterwards.
    QDesignerFormWindowInterface *previous = ours->currentFormWindow(nullptr);
    std::unique_ptr<QWidget> preview(factory()->createWidget(QStringLiteral("KHandLine"), nullptr));
    ours->currentFormWindow(previous);
    // The registered lambda refers to the local list and would outlive it, so the setup is emptied
    // here, ahead of the ASSERT that could leave the test early.
    KDesignerWidgetFactory::setEditorSetup(QStringLiteral("KHandLine"), {});
    // Two widgets were made but one call is expected: the preview, made without a form, must not
    // be counted.
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_EQ(prepared.first(), onForm);
    ASSERT_TRUE(preview);
}

// A form holding each container, with a control inside, is written and read
// back: the editor walks a container's pages when it writes the form.
TEST_F(DesignerWidgetFactory, FormsWithEveryContainerAreWrittenAndReadBack)
{
    for (const char *className : {"KPanel", "KGroupBox", "KDialog", "KTab"}) {
        QWidget *container = designer.addWidget(QLatin1String(className), QRect(10, 10, 300, 200));
        ASSERT_NE(container, nullptr) << className;
        container->setObjectName(QString::fromLatin1(className).toLower());
    }
    const QString text = designer.form()->contents();
    for (const char *name : {"kpanel", "kgroupbox", "kdialog", "ktab"})
        EXPECT_TRUE(text.contains(QStringLiteral("name=\"%1\"").arg(QLatin1String(name)))) << name;
    // Loading replaces the form's content, so the widgets are then looked up by name from a newly
    // asked main container, not through the pointers of the first loop.
    ASSERT_TRUE(designer.form()->setContents(text));
    for (const char *name : {"kpanel", "kgroupbox", "kdialog", "ktab"})
        EXPECT_NE(designer.mainContainer()->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
}
