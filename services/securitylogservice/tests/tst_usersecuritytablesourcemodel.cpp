/*
 * Checks the users table model without a source, with the rows a SecurityService hands it, and
 * through its redraw slots. The tests share the one process-wide instance, so a source set in one
 * can still be seen by the next.
 */
#include "usersecuritytablesourcemodel.h"

#include "projectdatabase.h"
#include "securityservice.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(UserSecurityTableSourceModel, WithoutASourceTheTableIsEmpty)
{
    UserSecurityTableSourceModel *model = UserSecurityTableSourceModel::instance();
    // Set explicitly, since the shared instance may still hold a source.
    model->setQSqlQueryModel(nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headStrings(), (QList<QString>{"User ID", "Password", "User Group", "Edit"}));
    EXPECT_EQ(model->dataAt(0, 0), "");
}

TEST(UserSecurityTableSourceModel, ListsEveryUserWithTheirPasswordMasked)
{
    ProjectDatabase db;
    ASSERT_TRUE(db.open());
    SecurityService service(nullptr, db.key());
    UserSecurityTableSourceModel *model = service.getUserSecurityTableSourceModel();
    EXPECT_EQ(model, UserSecurityTableSourceModel::instance());
    EXPECT_EQ(model->rowCount(), 0);

    service.insertUserData("op", "1234", "Operators", false);
    service.insertUserData("admin", "secret", "Operators/Admins", true);
    // An empty password shows the same mask, so the table does not tell which users have none.
    service.insertUserData("guest", "", "", false);
    ASSERT_EQ(model->rowCount(), 3) << "each user change hands the model the new rows";
    const QStringList expected[] = {
        {"op", "******", "Operators", "0"},
        {"admin", "******", "Operators/Admins", "1"},
        {"guest", "******", "", "0"},
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(model->dataAt(row, col), expected[row].at(col)) << row << "," << col;
        EXPECT_FALSE(model->isCustomRowBackground(row));
        EXPECT_FALSE(model->rowBackgroundColorAt(row).isValid());
        EXPECT_EQ(model->detailAt(row), "");
    }

    // The removal refreshes the model without a further call, and the later rows move up: "admin"
    // goes from row 1 to row 0.
    service.removeUserData("op");
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->dataAt(0, 0), "admin");
}

TEST(UserSecurityTableSourceModel, SlotsTellTheTableToRedraw)
{
    UserSecurityTableSourceModel *model = UserSecurityTableSourceModel::instance();
    QSignalSpy rows(model, &KTableModelInterface::rowCountChanged);
    QSignalSpy row(model, &KTableModelInterface::rowChanged);
    model->slotRowCountChanged();
    model->slotDataClear();
    model->slotRowChanged(2);
    // Three calls give three row count signals because slotRowChanged emits rowCountChanged as
    // well as rowChanged; only that slot names a row, here 2.
    EXPECT_EQ(rows.count(), 3);
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.first().first().toInt(), 2);
}

} // namespace
