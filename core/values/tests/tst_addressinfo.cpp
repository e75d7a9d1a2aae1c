/*
 * Checks AddressInfo by its DOM form, its comparison, its key texts and its place in a QVariant,
 * and the helper that makes leaf elements. Values go out through exportedElement(), which passes
 * them through XML text, while readXml() feeds hand-written XML to the reader. Together they cover
 * both what the export produces and what the reader accepts beyond that. Several tests rest on the
 * defaults: priority 0, length 1, empty address, ReadWrite and constant.
 */
#include "addressinfo.h"

#include <QDomDocument>
#include <QVariant>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The DOM form of a value, through a text round trip as the alarm export does.
QDomElement exportedElement(const AddressInfo &info, QDomDocument &doc)
{
    // The writer ends with this function, so the result is taken from `doc`, which the caller owns
    // and must keep alive as long as it uses the element.
    QDomDocument writer;
    writer.appendChild(info.exportDomNode(writer));
    doc.setContent(writer.toString());
    return doc.documentElement();
}

QString leafText(const QDomElement &property, const QString &child)
{
    // Takes the first leaf whatever its tag, so a wrong leaf tag goes unnoticed here; the test of
    // the defaults checks those tags.
    return property.firstChildElement(child).firstChildElement().text();
}

AddressInfo readXml(const QString &xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    // getInstance() takes a non-const reference, which a temporary cannot bind to, hence the named
    // element.
    QDomElement element = doc.documentElement();
    return AddressInfo::getInstance(element);
}

} // namespace

TEST(AddressInfo, DefaultExportsDefaultsAndReadsBackEqual)
{
    QDomDocument doc;
    QDomElement property = exportedElement(AddressInfo(), doc);

    EXPECT_EQ(property.tagName(), "property");
    EXPECT_EQ(property.attribute("name"), "addressinfo");
    const QStringList childTags = {"priority", "length", "address", "rwflag", "type", "connection", "componenttype"};
    const QStringList leafTags = {"int", "int", "string", "RWFlag", "Type", "Connection", "ComponentType"};
    const QStringList texts = {"0", "1", "", "ReadWrite", "constant", "LocalInternalMemory", "At"};
    QDomElement child = property.firstChildElement();
    // The children must come in exactly this order. The ASSERT ends the test at a missing child,
    // and the check after the loop finds an eighth one.
    for (int i = 0; i < childTags.size(); ++i, child = child.nextSiblingElement()) {
        ASSERT_FALSE(child.isNull()) << i;
        EXPECT_EQ(child.tagName(), childTags.at(i));
        EXPECT_EQ(child.firstChildElement().tagName(), leafTags.at(i));
        EXPECT_EQ(child.firstChildElement().text(), texts.at(i));
    }
    EXPECT_TRUE(child.isNull());

    EXPECT_EQ(AddressInfo::getInstance(property), AddressInfo());
}

// Covers the five fields that can come back changed. Connection and component type keep their
// defaults, because the reader sets those two to fixed values whatever the text says.
TEST(AddressInfo, EveryFieldRoundTrips)
{
    AddressInfo info;
    info.setAddress("2-HR100");
    info.setLength(4);
    info.setPriority(3);
    info.setRWFlag(AddressInfo::Writeonly);
    info.setType(AddressInfo::InternalBit);

    QDomDocument doc;
    QDomElement property = exportedElement(info, doc);
    EXPECT_EQ(leafText(property, "rwflag"), "Writeonly");
    EXPECT_EQ(leafText(property, "type"), "InternalBit");
    EXPECT_EQ(AddressInfo::getInstance(property), info);
}

TEST(AddressInfo, ConnectionWithoutKeyExportsEmptyAndReadsAsZero)
{
    AddressInfo info;
    // The enumeration has int as its fixed underlying type, so 3 is a valid value although no key
    // names it. The export has no text for it and the reader gives 0, so this value does not
    // survive the trip.
    info.setConnection(static_cast<AddressInfo::Connection>(3));
    EXPECT_EQ(info.getConnection(), 3);

    QDomDocument doc;
    QDomElement property = exportedElement(info, doc);
    EXPECT_EQ(leafText(property, "connection"), "");
    const AddressInfo read = AddressInfo::getInstance(property);
    EXPECT_EQ(read.getConnection(), AddressInfo::LocalInternalMemory);
    EXPECT_NE(read, info);
}

TEST(AddressInfo, ReadingFallsBackOnUnknownTexts)
{
    struct Case {
        const char *xml;
        AddressInfo::RWFlag rwFlag;
        AddressInfo::Type type;
        int priority;
        int length;
    };
    // Key texts are case-sensitive: "readonly" falls back to ReadWrite. For the length, an absent
    // child keeps the default 1, while an empty one or the text "x" gives 0.
    const Case cases[] = {
        {"<p><rwflag><RWFlag>readonly</RWFlag></rwflag></p>", AddressInfo::ReadWrite, AddressInfo::constant, 0, 1},
        {"<p><rwflag><RWFlag>Readonly</RWFlag></rwflag></p>", AddressInfo::Readonly, AddressInfo::constant, 0, 1},
        {"<p><rwflag/></p>", AddressInfo::ReadWrite, AddressInfo::constant, 0, 1},
        {"<p><type><Type>PlcBit</Type></type></p>", AddressInfo::ReadWrite, AddressInfo::PlcBit, 0, 1},
        {"<p><type><Type>Word</Type></type></p>", AddressInfo::ReadWrite, AddressInfo::constant, 0, 1},
        {"<p><length><int>x</int></length></p>", AddressInfo::ReadWrite, AddressInfo::constant, 0, 0},
        {"<p><length/><priority><int>7</int></priority></p>", AddressInfo::ReadWrite, AddressInfo::constant, 7, 0},
        // A later child with the same tag wins; other tags are skipped.
        {"<p><priority><int>1</int></priority><other/><priority><int>2</int></priority></p>",
         AddressInfo::ReadWrite, AddressInfo::constant, 2, 1},
    };
    for (const Case &c : cases) {
        const AddressInfo info = readXml(c.xml);
        EXPECT_EQ(info.getRWFlag(), c.rwFlag) << c.xml;
        EXPECT_EQ(info.getType(), c.type) << c.xml;
        EXPECT_EQ(info.getPriority(), c.priority) << c.xml;
        EXPECT_EQ(info.getLength(), c.length) << c.xml;
    }
}

// The name attribute is "x" here, not "addressinfo", and the element is still read.
TEST(AddressInfo, AddressOnlyElementKeepsOtherDefaults)
{
    AddressInfo expected;
    expected.setAddress("D100");
    EXPECT_EQ(readXml("<property name=\"x\"><address><string>D100</string></address></property>"), expected);
}

TEST(AddressInfo, EqualityCoversEveryField)
{
    const AddressInfo base;
    // Each change moves one field off its default, so a field left out of the comparison fails its
    // own entry. A new field needs an entry here too.
    const std::function<void(AddressInfo &)> changes[] = {
        [](AddressInfo &i) { i.setPriority(1); },
        [](AddressInfo &i) { i.setLength(2); },
        [](AddressInfo &i) { i.setAddress("D1"); },
        [](AddressInfo &i) { i.setRWFlag(AddressInfo::Readonly); },
        [](AddressInfo &i) { i.setType(AddressInfo::PlcWord); },
        [](AddressInfo &i) { i.setConnection(static_cast<AddressInfo::Connection>(1)); },
        [](AddressInfo &i) { i.setComponentType(static_cast<AddressInfo::ComponentType>(1)); },
    };
    for (const auto &change : changes) {
        // A fresh value for each change keeps an earlier difference from hiding a field that is
        // not compared.
        AddressInfo other;
        change(other);
        EXPECT_NE(other, base);
        EXPECT_FALSE(other == base);
    }
}

TEST(AddressInfo, TravelsInVariantUnderItsName)
{
    AddressInfo info;
    info.setAddress("M5");
    const QVariant value = QVariant::fromValue(info);
    EXPECT_STREQ(value.typeName(), "AddressInfo");
    EXPECT_EQ(QMetaType::type("AddressInfo"), value.userType());
    EXPECT_EQ(value.value<AddressInfo>(), info);
}

TEST(CommonDomNode, MakesElementWithOneTextNodeInTheCallersDocument)
{
    QDomDocument doc;
    const QDomElement element = CommonDomNode::exportdomnode(doc, "string", "a<b");
    // Made by a document that ends with the call, the element would point
    // at freed memory as its owner.
    EXPECT_EQ(element.ownerDocument(), doc);
    EXPECT_EQ(element.tagName(), "string");
    // Asserted before the first child is used: "a<b" must stay one text node and not be split at
    // the markup character.
    ASSERT_EQ(element.childNodes().count(), 1);
    EXPECT_TRUE(element.firstChild().isText());
    EXPECT_EQ(element.text(), "a<b");
}

// The order of the keys matters as well as their presence, since toRWFlag() uses a key's position
// as its value.
TEST(AddressInfo, KeyTextsGiveFixedValues)
{
    EXPECT_EQ(AddressInfo::getEnumStringList(QStringLiteral("RWFlag")),
              (QStringList{"Readonly", "Writeonly", "ReadWrite"}));
    EXPECT_EQ(AddressInfo::getEnumStringList(QStringLiteral("Type")),
              (QStringList{"PlcWord", "PlcBit", "InternalWord", "InternalBit", "constant"}));
    EXPECT_TRUE(AddressInfo::getEnumStringList(QStringLiteral("Nothing")).isEmpty());

    const struct { const char *text; AddressInfo::RWFlag flag; } flags[] = {
        {"Readonly", AddressInfo::Readonly}, {"Writeonly", AddressInfo::Writeonly},
        {"ReadWrite", AddressInfo::ReadWrite}, {"writeonly", AddressInfo::ReadWrite}, {"", AddressInfo::ReadWrite},
    };
    for (const auto &c : flags)
        EXPECT_EQ(AddressInfo::toRWFlag(QLatin1String(c.text)), c.flag) << c.text;
    // Even a text that names another connection gives LocalInternalMemory, as the argument is not
    // looked at.
    for (const char *text : {"LocalInternalMemory", "Local Internal Memory", "1 - Connection 1"})
        EXPECT_EQ(AddressInfo::toConnection(QLatin1String(text)), AddressInfo::LocalInternalMemory) << text;
    for (const char *text : {"At", "@"})
        EXPECT_EQ(AddressInfo::toComponentType(QLatin1String(text)), AddressInfo::At) << text;
}
