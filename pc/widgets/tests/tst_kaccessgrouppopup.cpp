// The access-group pop-up over the security groups of a fixture project,
// offscreen.
#include "fixtureproject.h"
#include "kaccessgrouppopup.h"
#include "securityservice.h"
#include "securitytables.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Names the SQLite connection. SetUp stores the same number as a quint64 in the currentProject
// property, so the two have to change together.
const char projectKey[] = "4242";

// Gives each test a freshly built project whose database is open under projectKey and which is set
// as the current one. A fatal failure in SetUp skips the test body, but TearDown still runs.
class AccessGroupPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order Admin, Operator, Guest is not alphabetical, so a pop-up that sorted its rows
        // would be noticed.
        const QJsonObject description{
            {"security", QJsonObject{{"groups", QJsonArray{QJsonObject{{"name", "Admin"}},
                                                           QJsonObject{{"name", "Operator"}},
                                                           QJsonObject{{"name", "Guest"}}}}}}};
        QString error;
        ASSERT_TRUE(FixtureProject::build(description, app.path(), &error)) << qPrintable(error);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(projectKey));
        db.setDatabaseName(FixtureProject::projectDatabasePath(app.path()));
        ASSERT_TRUE(db.open());
        qApp->setProperty("currentProject", QVariant::fromValue(quint64(4242)));
    }

    void TearDown() override
    {
        // The service goes first, while the connection is still there. Qt wants a connection
        // unused when it is removed, which is why the database handle is a temporary that ends
        // with its own statement.
        SecurityService::drop();
        qApp->setProperty("currentProject", QVariant());
        QSqlDatabase::database(QLatin1String(projectKey)).close();
        QSqlDatabase::removeDatabase(QLatin1String(projectKey));
    }

    // The group rows as the sqlite3 program reads them from the project.
    QStringList storedGroups() const
    {
        // A separate program reads the file, so the check does not depend on the service or on the
        // test's own connection. It needs sqlite3 on the search path.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {FixtureProject::projectDatabasePath(app.path()),
                                                 QStringLiteral("SELECT groupname FROM %1 ORDER BY rowid;")
                                                     .arg(SecurityTables::GroupsTable)});
        // Also false when the program could not be started; the empty list then fails the caller's
        // comparison.
        if (!sqlite.waitForFinished(10000))
            return {};
        // The output ends in a line break, which would otherwise add an empty name.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // Reads the check states from the rows, in row order, so that getSelectedGroup can be checked
    // against it.
    static QStringList ticked(const KAccessGroupPopup &popup)
    {
        QStringList names;
        for (int row = 0; row < popup.count(); ++row) {
            if (popup.item(row)->checkState() == Qt::Checked)
                names << popup.item(row)->text();
        }
        return names;
    }

    static void clickOutside(KAccessGroupPopup *popup)
    {
        // The position is relative to the pop-up, so -20, -20 lies outside its top left corner.
        // The event still goes to the pop-up itself, as it does while a pop-up holds the mouse.
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    }

    TempAppDir app;
};

} // namespace

TEST_F(AccessGroupPopupTest, ListsTheProjectsGroupsInTableOrderAllUnticked)
{
    // Checks the fixture first, so that a wrong project is not mistaken for a wrong pop-up.
    ASSERT_EQ(storedGroups(), QStringList({"Admin", "Operator", "Guest"}));
    auto *popup = new KAccessGroupPopup;
    EXPECT_EQ(popup->size(), QSize(130, 150));
    EXPECT_TRUE(popup->windowFlags() & Qt::Popup);
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_EQ(popup->count(), 3);
    EXPECT_EQ(popup->item(0)->text(), QStringLiteral("Admin"));
    EXPECT_EQ(popup->item(2)->text(), QStringLiteral("Guest"));
    EXPECT_TRUE(ticked(*popup).isEmpty());
    delete popup;
}

TEST_F(AccessGroupPopupTest, NamesMatchCaseByCaseAndUnknownOnesAreDroppedOnRead)
{
    KAccessGroupPopup popup;
    popup.setSelectedGroup({"operator"});
    EXPECT_TRUE(ticked(popup).isEmpty());
    // The names go in as Guest, Nobody, Operator and come back in row order without the unknown
    // one.
    popup.setSelectedGroup({"Guest", "Nobody", "Operator"});
    EXPECT_EQ(ticked(popup), QStringList({"Operator", "Guest"}));
    EXPECT_EQ(popup.getSelectedGroup(), QStringList({"Operator", "Guest"}));
    // After a selection made by setSelectedGroup, resetState leaves the same rows ticked.
    popup.resetState();
    EXPECT_EQ(ticked(popup), QStringList({"Operator", "Guest"}));
}

TEST_F(AccessGroupPopupTest, AClickOutsideClosesItWithTheTickedGroupsOnceAndDeletesIt)
{
    const struct
    {
        bool userTicksOperator;
        QStringList reported;
    } cases[] = {{false, {"Admin", "Guest"}}, {true, {"Admin", "Operator", "Guest"}}};
    for (const auto &c : cases) {
        // The QPointer turns null when the pop-up is deleted, which is how the deletion is seen at
        // the end of the loop.
        QPointer<KAccessGroupPopup> popup = new KAccessGroupPopup;
        // Given in reverse, so the reported list shows that the order of the rows counts and not
        // that of the call.
        popup->setSelectedGroup({"Guest", "Admin"});
        QSignalSpy selected(popup.data(), &KAccessGroupPopup::selected);
        popup->popup(QPoint(30, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.data()));
        EXPECT_EQ(popup->pos(), QPoint(30, 40));
        if (c.userTicksOperator) {
            // The check box sits at the row's start.
            const QRect row = popup->visualItemRect(popup->item(1));
            // visualItemRect is in viewport coordinates, so the click goes to the viewport. Half a
            // row height from the left edge lands on the check box.
            QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(row.left() + row.height() / 2, row.center().y()));
            EXPECT_EQ(popup->item(1)->checkState(), Qt::Checked);
            EXPECT_TRUE(popup->isVisible()) << "a click inside keeps it open";
        }
        // Neither setting the selection, showing the pop-up nor ticking a row reports anything;
        // the signal waits for the close.
        EXPECT_TRUE(selected.isEmpty());

        clickOutside(popup.data());
        ASSERT_EQ(selected.size(), 1) << c.userTicksOperator;
        EXPECT_EQ(selected.first().first().toStringList(), c.reported);
        // No event loop runs here to carry out a deferred delete, so the pending ones are sent by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popup.isNull());
    }
}

TEST_F(AccessGroupPopupTest, WithoutGroupsItClosesWithAnEmptyList)
{
    // Undoes what SetUp did for the project, so the pop-up finds no groups. TearDown repeats both
    // steps afterwards.
    qApp->setProperty("currentProject", QVariant());
    SecurityService::drop();
    QPointer<KAccessGroupPopup> popup = new KAccessGroupPopup;
    EXPECT_EQ(popup->count(), 0);
    QSignalSpy selected(popup.data(), &KAccessGroupPopup::selected);
    // A plain close reports the selection too, not just a click outside.
    popup->close();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected.first().first().toStringList().isEmpty());
}
