/*
 * Checks how one editor widget is shared by all the places its action is put. Each tool bar or
 * menu holding the action gets a host of its own, and the single spin box moves to a host when
 * that host is shown and is let go when it hides. The tests follow it by looking at its parent
 * widget after each show, hide or removal. The last test covers the other interface, where the
 * selection comes in through a slot and the chosen value goes out by signal.
 */
#include "kwidgetaction.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// An editor action with its one spin box.
class SpinWidgetAction : public KWidgetAction
{
public:
    explicit SpinWidgetAction(QObject *parent = nullptr)
        : KWidgetAction(parent)
        , m_spin(new QSpinBox)
    {
    }
    // The spin box has no parent while no host holds it, so the action deletes it. Were it
    // destroyed earlier along with a parent, the QPointer would be null and this delete would do
    // nothing.
    ~SpinWidgetAction() override { delete m_spin; }

    QWidget *getActionWidgetInstance() override { return m_spin; }
    QSpinBox *spin() const { return m_spin; }

private:
    QPointer<QSpinBox> m_spin;
};

// Puts the same action in a tool bar and in a menu and shows only the tool bar, so each test
// starts with the spin box in the tool bar's host.
class SharedWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar = new QToolBar(&window);
        bar->addAction(&action);
        menu.addAction(&action);
        window.resize(400, 100);
        window.show();
        bar->show();
    }

    QWidget window;
    QToolBar *bar = nullptr;
    QMenu menu;
    // Declared last and so destroyed first, while the tool bar and the menu that hold the action
    // still exist.
    SpinWidgetAction action;
};

// Finds the host at any depth below the container. It gives null for none and also for more than
// one, so a duplicate host fails a test just as a missing one does.
KWidgetActionHelper *hostIn(QWidget *container)
{
    const QList<KWidgetActionHelper *> hosts = container->findChildren<KWidgetActionHelper *>();
    return hosts.size() == 1 ? hosts.first() : nullptr;
}

TEST_F(SharedWidgetTest, EachPlaceGetsAHostOfTheSizeHint)
{
    KWidgetActionHelper *barHost = hostIn(bar);
    ASSERT_NE(barHost, nullptr);
    const QSize hint = action.spin()->sizeHint();
    EXPECT_EQ(barHost->minimumSize(), hint);
    EXPECT_EQ(barHost->maximumSize(), hint);
    EXPECT_EQ(action.spin()->parentWidget(), barHost);
    EXPECT_TRUE(action.spin()->isVisible());
    EXPECT_EQ(action.spin()->pos(), QPoint(0, 0));
}

TEST_F(SharedWidgetTest, TheMenuTakesTheWidgetAndClosingLetsItGo)
{
    KWidgetActionHelper *barHost = hostIn(bar);
    menu.popup(QPoint(10, 10));
    KWidgetActionHelper *menuHost = hostIn(&menu);
    ASSERT_NE(menuHost, nullptr);
    EXPECT_EQ(action.spin()->parentWidget(), menuHost);
    EXPECT_TRUE(action.spin()->isVisible());
    action.spin()->setValue(42);

    menu.hide();
    EXPECT_EQ(action.spin()->parentWidget(), nullptr);
    EXPECT_FALSE(action.spin()->isVisible());
    EXPECT_TRUE(barHost->findChildren<QSpinBox *>().isEmpty()) << "the tool bar's host stays empty";

    // Closing the menu does not hand the widget back. A host takes it when it is shown, so the
    // tool bar's host has to be hidden and shown again to get it.
    barHost->hide();
    barHost->show();
    EXPECT_EQ(action.spin()->parentWidget(), barHost);
    EXPECT_EQ(action.spin()->value(), 42) << "one widget, one state";
}

TEST_F(SharedWidgetTest, HidingAHostThatLostTheWidgetLeavesItWithTheOtherHost)
{
    KWidgetActionHelper *barHost = hostIn(bar);
    menu.popup(QPoint(10, 10));
    KWidgetActionHelper *menuHost = hostIn(&menu);
    // The menu's host has the spin box now. The tool bar's host may let go only of a widget that
    // is still its own child, or the open menu would lose its editor here.
    barHost->hide();
    EXPECT_EQ(action.spin()->parentWidget(), menuHost);
    EXPECT_TRUE(action.spin()->isVisible());
    menu.hide();
}

TEST_F(SharedWidgetTest, RemovingTheActionFromAToolBarKeepsTheWidget)
{
    // A QPointer, since the host is deleted during the test and its end has to be noticed.
    QPointer<KWidgetActionHelper> barHost = hostIn(bar);
    ASSERT_TRUE(barHost);
    bar->removeAction(&action);
    // Runs the pending deleteLater calls at once, as no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(barHost.isNull());
    ASSERT_NE(action.spin(), nullptr);
    EXPECT_EQ(action.spin()->parentWidget(), nullptr);
}

TEST_F(SharedWidgetTest, AHostKeepsTheSizeItWasMadeWith)
{
    KWidgetActionHelper *barHost = hostIn(bar);
    const QSize made = barHost->size();
    action.spin()->setRange(0, 1000000000);
    action.spin()->setPrefix(QStringLiteral("a long prefix "));
    // Without a changed size hint the comparison below would prove nothing.
    ASSERT_NE(action.spin()->sizeHint(), made);
    EXPECT_EQ(barHost->maximumSize(), made);
}

TEST(KWidgetActionBase, WithoutASharedWidgetTheHostIsEmpty)
{
    KWidgetAction action;
    EXPECT_EQ(action.getActionWidgetInstance(), nullptr);
    QToolBar bar;
    bar.addAction(&action);
    bar.show();
    KWidgetActionHelper *host = hostIn(&bar);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->sharedWidget(), nullptr);
}

// An editor action for the width of the selected widgets.
class WidthAction : public KWidgetActionInterface
{
    Q_OBJECT

public:
    using KWidgetActionInterface::KWidgetActionInterface;

    void setCurrentObject(QList<QWidget *> widgets) override { selection = widgets; }
    void userChose(int width) { emit actionValueChange(QStringLiteral("width"), width); }

    QList<QWidget *> selection;
};

// The editor's selection signal, as it reaches the action.
class Selection : public QObject
{
    Q_OBJECT

signals:
    void changed(QList<QWidget *> widgets);
};

TEST(KWidgetActionInterfaceTest, TheSelectionArrivesAtTheSlotAndTheValueLeavesBySignal)
{
    WidthAction action;
    Selection selection;
    // The string form of connect matches the signatures by their text at run time and returns
    // false if they differ, hence the check. The override in WidthAction is not declared as a slot
    // itself; it is reached through the base class's slot by virtual call.
    ASSERT_TRUE(QObject::connect(&selection, SIGNAL(changed(QList<QWidget *>)), &action,
                                 SLOT(setCurrentObject(QList<QWidget *>))));
    QWidget first;
    QWidget second;
    emit selection.changed({&first, &second});
    EXPECT_EQ(action.selection, (QList<QWidget *>{&first, &second}));

    QString name;
    QVariant value;
    QObject::connect(&action, &KWidgetActionInterface::actionValueChange, [&](QString n, QVariant v) {
        name = n;
        value = v;
    });
    action.userChose(3);
    EXPECT_EQ(name, QStringLiteral("width"));
    EXPECT_EQ(value, QVariant(3));
}

} // namespace

#include "tst_kwidgetaction.moc"
