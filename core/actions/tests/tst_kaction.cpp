#include "kaction.h"

#include <QColor>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

using Parameters = QMap<QString, QVariant>;

const QString ioProcessor = QStringLiteral("IOAccessorKActionProcessor");
const QString systemProcessor = QStringLiteral("SystemKActionProcessor");

// One item "000@KActionService:SystemKActionProcessor:ChangeScreen:1" with
// "IsLog" = true and "Screen Num" = 3: count 1, the key (byte length 0x70,
// UTF-16BE), 2 parameters, "Screen Num" first (greatest name first) as
// variant 2/null 0/int 3, then "IsLog" as variant 1/null 0/byte 1.
const char changeScreenText[] =
    "AAAAAQAAAHAAMAAwADAAQABLAEEAYwB0AGkAbwBuAFMAZQByAHYAaQBjAGUAOgBTAHkAcwB0AGUAbQBLAEEAYwB0AGkAbwBu"
    "AFAAcgBvAGMAZQBzAHMAbwByADoAQwBoAGEAbgBnAGUAUwBjAHIAZQBlAG4AOgAxAAAAAgAAABQAUwBjAHIAZQBlAG4AIABO"
    "AHUAbQAAAAIAAAAAAwAAAAoASQBzAEwAbwBnAAAAAQAB";

// Two items; the "001" item comes first on the stream (greatest key first):
// "Value" = double 2.5 (variant 6, 8 bytes) and "Tag" = text "hr1" (variant 10),
// then the "000" item with "Tag" = unsigned 64-bit 7 (variant 5).
const char twoItemsText[] =
    "AAAAAgAAAH4AMAAwADEAQABLAEEAYwB0AGkAbwBuAFMAZQByAHYAaQBjAGUAOgBJAE8AQQBjAGMAZQBzAHMAbwByAEsAQQBj"
    "AHQAaQBvAG4AUAByAG8AYwBlAHMAcwBvAHIAOgBXAHIAaQB0AGUARABhAHQAYQBSAGUAYQBkADoAMAAwADEAAAACAAAACgBW"
    "AGEAbAB1AGUAAAAGAEAEAAAAAAAAAAAABgBUAGEAZwAAAAoAAAAABgBoAHIAMQAAAHYAMAAwADAAQABLAEEAYwB0AGkAbwBu"
    "AFMAZQByAHYAaQBjAGUAOgBJAE8AQQBjAGMAZQBzAHMAbwByAEsAQQBjAHQAaQBvAG4AUAByAG8AYwBlAHMAcwBvAHIAOgBX"
    "AHIAaQB0AGUARABhAHQAYQA6ADAAMAAxAAAAAQAAAAYAVABhAGcAAAAFAAAAAAAAAAAH";

KAction changeScreenAction()
{
    Parameters parameters{{"IsLog", true}, {"Screen Num", 3}};
    KAction action;
    action.addServiceItem(systemProcessor, "ChangeScreen", "1", parameters, "000");
    return action;
}

KAction twoItemsAction()
{
    Parameters read{{"Tag", "hr1"}, {"Value", 2.5}};
    Parameters write{{"Tag", QVariant::fromValue<qulonglong>(7)}};
    KAction action;
    action.addServiceItem(ioProcessor, "WriteDataRead", "001", read, "001");
    action.addServiceItem(ioProcessor, "WriteData", "001", write, "000");
    return action;
}

} // namespace

TEST(KAction, TextFormIsBase64OfQt48Stream)
{
    EXPECT_EQ(changeScreenAction().exportStringData(), QString::fromLatin1(changeScreenText));
    EXPECT_EQ(twoItemsAction().exportStringData(), QString::fromLatin1(twoItemsText));
}

TEST(KAction, StoredTextReadsBack)
{
    EXPECT_EQ(KAction(QString::fromLatin1(changeScreenText)), changeScreenAction());

    const KAction read(QString::fromLatin1(twoItemsText));
    EXPECT_EQ(read, twoItemsAction());
    const QVariant tag = read.getServiceItem(ioProcessor, "WriteData", "001", "000").value("Tag");
    EXPECT_EQ(tag.userType(), QMetaType::ULongLong);
    // Everywhere but on the stream the items stand in ascending key order.
    const QList<QStringList> items = read.containServiceItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0), QStringList({ioProcessor, "WriteData", "001", "000"}));
    EXPECT_EQ(items.at(1), QStringList({ioProcessor, "WriteDataRead", "001", "001"}));
}

TEST(KAction, EmptyActionHasNullText)
{
    EXPECT_TRUE(KAction().exportStringData().isNull());
    EXPECT_TRUE(KAction(QString()).isNone());
    EXPECT_TRUE(KAction(QString("")).isNone());
    EXPECT_FALSE(changeScreenAction().isNone());
}

TEST(KAction, TextThatIsNoCompleteStreamGivesEmptyAction)
{
    const QString whole = QString::fromLatin1(twoItemsText);
    const QStringList texts = {
        whole.left(whole.size() - 8),   // stream cut short
        "!!!not base64 at all!!!",
        "AAAAAQ==",                     // a count and nothing after it
    };
    for (const QString &text : texts)
        EXPECT_TRUE(KAction(text).isNone()) << text.toStdString();

    KAction action = changeScreenAction();
    action.setttingContext(texts.first());
    EXPECT_TRUE(action.isNone());
}

TEST(KAction, SettingContextReplacesItems)
{
    KAction action = twoItemsAction();
    action.setttingContext(QString::fromLatin1(changeScreenText));
    EXPECT_EQ(action, changeScreenAction());
}

TEST(KAction, StreamCapableValuesRoundTrip)
{
    Parameters parameters{
        {"bool", false},
        {"int", -42},
        {"double", 0.1},
        {"text", QStringLiteral("Grüße")},
        {"null text", QString()},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"list", QVariantList{1, "two", 3.0}},
        {"map", QVariantMap{{"a", 1}, {"b", QStringList{"x", "y"}}}},
        {"color", QColor(10, 20, 30)},
    };
    KAction action;
    action.addServiceItem(systemProcessor, "Anything", "NONE", parameters, "000");

    const KAction read(action.exportStringData());
    ASSERT_EQ(read, action);
    const Parameters readParameters = read.getServiceItem(systemProcessor, "Anything", "NONE", "000");
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        EXPECT_EQ(readParameters.value(it.key()).userType(), it.value().userType()) << it.key().toStdString();
    EXPECT_TRUE(readParameters.value("null text").toString().isNull());
}

TEST(KAction, AddingTheSameKeyReplacesTheItem)
{
    Parameters first{{"a", 1}};
    Parameters second{{"b", 2}};
    KAction action;
    action.addServiceItem(ioProcessor, "WriteData", "001", first, "000");
    action.addServiceItem(ioProcessor, "WriteData", "001", second, "000");
    EXPECT_EQ(action.getSetting().size(), 1);
    EXPECT_EQ(action.getServiceItem(ioProcessor, "WriteData", "001", "000"), second);
}

TEST(KAction, KeysCarryTheOrderText)
{
    Parameters parameters{{"a", 1}};
    KAction action;
    action.addServiceItem(ioProcessor, "WriteData", "001", parameters, "000");
    EXPECT_EQ(action.getSetting().firstKey(), "000@KActionService:IOAccessorKActionProcessor:WriteData:001");
    EXPECT_TRUE(action.getServiceItem(ioProcessor, "WriteData", "001", "").isEmpty());
    EXPECT_FALSE(action.isContainServiceItem(ioProcessor, "WriteData", "001"));

    action.addServiceItem(ioProcessor, "WriteData", "001", parameters, "");
    EXPECT_TRUE(action.getSetting().contains("@KActionService:IOAccessorKActionProcessor:WriteData:001"));

    action.deleteServiceItem(ioProcessor, "WriteData", "001", "000");
    action.deleteServiceItem(ioProcessor, "NoSuch", "001", "000");
    EXPECT_EQ(action.getSetting().keys(), QStringList({"@KActionService:IOAccessorKActionProcessor:WriteData:001"}));
}

TEST(KAction, RunTimeKeyWithoutOrderIsFound)
{
    KACTION_PACKDATA items;
    items.insert("KActionService:SystemKActionProcessor:ChangeScreen:1", Parameters{{"Screen Num", 2}});
    const KAction action(items);
    EXPECT_TRUE(action.isContainServiceItem(systemProcessor, "ChangeScreen", "1"));
    EXPECT_EQ(action.containServiceItems(),
              QList<QStringList>({{systemProcessor, "ChangeScreen", "1", "KActionService"}}));
}

TEST(KAction, ContainServiceItemsSkipsMalformedKeys)
{
    KACTION_PACKDATA items;
    const Parameters none;
    items.insert("000@KActionService:P:A", none);          // three fields
    items.insert("000@KActionService:P:A:1:extra", none);  // five fields
    items.insert("000@Service:P:A:1", none);               // no tag
    items.insert("000@kactionservice:P:A:1", none);        // tag in the wrong case
    items.insert("9@xKActionServicex:P:A:1", none);        // tag anywhere in field 1
    const KAction action(items);
    EXPECT_EQ(action.containServiceItems(), QList<QStringList>({{"P", "A", "1", "9"}}));
}

TEST(KAction, DisplayStrings)
{
    EXPECT_EQ(KAction().getDisplayString(), "None");
    EXPECT_EQ(changeScreenAction().getDisplayString(), "ChangeScreen");
    EXPECT_EQ(twoItemsAction().getDisplayString(), "Action...");

    EXPECT_EQ(KAction().getDetailDisplayString(), "None");
    EXPECT_EQ(changeScreenAction().getDetailDisplayString(), "ChangeScreen(3)\n");
    EXPECT_EQ(twoItemsAction().getDetailDisplayString(), "WriteData(7)\nWriteDataRead(hr1,2.5)\n");

    Parameters logOnly{{"IsLog", true}, {"KactionDesc", "pressed"}};
    KAction action;
    action.addServiceItem(systemProcessor, "Beep", "NONE", logOnly, "000");
    EXPECT_EQ(action.getDetailDisplayString(), "Beep\n");
}

TEST(KAction, ShortKeysShowAnEmptyActionName)
{
    KACTION_PACKDATA items;
    items.insert("nocolons", Parameters{{"v", 1}});
    EXPECT_EQ(KAction(items).getDisplayString(), "");
    EXPECT_EQ(KAction(items).getDetailDisplayString(), "(1)\n");
}

TEST(KAction, CopiesAreIndependent)
{
    KAction original = changeScreenAction();
    KAction copy = original;
    Parameters parameters{{"x", 1}};
    copy.addServiceItem(systemProcessor, "Other", "1", parameters, "000");
    EXPECT_EQ(original, changeScreenAction());
    EXPECT_NE(copy, original);
}

TEST(KAction, IsAMetaTypeNamedKAction)
{
    EXPECT_NE(QMetaType::type("KAction"), int(QMetaType::UnknownType));
    const QVariant value = QVariant::fromValue(changeScreenAction());
    EXPECT_STREQ(value.typeName(), "KAction");
    EXPECT_EQ(value.value<KAction>(), changeScreenAction());
}
