#include "kglobalnames.h"

#include <QRegExp>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The recipe tag patterns name recipe, field and row numbers by capture.
TEST(KGlobalNamesTest, RecipeTagPatternsCaptureTheirNumbers)
{
    QRegExp row(Recipe_Row_Tag_Pattern);
    ASSERT_TRUE(row.exactMatch("R>12_3I45"));
    EXPECT_EQ(row.capturedTexts(), (QStringList{"R>12_3I45", "12", "3", "45"}));

    QRegExp field(Recipe_Tag_Pattern);
    ASSERT_TRUE(field.exactMatch("R>12_3"));
    EXPECT_EQ(field.cap(2), "3");
    EXPECT_FALSE(field.exactMatch("R>12_3I45"));
    EXPECT_TRUE(QString("R>1_2I3").contains(Recipe_Row_Tag_Sysbol));
}

} // namespace
