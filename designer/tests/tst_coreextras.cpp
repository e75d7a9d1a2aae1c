/*
 * Checks the extras object attached to a designer core: it holds references without owning them,
 * reports property changes made through the undo stack to a registered K editor, and hands that
 * editor a new selection before Qt's own property editor gets it. The CoreExtras fixture supplies
 * a core with an open form, and setText pushes real property commands onto that form's history.
 * RecordingPropertyEditor logs the calls it receives, so the tests count entries and compare their
 * order. One test builds its own core instead, because it has to delete it.
 */
#include "designertesting.h"
#include "hmiapplicationinterface.h"
#include "kdesignercoreextras.h"
#include "kdesignerhostinterfaces.h"
#include "listwidgetlibrary.h"

#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerIntegrationInterface>
#include <QDesignerPropertyEditorInterface>
#include <QLabel>
#include <QUndoStack>

#include <QtDesigner/private/qdesigner_propertycommand_p.h>

#include <memory>

#include <gtest/gtest.h>

using qdesigner_internal::ResetPropertyCommand;
using qdesigner_internal::SetPropertyCommand;

namespace {

// A screen manager that the core only holds.
class SilentScreenManager : public ScreenManagerInterface
{
public:
    void openScreen(int) override {}
    void reloadScreens() override {}
};

// Records what it is told, and what Qt's property editor showed meanwhile.
class RecordingPropertyEditor : public KPropertyEditorInterface
{
public:
    explicit RecordingPropertyEditor(QDesignerFormEditorInterface *core)
        : m_core(core)
    {
    }

    void refresh() override {}

    void propertyChanged(QObject *object, const QString &name) override
    {
        changes.append({object, name});
    }

    void setObject(QObject *object) override
    {
        // The cast turns a null object, or one that is not a widget, into a null entry, so an
        // empty selection is logged as well.
        selected.append(qobject_cast<QWidget *>(object));
        // Read during the call and not afterwards, because this value shows which editor was told
        // first. selected and qtEditorShowed grow together, so one index in both describes the
        // same call.
        qtEditorShowed.append(m_core->propertyEditor()->object());
    }

    QList<QPair<QObject *, QString>> changes;
    QList<QWidget *> selected;
    QList<QObject *> qtEditorShowed;

private:
    QDesignerFormEditorInterface *m_core;
};

class CoreExtras : public ::testing::Test
{
protected:
    // Looked up again on each call, so the tests also rely on of() giving the same object for the
    // same core.
    KDesignerCoreExtras *extras() const { return KDesignerCoreExtras::of(designer.core()); }
    QUndoStack *history() const { return designer.form()->commandHistory(); }

    // Sets the text of labels as the property editor does.
    void setText(const QObjectList &objects, const QString &text)
    {
        auto *command = new SetPropertyCommand(designer.form());
        // objects must not be empty, since its first element is passed along as the reference
        // object.
        ASSERT_TRUE(command->init(objects, QStringLiteral("text"), text, objects.first()));
        // push takes ownership of the command and runs its redo at once, so the text is already
        // set when this returns.
        history()->push(command);
    }

    DesignerTesting designer;
};

} // namespace

TEST_F(CoreExtras, OneExtrasPerCoreAllReferencesNullAtFirst)
{
    EXPECT_EQ(KDesignerCoreExtras::of(designer.core()), extras());
    EXPECT_EQ(extras()->core(), designer.core());
    EXPECT_EQ(extras()->screenManager(), nullptr);
    EXPECT_EQ(extras()->widgetLibrary(), nullptr);
    EXPECT_EQ(extras()->userWidgetLibrary(), nullptr);
    EXPECT_EQ(extras()->hmiApplication(), nullptr);
    EXPECT_EQ(extras()->kpropertyEditor(), nullptr);
    EXPECT_EQ(extras()->compileResultWidget(), nullptr);
    EXPECT_EQ(extras()->formWidgetPopupMenu(), nullptr);
    // A null core is accepted and yields null.
    EXPECT_EQ(KDesignerCoreExtras::of(nullptr), nullptr);
}

TEST_F(CoreExtras, ReferencesAreGuardedAndNeverOwned)
{
    // The test keeps ownership of all seven objects; extras gets raw pointers, and the unique_ptrs
    // delete the objects at the end or earlier.
    auto screens = std::make_unique<SilentScreenManager>();
    auto library = std::make_unique<ListWidgetLibrary>();
    auto userLibrary = std::make_unique<ListWidgetLibrary>();
    auto project = std::make_unique<HMIApplicationInterface>();
    auto editor = std::make_unique<RecordingPropertyEditor>(designer.core());
    auto results = std::make_unique<QWidget>();
    auto menu = std::make_unique<QWidget>();
    extras()->setScreenManager(screens.get());
    extras()->setWidgetLibrary(library.get());
    extras()->setUserWidgetLibrary(userLibrary.get());
    extras()->setHMIApplication(project.get());
    extras()->setKPropertyEditor(editor.get());
    extras()->setCompileResultWidget(results.get());
    extras()->setFormWidgetPopupMenu(menu.get());
    EXPECT_EQ(extras()->screenManager(), screens.get());
    EXPECT_EQ(extras()->widgetLibrary(), library.get());
    EXPECT_EQ(extras()->userWidgetLibrary(), userLibrary.get());
    EXPECT_EQ(extras()->hmiApplication(), project.get());
    EXPECT_EQ(extras()->kpropertyEditor(), editor.get());
    EXPECT_EQ(extras()->compileResultWidget(), results.get());
    EXPECT_EQ(extras()->formWidgetPopupMenu(), menu.get());

    // Both objects die while still registered. The getters must then give null and not a dangling
    // pointer, without anyone having called a setter.
    editor.reset();
    project.reset();
    EXPECT_EQ(extras()->kpropertyEditor(), nullptr);
    EXPECT_EQ(extras()->hmiApplication(), nullptr);
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(0, 0, 10, 10));
    // Pushing a property command must work with the K editor gone, as the change has nobody to be
    // reported to.
    setText({label}, QStringLiteral("runs without an editor"));
    EXPECT_EQ(static_cast<QLabel *>(label)->text(), QStringLiteral("runs without an editor"));

}

TEST(CoreExtrasLife, DestroyingTheCoreLeavesTheReferencedObjectsAlive)
{
    QtUserSettingsFolder qtSettings;
    // Created directly and not through the fixture, because the test itself deletes the core.
    QDesignerFormEditorInterface *core = QDesignerComponents::createFormEditor(nullptr);
    auto screens = std::make_unique<SilentScreenManager>();
    auto menu = std::make_unique<QWidget>();
    auto project = std::make_unique<HMIApplicationInterface>();
    KDesignerCoreExtras::of(core)->setScreenManager(screens.get());
    KDesignerCoreExtras::of(core)->setFormWidgetPopupMenu(menu.get());
    KDesignerCoreExtras::of(core)->setHMIApplication(project.get());
    // A QPointer becomes null when its object is destroyed, so these guards reveal whether
    // deleting the core took a referenced object with it. Such a deletion would also leave the
    // unique_ptrs to delete the objects a second time.
    QPointer<QWidget> screensGuard = screens.get();
    QPointer<QWidget> menuGuard = menu.get();
    QPointer<HMIApplicationInterface> projectGuard = project.get();
    delete core;
    EXPECT_TRUE(screensGuard);
    EXPECT_TRUE(menuGuard);
    EXPECT_TRUE(projectGuard);
}

TEST_F(CoreExtras, PropertyCommandsTellTheEditorOnceWithTheFirstObject)
{
    // Lives on the stack of the test and so dies before the fixture's core; the guarded reference
    // in extras covers that gap.
    RecordingPropertyEditor editor(designer.core());
    extras()->setKPropertyEditor(&editor);
    QWidget *first = designer.addWidget(QStringLiteral("QLabel"), QRect(0, 0, 10, 10));
    QWidget *second = designer.addWidget(QStringLiteral("QLabel"), QRect(20, 0, 10, 10));
    QWidget *third = designer.addWidget(QStringLiteral("QLabel"), QRect(40, 0, 10, 10));

    setText({first, second, third}, QStringLiteral("set"));
    // One command on three labels makes one entry, not three, and it names the first label. The
    // check on the third label shows that the command still changed them all.
    ASSERT_EQ(editor.changes.size(), 1);
    EXPECT_EQ(editor.changes.at(0).first, first);
    EXPECT_EQ(editor.changes.at(0).second, QStringLiteral("text"));
    EXPECT_EQ(static_cast<QLabel *>(third)->text(), QStringLiteral("set"));

    history()->undo();
    ASSERT_EQ(editor.changes.size(), 2);
    // Undo reports the same object and property name as the original change, so the editor cannot
    // tell the direction from the arguments and has to read the value itself.
    EXPECT_EQ(editor.changes.at(1), editor.changes.at(0));
    EXPECT_TRUE(static_cast<QLabel *>(third)->text().isEmpty());

    history()->redo();
    EXPECT_EQ(editor.changes.size(), 3);
}

TEST_F(CoreExtras, ResetAndMergedAndMacroCommandsAreToldToo)
{
    RecordingPropertyEditor editor(designer.core());
    extras()->setKPropertyEditor(&editor);
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(0, 0, 10, 10));

    setText({label}, QStringLiteral("one"));
    setText({label}, QStringLiteral("two"));  // merges into the first
    // The stack runs the second command's redo before merging it into the first. That leaves one
    // command in the history but two entries in the log.
    EXPECT_EQ(history()->count(), 1);
    EXPECT_EQ(editor.changes.size(), 2);

    auto *reset = new ResetPropertyCommand(designer.form());
    ASSERT_TRUE(reset->init(label, QStringLiteral("text")));
    history()->push(reset);
    ASSERT_EQ(editor.changes.size(), 3);
    // Reset brings back the label's default text, which is empty, and not the earlier "one".
    EXPECT_TRUE(static_cast<QLabel *>(label)->text().isEmpty());

    // Commands inside a macro run as they are pushed, so the log grows from 3 to 5 before any
    // undo: index 3 is the indent, index 4 the text.
    history()->beginMacro(QStringLiteral("two properties"));
    auto *indent = new SetPropertyCommand(designer.form());
    ASSERT_TRUE(indent->init(label, QStringLiteral("indent"), 7));
    history()->push(indent);
    setText({label}, QStringLiteral("three"));
    history()->endMacro();
    ASSERT_EQ(editor.changes.size(), 5);
    EXPECT_EQ(editor.changes.at(3).second, QStringLiteral("indent"));
    EXPECT_EQ(editor.changes.at(4).second, QStringLiteral("text"));

    // A single undo takes back the whole macro, yet each of its two commands reports on its own: 5
    // + 2 = 7 entries.
    history()->undo();
    ASSERT_EQ(editor.changes.size(), 7);
    // Undone backwards.
    EXPECT_EQ(editor.changes.at(5).second, QStringLiteral("text"));
    EXPECT_EQ(editor.changes.at(6).second, QStringLiteral("indent"));
}

TEST_F(CoreExtras, OtherCommandsTellNothing)
{
    RecordingPropertyEditor editor(designer.core());
    extras()->setKPropertyEditor(&editor);
    // A plain QUndoCommand does nothing in redo and undo, so any entry would come from reporting
    // stack activity in general and not property commands.
    history()->push(new QUndoCommand(QStringLiteral("not a property")));
    history()->undo();
    EXPECT_TRUE(editor.changes.isEmpty());
}

TEST_F(CoreExtras, SelectionReachesTheKEditorBeforeQtsPropertyEditor)
{
    RecordingPropertyEditor editor(designer.core());
    extras()->setKPropertyEditor(&editor);
    QWidget *label = designer.addWidget(QStringLiteral("QLabel"), QRect(0, 0, 10, 10));
    QDesignerIntegrationInterface *integration = designer.core()->integration();
    ASSERT_TRUE(integration);
    // Passing false keeps the form from announcing the cleared selection, which leaves the update
    // to the explicit updateSelection call below.
    designer.form()->clearSelection(false);
    designer.form()->selectWidget(label, true);
    integration->updateSelection();
    ASSERT_FALSE(editor.selected.isEmpty());
    EXPECT_EQ(editor.selected.last(), label);
    // Taken together with the next check this proves the order: Qt's editor did not show the label
    // when the K editor was told, but does once the update is over.
    EXPECT_NE(editor.qtEditorShowed.last(), label);
    EXPECT_EQ(designer.core()->propertyEditor()->object(), label);

    // Without an active form the K editor learns of no selection while
    // Qt's editor still shows the label.
    designer.core()->formWindowManager()->setActiveFormWindow(nullptr);
    // Set by hand so that Qt's editor has something to lose; otherwise its change to null could
    // not be observed.
    designer.core()->propertyEditor()->setObject(label);
    // The old size is also the index of the first entry added by the next update: with 2 entries
    // before, entry 2 is the one to look at.
    const int before = editor.selected.size();
    integration->updateSelection();
    ASSERT_GT(editor.selected.size(), before);
    EXPECT_EQ(editor.selected.at(before), nullptr);
    // Qt's editor still held the label while the K editor was told of null, so the order also
    // holds when the selection goes away.
    EXPECT_EQ(editor.qtEditorShowed.at(before), label);
    EXPECT_EQ(designer.core()->propertyEditor()->object(), nullptr);
}
