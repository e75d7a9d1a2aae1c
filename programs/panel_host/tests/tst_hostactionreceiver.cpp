// The host's security gate: the controls ask, the project's security
// service answers; a refused control brings up the login dialog after its
// press, not inside it.
#include "hostactionreceiver.h"
#include "kactionrouter.h"
#include "kcontrolbaseobject.h"
#include "logindialog.h"
#include "securityservice.h"
#include "testhost.h"
#include "waituntil.h"

#include <QSqlDatabase>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A project known by its key, with its own SQLite file, one group and one user in it. The key
// names the database connection, the current project and the security service alike, so the three
// must agree.
class HostActionReceiverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The connection is opened under the key before the security service for that key is
        // fetched and filled.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", key);
        db.setDatabaseName(dir.filePath("database"));
        ASSERT_TRUE(db.open());
        KHost::setCurrentProject(key);
        security = SecurityService::instance(key);
        security->setScreenController(&host.controller());
        security->insertGroupData("Operators", "");
        security->insertUserData("op", "1111", "Operators", false);
    }
    void TearDown() override
    {
        // The service goes first: Qt wants a connection out of use before removeDatabase() takes
        // it away.
        SecurityService::drop();
        QSqlDatabase::removeDatabase(key);
    }

    // Makes a control on the host's screen, which owns it as its parent, and connects its actions
    // to the receiver that has no security service.
    KControlBaseObject *control(KControl::SecurityDisplayMode mode, const QString &groups)
    {
        auto *widget = new KControlBaseObject(host.controller().screen());
        widget->setSecurityDisplayMode(mode);
        widget->_writeAccessGroupProperty(groups);
        widget->connectkActions(&receiver, KActionReceiverInterface::actionSlot());
        return widget;
    }

    const QString key = QStringLiteral("gate project");
    QTemporaryDir dir;
    TestHost host;
    KActionRouter router;
    SecurityService *security = nullptr;
    // Built with a null service. The first test builds a gate of its own with the real one.
    HostActionReceiver receiver{router, nullptr};
};

TEST_F(HostActionReceiverTest, TheGateAsksTheSecurityService)
{
    HostActionReceiver gate(router, security);
    KControlBaseObject *free = control(KControl::NoSetting, QString());
    KControlBaseObject *guarded = control(KControl::Normal, "Operators");
    for (KControlBaseObject *widget : {free, guarded}) {
        // Taken off the fixture's receiver first, so that only the gate answers. Left connected,
        // the receiver without a service would have a say too.
        widget->disconnect(&receiver);
        widget->connectkActions(&gate, KActionReceiverInterface::actionSlot());
    }
    security->setSecurityPropertyForScreen(host.controller().screen(), true, false);
    // Nobody is logged in yet: the control without a setting passes both questions, the one for
    // Operators passes neither.
    EXPECT_TRUE(free->askSecurityPass());
    EXPECT_TRUE(free->askSecurityDirectPass());
    EXPECT_FALSE(guarded->askSecurityDirectPass());

    // Refused at once; the login dialog comes up once the press is over.
    EXPECT_FALSE(guarded->askSecurityPass());
    // Checked before the event loop runs again, so a dialog opened inside the press would be
    // counted here.
    EXPECT_EQ(host.controller().popupCount(), 0);
    bool asked = false;
    // Runs while waitUntil() handles events, looks for the login dialog and dismisses it. If the
    // last popup is no LoginDialog, asked stays false and the wait below fails.
    QTimer::singleShot(50, [&] {
        auto *login = qobject_cast<LoginDialog *>(host.controller().lastPopup());
        asked = login != nullptr;
        if (login)
            login->reject();
    });
    EXPECT_TRUE(waitUntil([&] { return asked; }));
    // The dismissed login has to be over before the next one is tried.
    EXPECT_TRUE(waitUntil([&] { return !security->isLoginWaiting(); }));

    int result = 0;
    // The result is not looked at; the same control passing now, after being refused above, is the
    // proof of the login.
    security->checkLogin("op", "1111", result);
    EXPECT_TRUE(guarded->askSecurityPass()) << "the login decided the screen again";
}

TEST_F(HostActionReceiverTest, WithoutASecurityServiceEveryControlIsRefused)
{
    // The same kind of control passes in the test above, so the refusal here comes from the
    // missing service and not from the control's setting.
    KControlBaseObject *free = control(KControl::NoSetting, QString());
    EXPECT_FALSE(free->askSecurityPass());
    EXPECT_FALSE(free->askSecurityDirectPass());
}

} // namespace
