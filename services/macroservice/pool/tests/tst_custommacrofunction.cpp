// Custom functions: the tags their text refers to, and their stream form.
#include "controllertesting.h"
#include "custommacrofunction.h"
#include "kdatastream.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using kmacro::CustomMacroFunction;

namespace {

// The names overlap on purpose: Motor is the start of Motor1, so a search that cuts a name short
// would report id 3 where id 1 is due.
QJsonObject project()
{
    const auto tag = [](int id, const char *name, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", 4}, {"address", address}};
    };
    const QJsonArray tags{tag(1, "Motor1", "HR1"), tag(2, "Speed", "HR2"), tag(3, "Motor", "HR3")};
    const QJsonArray links{QJsonObject{{"id", 2}, {"name", "PLC"}, {"port", 2000}, {"driver", "test_bytemap_drv"}}};
    const QJsonArray nodes{QJsonObject{{"id", 2}, {"link", 2}, {"station", 1}, {"default", 1}}};
    return QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}};
}

} // namespace

TEST(CustomMacroFunction, FindsTheTagsItsTextRefersTo)
{
    ControllerProject fixture(project());
    ASSERT_TRUE(fixture.isValid()) << qPrintable(fixture.error());
    // Each text is paired with the tag names it must yield and their ids. @Pressure is left out
    // because the project has no such tag, @Motor_1 ends at the underscore and so finds Motor, and
    // neither a lone @ nor @_d gives a name.
    const struct
    {
        const char *body;
        QHash<QString, int> tags;
    } cases[] = {
        {"@Motor1 = @Motor1 + @Speed", {{"Motor1", 1}, {"Speed", 2}}},
        {"@Motor1 = @Motor1 + @Pressure", {{"Motor1", 1}}},
        {"@Motor_1 = 0", {{"Motor", 3}}},
        {"a = b @ c @_d", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const CustomMacroFunction function("f", "g", "d", QString::fromLatin1(c.body));
        EXPECT_EQ(function.getNameAndID(), c.tags) << c.body;
    }
}

TEST(CustomMacroFunction, StreamsItsFourTextsInOrder)
{
    const CustomMacroFunction written("Fill", "Mine", "fills the line", "@Motor1 = 1");
    QByteArray bytes;
    {
        // The inner scope destroys the stream before its bytes are looked at.
        KDataStream stream(&bytes, KDataStream::Write);
        stream << written;
    }
    // Built from the four strings alone, this pins the format: a version mark or any further field
    // would make the bytes differ.
    QByteArray expected;
    {
        KDataStream stream(&expected, KDataStream::Write);
        stream << QStringLiteral("Fill") << QStringLiteral("Mine") << QStringLiteral("fills the line")
               << QStringLiteral("@Motor1 = 1");
    }
    EXPECT_EQ(bytes, expected);

    KDataStream reader(bytes);
    CustomMacroFunction read;
    reader >> read;
    EXPECT_EQ(reader.status(), QDataStream::Ok);
    EXPECT_EQ(read.name(), written.name());
    EXPECT_EQ(read.group(), written.group());
    EXPECT_EQ(read.description(), written.description());
    EXPECT_EQ(read.body(), written.body());
    // The signatures are not among the streamed texts, so an object read into a
    // default-constructed function must have them already.
    EXPECT_EQ(read.signatures(), QStringLiteral("v"));
}
