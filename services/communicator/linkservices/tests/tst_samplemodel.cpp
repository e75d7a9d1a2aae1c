#include "samplemodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(SampleModel, PreviewsElevenRulersWithTheSeventhRowGreen)
{
    SampleModel *model = SampleModel::instance();
    EXPECT_EQ(model, SampleModel::instance());
    EXPECT_EQ(model->headStrings(), QList<QString>({"Name", "Birth", "Reign", "Death", "Time in Office"}));
    EXPECT_EQ(model->columnCount(), 5);
    ASSERT_GE(model->rowCount(), 11);
    EXPECT_EQ(model->dataAt(2, 0), "Elizabeth I");
    EXPECT_EQ(model->dataAt(4, 0), "2 Elizabeth I 2");
    EXPECT_EQ(model->dataAt(10, 0), "8 Elizabeth I 8");
    EXPECT_EQ(model->dataAt(10, 2), model->dataAt(2, 2));
    EXPECT_EQ(model->detailAt(0), model->dataAt(0, 2));
    for (int row = -1; row < 13; ++row)
        EXPECT_EQ(model->isCustomRowBackground(row), row == 6) << row;
    EXPECT_EQ(model->rowBackgroundColorAt(6), QColor(Qt::green));
    EXPECT_EQ(model->rowBackgroundColorAt(2), QColor(160, 82, 45));
    EXPECT_FALSE(model->rowBackgroundColorAt(3).isValid());
    EXPECT_FALSE(model->isCustomRowFontColor(0));
    EXPECT_FALSE(model->rowFontColorAt(0).isValid());
}

TEST(SampleModel, AnInsertedRowIsAnnouncedAsAppended)
{
    SampleModel *model = SampleModel::instance();
    const int before = model->rowCount();
    QList<QString> order;
    QObject::connect(model, &KTableModelInterface::rowCountChanged, [&] { order << "count"; });
    QObject::connect(model, &KTableModelInterface::rowChanged, [&](int row) { order << QString::number(row); });
    model->insert("Probe");
    EXPECT_EQ(model->rowCount(), before + 1);
    EXPECT_EQ(model->dataAt(before, 0), "Probe");
    EXPECT_EQ(model->dataAt(before, 1), "insert");
    EXPECT_EQ(order, QList<QString>({"count", QString::number(before)}));
    model->disconnect();
}
