// Reading the tag values of REST replies and MQTT payloads.
#include "restreply.h"

#include <gtest/gtest.h>

using RestReply::NamedValue;

// Nested objects, lists and null must vanish without taking their neighbours along, and a body
// that is no JSON object must give an empty list.
TEST(RestReply, TheScalarMembersOfAnObject)
{
    const struct
    {
        const char *body;
        // QJsonObject iterates in key order, so a case lists its members sorted by name, not as
        // they stand in the body.
        QList<NamedValue> members;
    } cases[] = {
        {R"({"Motor": 7, "Temp": 21.5, "On": true, "Label": "a, b: c"})",
         {{"Label", "a, b: c"}, {"Motor", "7"}, {"On", "true"}, {"Temp", "21.5"}}},
        {R"({"Nested": {"x": 1}, "List": [1], "Gone": null, "Big": 1e21})", {{"Big", "1e+21"}}},
        {R"([{"Motor": 7}])", {}},
        {"Motor: 7", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestReply::objectMembers(c.body), c.members) << c.body;
}

// An entry needs both a name and a scalar value to count; other fields such as "quality" are
// ignored. A misspelt "tags" key gives nothing.
TEST(RestReply, TheTagsOfAPublishedPayload)
{
    const struct
    {
        const char *payload;
        QList<NamedValue> values;
    } cases[] = {
        {R"({"tid":"1","tags":[{"tagName":"Motor","v":"42","quality":"Good"},{"tagName":"On","v":false}]})",
         {{"Motor", "42"}, {"On", "false"}}},
        {R"({"tags":[{"v":"1"},{"tagName":"","v":"2"},{"tagName":"T","v":{"x":1}}]})", {}},
        {R"({"tag":[{"tagName":"Motor","v":"1"}]})", {}},
        {"[tagName:Motor]", {}},
    };
    // Prints the payload on a mismatch, as the cases have no names, and goes on with the next one.
    for (const auto &c : cases)
        EXPECT_EQ(RestReply::publishedTags(c.payload), c.values) << c.payload;
}
