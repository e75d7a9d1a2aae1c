// Reading the tag values of REST replies and MQTT payloads.
#include "restreply.h"

#include <gtest/gtest.h>

using RestReply::NamedValue;

// Scalars as texts, null, arrays and objects as their JSON text marked as
// no value.
TEST(RestReply, TheMembersOfAnObject)
{
    const struct
    {
        const char *body;
        QList<NamedValue> members;
    } cases[] = {
        {R"({"Motor": 7, "Temp": 21.5, "On": true, "Label": "a, b: c"})",
         {{"Label", "a, b: c"}, {"Motor", "7"}, {"On", "true"}, {"Temp", "21.5"}}},
        {R"({"Nested": {"x": 1}, "List": [1], "Gone": null, "Big": 1e21})",
         {{"Big", "1e+21"}, {"Gone", "null", false}, {"List", "[1]", false}, {"Nested", "{\"x\":1}", false}}},
        {R"([{"Motor": 7}])", {}},
        {"Motor: 7", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestReply::objectMembers(c.body), c.members) << c.body;
}

TEST(RestReply, TheTagsOfAPublishedPayload)
{
    const struct
    {
        const char *payload;
        QList<NamedValue> values;
    } cases[] = {
        {R"({"tid":"1","tags":[{"tagName":"Motor","v":"42","quality":"Good"},{"tagName":"On","v":false}]})",
         {{"Motor", "42"}, {"On", "false"}}},
        {R"({"tags":[{"v":"1"},{"tagName":"","v":"2"},{"tagName":"U"},{"tagName":"T","v":{"x":1}},{"tagName":"N","v":null}]})",
         {{"T", "{\"x\":1}", false}, {"N", "null", false}}},
        {R"({"tag":[{"tagName":"Motor","v":"1"}]})", {}},
        {"[tagName:Motor]", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestReply::publishedTags(c.payload), c.values) << c.payload;
}

// A text that names a member of one object twice carries no values; names
// repeated in different objects, or only inside strings, are fine.
TEST(RestReply, AnObjectThatNamesAMemberTwiceCarriesNoValues)
{
    const struct
    {
        const char *body;
        bool values;
    } cases[] = {
        {R"({"Motor": [1], "Motor": 7})", false},
        {R"({"Motor": 7, "Mo\u0074or": 8})", false},
        {R"({"a\/b": 1, "a/b": 2})", false},
        {R"({"tags":[{"tagName":"M","v":"1","v":"2"}]})", false},
        {R"({"Motor": 7, "Nested": {"Motor": 8}, "List": [{"Motor": 9}, {"Motor": 9}]})", true},
        {R"({"Motor": "\"Motor\": 1", "Temp": ["Motor", "Motor"]})", true},
    };
    for (const auto &c : cases) {
        const QByteArray body(c.body);
        EXPECT_EQ(!RestReply::objectMembers(body).isEmpty(), c.values) << c.body;
    }
    EXPECT_TRUE(RestReply::publishedTags(R"({"tags":[{"tagName":"M","v":"1","v":"2"}]})").isEmpty());
    EXPECT_EQ(RestReply::publishedTags(R"({"tags":[{"tagName":"M","v":"1"},{"tagName":"M","v":"2"}]})").size(), 2);
}

// Why a text carries no values: it is no JSON object, or names a member of
// one object twice; an object is read, whatever members it has.
TEST(RestReply, TellsWhyATextIsNoObjectOfValues)
{
    const struct
    {
        const char *text;
        const char *fault;  // "" when it is read, "*" for the parser's own words
    } cases[] = {
        {R"({"Motor": 7})", ""},
        {R"({"tag":[{"tagName":"Motor","v":"1"}]})", ""},
        {"{}", ""},
        {R"({"Motor": [1], "Motor": 7})", "it names a member twice"},
        {R"([{"Motor": 7}])", "it is no object"},
        {"Motor: 7", "*"},
        {"", "*"},
        {R"({"Motor": 7)", "*"},
    };
    for (const auto &c : cases) {
        for (bool mqtt : {false, true}) {
            QString fault = QStringLiteral("not set");
            if (mqtt)
                RestReply::publishedTags(c.text, &fault);
            else
                RestReply::objectMembers(c.text, &fault);
            if (QByteArray(c.fault) == "*")
                EXPECT_FALSE(fault.isEmpty()) << c.text;
            else
                EXPECT_EQ(fault, QString::fromLatin1(c.fault)) << c.text << (mqtt ? " as MQTT" : " as REST");
        }
    }
}
