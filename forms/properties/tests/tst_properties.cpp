/*
 * Checks the conversion between property elements and typed values by running both directions on
 * small samples. XML literals become elements through readElement() and go into
 * domPropertyToVariant(); values go into variantToDomProperty(), and elementText() turns the
 * result back into text for comparison. The fixture registers comparators once, before the first
 * test, because whole variants of the system's types are compared. Small builder functions supply
 * sample values that several tests share. Tests that expect a warning create a MessageCapture
 * before the conversion and look at the captured lines afterwards.
 */
#include "properties.h"

#include "addressinfo.h"
#include "bordertype.h"
#include "customtype.h"
#include "kaction.h"
#include "kcolor.h"
#include "messagecapture.h"
#include "style.h"
#include "ui4.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QIcon>
#include <QPixmap>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Malformed XML is reported as a failure of the calling test, but the element is still returned,
// so callers get a non-null pointer in either case and can dereference it at once.
std::unique_ptr<DomProperty> readElement(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // Steps onto the root tag first, so that the reader stands on the property element and its
    // attributes when read() takes over.
    reader.readNextStartElement();
    auto property = std::make_unique<DomProperty>();
    property->read(reader);
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString()) << " in " << qPrintable(xml);
    return property;
}

// The writer gets no startDocument call and no auto-formatting, so the text has neither an XML
// declaration nor added line breaks and can be compared with a one-line literal character by
// character.
QString elementText(const DomProperty &property)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    property.write(writer);
    return xml;
}

// Lets QVariant's == compare two values of T by content; without a registered comparator, separate
// but equal copies of a custom type would not count as equal. T needs an operator==.
template <typename T>
void registerComparator()
{
    // Qt refuses a second registration for a type with a warning, which could otherwise happen
    // when the suite is repeated in one process.
    if (!QMetaType::hasRegisteredComparators<T>())
        QMetaType::registerEqualsComparator<T>();
}

// Holds no data of its own: the registrations it makes are global to the process, so the tests
// stay independent of each other's order.
class PropertiesTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The six types are those whose variants the
    // round-trip table compares whole; a new system type added to that table needs a line here
    // too.
    static void SetUpTestSuite()
    {
        registerComparator<CustomType>();
        registerComparator<BorderType>();
        registerComparator<Style>();
        registerComparator<AddressInfo>();
        registerComparator<KAction>();
        registerComparator<KColor>();
    }
};

// The background colour and the inherit text are left at their defaults, which the round-trip
// table expects as white and as an empty inherit element. The translucent text colour, alpha 128,
// must be written with an alpha attribute, the opaque border colour without one.
Style gradientStyle()
{
    Style style;
    style.setBorderColor(QColor(1, 2, 3));
    style.setTextColor(QColor(4, 5, 6, 128));
    // The written XML has no element for this flag. It has to come back from the gradient text:
    // SystemKindsReadTheirFixedResults shows an empty gradientcolor reading as no gradient.
    style.setIsGradient(true);
    style.setGradient(QStringLiteral("#ff0000,,#0000ff"));
    return style;
}

// Connection and component type stay unset, so the LocalInternalMemory and At in the expected XML
// are the defaults of AddressInfo. Length 4 differs from the 1 that an element without a length
// reads as, so a lost length would show.
AddressInfo writeonlyAddress()
{
    AddressInfo address;
    address.setAddress(QStringLiteral("LW100"));
    address.setLength(4);
    address.setRWFlag(AddressInfo::Writeonly);
    address.setPriority(2);
    return address;
}

// The parameter is an int inside a QVariant, so a round trip has to keep a typed value and not
// just text. ActionWithForeignTypesIsDropped builds its stream key from the same strings: 0,
// Screen, Open and 3.
KAction screenAction()
{
    KAction action;
    QMap<QString, QVariant> parameters{{QStringLiteral("screen"), 3}};
    action.addServiceItem(QStringLiteral("Screen"), QStringLiteral("Open"), QStringLiteral("3"), parameters,
                          QStringLiteral("0"));
    return action;
}

// A registered type that can travel in a data stream, as a library's own
// type might.
struct StreamableProbe
{
    int value = 0;
};
// Both stream operators are required, since qRegisterMetaTypeStreamOperators() refers to the
// saving and the loading one.
QDataStream &operator<<(QDataStream &out, const StreamableProbe &probe) { return out << probe.value; }
QDataStream &operator>>(QDataStream &in, StreamableProbe &probe) { return in >> probe.value; }

// The number 9 stands for no named border, so the writer has no name to give and leaves borderinfo
// empty. Read back, an empty borderinfo becomes Outlined_1, which means such a value does not
// survive a round trip.
BorderType outOfRangeBorder()
{
    BorderType border;
    border.setBorderInfo(static_cast<BorderType::BorderInfo>(9));
    return border;
}

// Wraps the value under its own metatype id. The conversions tell the system's types apart by that
// id, and these classes have no ready QVariant constructor as int or QString do.
template <typename T>
QVariant systemValue(const T &value)
{
    return QVariant::fromValue(value);
}

} // namespace

// Has to stand outside the unnamed namespace, because it specialises a global Qt template, and
// before the first use of systemValue() with this type, where the specialisation is needed.
Q_DECLARE_METATYPE(StreamableProbe)

// Each case is read from its element and written back to the same element.
TEST_F(PropertiesTest, ElementsAndValuesConvertBothWays)
{
    CustomType custom;
    custom.setId(7);
    custom.setText(QStringLiteral("Valve"));
    BorderType border;
    border.setBorderInfo(BorderType::Round);
    KColor themeColor;
    // Sets the colour by index. The expected XML takes red, green and blue from getColor(), so the
    // test does not depend on which colour the theme gives index 5.
    themeColor.setColor(5);
    themeColor.setSpec(KColor::IndexType);
    // Taken from an equal action instead of a literal, so the case checks that the converter
    // passes the encoded text through unchanged, whatever that text is.
    const QString actionText = screenAction().exportStringData();

    // A null meta marks kinds that need no class. The last three rows need one: frameShape holds
    // the plain int 1, which becomes the enum name Box only because QFrame declares the property
    // as an enumeration; without the class it would be an ordinary number. Likewise the shortcut's
    // string reads back as a key sequence because of the property's type in QPushButton. The
    // longLong value lies below the 32-bit minimum of -2147483648, so narrowing would change it.
    const struct {
        const QMetaObject *meta;
        QString name;
        QVariant value;
        QString xml;
    } cases[] = {
        {nullptr, "flat", true, "<property name=\"flat\"><bool>true</bool></property>"},
        {nullptr, "checked", false, "<property name=\"checked\"><bool>false</bool></property>"},
        {nullptr, "c", QColor(10, 20, 30),
         "<property name=\"c\"><color><red>10</red><green>20</green><blue>30</blue></color></property>"},
        {nullptr, "c", QColor(10, 20, 30, 128),
         "<property name=\"c\"><color alpha=\"128\"><red>10</red><green>20</green><blue>30</blue></color></property>"},
        {nullptr, "n", 42, "<property name=\"n\"><number>42</number></property>"},
        {nullptr, "u", 42u, "<property name=\"u\"><UInt>42</UInt></property>"},
        {nullptr, "l", Q_INT64_C(-5000000000), "<property name=\"l\"><longLong>-5000000000</longLong></property>"},
        {nullptr, "text", QStringLiteral("Start"), "<property name=\"text\"><string>Start</string></property>"},
        {nullptr, "objectName", QStringLiteral("pump"),
         "<property name=\"objectName\"><string notr=\"true\">pump</string></property>"},
        {nullptr, "b", QByteArray("raw"), "<property name=\"b\"><cstring>raw</cstring></property>"},
        {nullptr, "items", QStringList{"a", "b"},
         "<property name=\"items\"><stringlist><string>a</string><string>b</string></stringlist></property>"},
        {nullptr, "geometry", QRect(1, 2, 30, 40),
         "<property name=\"geometry\"><rect><x>1</x><y>2</y><width>30</width><height>40</height></rect></property>"},
        {nullptr, "s", QSize(3, 4), "<property name=\"s\"><size><width>3</width><height>4</height></size></property>"},
        {nullptr, "d", QDate(2026, 12, 17),
         "<property name=\"d\"><date><year>2026</year><month>12</month><day>17</day></date></property>"},
        {nullptr, "ch", QChar(0x41), "<property name=\"ch\"><char><unicode>65</unicode></char></property>"},
        {nullptr, "url", QUrl(QStringLiteral("http://panel/a")),
         "<property name=\"url\"><url><string>http://panel/a</string></url></property>"},
        {nullptr, "CustomType", systemValue(custom),
         "<property name=\"CustomType\"><customtype><id>7</id><text>Valve</text></customtype></property>"},
        {nullptr, "borderType", systemValue(border),
         "<property name=\"borderType\"><bordertype><borderinfo>Round</borderinfo></bordertype></property>"},
        {nullptr, "styles", systemValue(gradientStyle()),
         "<property name=\"styles\"><styles>"
         "<bordercolor><red>1</red><green>2</green><blue>3</blue></bordercolor>"
         "<textcolor alpha=\"128\"><red>4</red><green>5</green><blue>6</blue></textcolor>"
         "<backgroundcolor><red>255</red><green>255</green><blue>255</blue></backgroundcolor>"
         "<gradientcolor>#ff0000,,#0000ff</gradientcolor><inherit></inherit></styles></property>"},
        {nullptr, "ctrlEnable", systemValue(writeonlyAddress()),
         "<property name=\"ctrlEnable\"><addressinfo><Connection>LocalInternalMemory</Connection>"
         "<Address>LW100</Address><RWFlag>Writeonly</RWFlag><ComponentType>At</ComponentType>"
         "<Length>4</Length><Priority>2</Priority></addressinfo></property>"},
        {nullptr, "OnAction", systemValue(screenAction()),
         "<property name=\"OnAction\"><kaction><data>" + actionText + "</data></kaction></property>"},
        {nullptr, "zqcolor", systemValue(themeColor),
         "<property name=\"zqcolor\"><zqcolor><color><red>" + QString::number(themeColor.getColor().red())
             + "</red><green>" + QString::number(themeColor.getColor().green()) + "</green><blue>"
             + QString::number(themeColor.getColor().blue())
             + "</blue></color><index>5</index><scale>0</scale><spec>IndexType</spec></zqcolor></property>"},
        {&QFrame::staticMetaObject, "frameShape", int(QFrame::Box),
         "<property name=\"frameShape\"><enum>Box</enum></property>"},
        {&QWidget::staticMetaObject, "styleSheet", QStringLiteral("color: red"),
         "<property name=\"styleSheet\"><string notr=\"true\">color: red</string></property>"},
        {&QPushButton::staticMetaObject, "shortcut", QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+S"))),
         "<property name=\"shortcut\"><string>Ctrl+S</string></property>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.xml));
        const auto element = readElement(c.xml);
        const QVariant read = domPropertyToVariant(c.meta, element.get());
        // The type is checked on its own because QVariant's == converts between built-in types: an
        // int 42 and an unsigned 42 compare equal, so reading UInt as number would otherwise go
        // unnoticed.
        EXPECT_EQ(read.userType(), c.value.userType()) << read.typeName();
        EXPECT_TRUE(read == c.value) << qPrintable(read.toString());

        // The caller owns the new element, hence the unique_ptr. The assertion that follows ends
        // the whole test on null, rows after this one included, since the next step dereferences
        // it.
        const std::unique_ptr<DomProperty> written(variantToDomProperty(c.meta, c.name, c.value));
        ASSERT_TRUE(written);
        EXPECT_EQ(elementText(*written).toStdString(), c.xml.toStdString());
    }
}

// Readings that do not come back the same way.
TEST_F(PropertiesTest, SystemKindsReadTheirFixedResults)
{
    // Uses the overload without a class. The temporary element lives until the conversion has
    // returned, so the value must not refer back to it.
    auto read = [](const QString &xml) { return domPropertyToVariant(readElement(xml).get()); };

    // A missing, an empty and a wrongly cased name all give Outlined_1. Names are matched by exact
    // case: Round is known from the round-trip table, round is not.
    const struct { QString text; BorderType::BorderInfo info; } borders[] = {
        {"<property name=\"b\"><bordertype/></property>", BorderType::Outlined_1},
        {"<property name=\"b\"><bordertype><borderinfo></borderinfo></bordertype></property>", BorderType::Outlined_1},
        {"<property name=\"b\"><bordertype><borderinfo>round</borderinfo></bordertype></property>", BorderType::Outlined_1},
        {"<property name=\"b\"><bordertype><borderinfo>NoBorder</borderinfo></bordertype></property>", BorderType::NoBorder},
    };
    for (const auto &c : borders)
        EXPECT_EQ(read(c.text).value<BorderType>().getBorderInfo(), c.info) << qPrintable(c.text);

    // The connection, access and component texts differ from the spellings the writer produces, so
    // they show the fallbacks: lower-case writeonly gives ReadWrite, not Writeonly. The address
    // text is kept as it stands, and the absent length and type become 1 and constant.
    const AddressInfo address = read(
        "<property name=\"a\"><addressinfo><Connection>1 - Connection 1</Connection><Address>LB7</Address>"
        "<RWFlag>writeonly</RWFlag><ComponentType>@</ComponentType></addressinfo></property>").value<AddressInfo>();
    EXPECT_EQ(address.getConnection(), AddressInfo::LocalInternalMemory);
    EXPECT_EQ(address.getComponentType(), AddressInfo::At);
    EXPECT_EQ(address.getRWFlag(), AddressInfo::ReadWrite);
    EXPECT_EQ(address.getType(), AddressInfo::constant);
    EXPECT_EQ(address.getAddress(), QStringLiteral("LB7"));
    EXPECT_EQ(address.getLength(), 1);

    // A non-empty inherit text turns inheriting on, while the empty gradientcolor leaves the
    // gradient off. The colours have no elements here, and the text colour then reads as black.
    const Style inheriting = read(
        "<property name=\"styles\"><styles><gradientcolor></gradientcolor><inherit>#00ff00</inherit></styles></property>")
                                 .value<Style>();
    EXPECT_TRUE(inheriting.isInherit());
    EXPECT_FALSE(inheriting.isGradient());
    EXPECT_EQ(inheriting.getInherit(), QStringLiteral("#00ff00"));
    EXPECT_EQ(inheriting.getTextColor(), QColor(Qt::black));

    // Spec names are case-sensitive as well: indextype is not IndexType and gives NullType, even
    // though a colour and an index are present.
    const KColor spec = read("<property name=\"z\"><zqcolor><color><red>1</red><green>2</green><blue>3</blue></color>"
                             "<index>0</index><scale>0</scale><spec>indextype</spec></zqcolor></property>")
                            .value<KColor>();
    EXPECT_EQ(spec.getSpec(), KColor::NullType);
}

TEST_F(PropertiesTest, SystemValuesAreWrittenByPropertyName)
{
    // Property names are matched without regard to case, but as a whole: CLICKEDACTION is known,
    // OnAction2 is not and yields an element with a name and no content. Just the start of each
    // text is compared, enough to show which kind was chosen. An empty action still writes its
    // data element.
    const struct { QString name; QVariant value; QString expectedStart; } cases[] = {
        {"CLICKEDACTION", systemValue(screenAction()), "<property name=\"CLICKEDACTION\"><kaction>"},
        {"OnAction2", systemValue(screenAction()), "<property name=\"OnAction2\"/>"},
        {"ctrlenable", systemValue(writeonlyAddress()), "<property name=\"ctrlenable\"><addressinfo>"},
        // A value of another type under a known name writes that name's default.
        {"styles", systemValue(KColor(Qt::red)),
         "<property name=\"styles\"><styles><bordercolor><red>0</red><green>0</green><blue>0</blue></bordercolor>"},
        {"toggledaction", systemValue(KAction()), "<property name=\"toggledaction\"><kaction><data></data>"},
        {"bordertype", systemValue(outOfRangeBorder()), "<property name=\"bordertype\"><bordertype><borderinfo></borderinfo>"},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<DomProperty> written(variantToDomProperty(nullptr, c.name, c.value));
        ASSERT_TRUE(written) << qPrintable(c.name);
        EXPECT_TRUE(elementText(*written).startsWith(c.expectedStart)) << qPrintable(elementText(*written));
    }

    // An unknown name gives a non-null element without a kind. Reading it back ends in an invalid
    // value and a warning about type 0, so the loss is reported on reading.
    const std::unique_ptr<DomProperty> nameOnly(variantToDomProperty(nullptr, "OnAction2", systemValue(screenAction())));
    MessageCapture capture;
    EXPECT_FALSE(domPropertyToVariant(nameOnly.get()).isValid());
    EXPECT_TRUE(capture.contains(QStringLiteral("Designer: Reading properties of the type 0 is not supported yet.")));
}

TEST_F(PropertiesTest, ActionWithForeignTypesIsDropped)
{
    // An action stream whose parameter holds a value of a registered
    // non-Qt type: it must not come back from a form.
    KACTION_PACKDATA items;
    // Needed before the stream is written, as a QVariant of a custom type can be saved only
    // through registered operators. It also makes the type loadable by name, so the dropped action
    // cannot be explained by an unknown type.
    qRegisterMetaTypeStreamOperators<StreamableProbe>("StreamableProbe");
    items[QStringLiteral("0@KActionService:Screen:Open:3")][QStringLiteral("x")] = systemValue(StreamableProbe{7});
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Must come before the first write, because the version sets the layout of what follows,
    // including how QVariant types are encoded.
    out.setVersion(QDataStream::Qt_4_8);
    out << items;
    const QString foreign = QString::fromLatin1(bytes.toBase64());

    // Twenty characters read as base64 are five whole groups, or 15 bytes. The text therefore
    // still decodes, and it is the stream inside that ends too early, a different failure from the
    // third sample, which is not base64.
    const QString corrupt = screenAction().exportStringData().left(20);
    for (const QString &data : {foreign, corrupt, QStringLiteral("not base64 at all!")}) {
        const auto element = readElement("<property name=\"onaction\"><kaction><data>" + data + "</data></kaction></property>");
        const QVariant value = domPropertyToVariant(element.get());
        // A rejected action is still a KAction variant, just an empty one. This has to be asserted
        // first, since value() on a variant of another type would hand back a default action and
        // hide the difference.
        ASSERT_EQ(value.userType(), qMetaTypeId<KAction>());
        EXPECT_TRUE(value.value<KAction>().isNone()) << qPrintable(data);
    }
    // The counterpart to the loop: a reader that dropped every action would pass the cases above
    // but fail here.
    const auto good = readElement("<property name=\"onaction\"><kaction><data>" + screenAction().exportStringData()
                                  + "</data></kaction></property>");
    EXPECT_EQ(domPropertyToVariant(good.get()).value<KAction>(), screenAction());
}

TEST_F(PropertiesTest, ClassReadingOfEnumsAndSets)
{
    // An empty warning means that none may appear. Scopes before an enum name are accepted with a
    // dot or with colons. QFrame has no orientation property, yet the name is read for it as a
    // line's frame shape: Horizontal gives 4, QFrame::HLine, and Vertical 5, QFrame::VLine.
    // QLineEdit is no QFrame, so the same element fails there. The set AlignLeft|AlignTop is 1 |
    // 32, so 33. A bool is true for the exact text true, so True reads as false.
    const struct {
        const QMetaObject *meta;
        QString xml;
        QVariant expected;
        QString warning;
    } cases[] = {
        {&QFrame::staticMetaObject, "<property name=\"frameShadow\"><enum>Sunken</enum></property>", int(QFrame::Sunken), ""},
        {&QFrame::staticMetaObject, "<property name=\"frameShadow\"><enum>QFrame.Raised</enum></property>", int(QFrame::Raised), ""},
        {&QFrame::staticMetaObject, "<property name=\"orientation\"><enum>Qt::Horizontal</enum></property>", 4, ""},
        {&QFrame::staticMetaObject, "<property name=\"orientation\"><enum>Qt::Vertical</enum></property>", 5, ""},
        {&QLineEdit::staticMetaObject, "<property name=\"orientation\"><enum>Qt::Vertical</enum></property>", QVariant(),
         "Designer: The enumeration-type property orientation could not be read."},
        {&QLineEdit::staticMetaObject, "<property name=\"alignment\"><set>Qt::AlignLeft|Qt::AlignTop</set></property>",
         int(Qt::AlignLeft | Qt::AlignTop), ""},
        {&QFrame::staticMetaObject, "<property name=\"alignment\"><set>Qt::AlignLeft</set></property>", QVariant(),
         "Designer: The set-type property alignment could not be read."},
        {nullptr, "<property name=\"f\"><float>1.5</float></property>", QVariant(),
         "Designer: Reading properties of the type 20 is not supported yet."},
        {nullptr, "<property name=\"b\"><bool>True</bool></property>", false, ""},
        {nullptr, "<property name=\"c\"><cursorShape>NoSuchCursor</cursorShape></property>",
         QVariant::fromValue(QCursor(Qt::ArrowCursor)),
         "Designer: The enumeration-value 'NoSuchCursor' is invalid. The default value 'ArrowCursor' will be used instead."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.xml));
        // A fresh capture for each row keeps one row's warnings out of the next row's comparison.
        MessageCapture capture;
        const QVariant value = domPropertyToVariant(c.meta, readElement(c.xml).get());
        if (value.type() == QVariant::Cursor)
            EXPECT_EQ(value.value<QCursor>().shape(), c.expected.value<QCursor>().shape());
        else
            EXPECT_EQ(value, c.expected);
        // Compares the complete list, so an additional warning fails the row just as a missing one
        // does.
        EXPECT_EQ(capture.lines(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    }
}

TEST_F(PropertiesTest, FontsAndPalettesRoundTrip)
{
    QFont font;
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    font.setBold(true);
    font.setUnderline(true);
    const std::unique_ptr<DomProperty> fontElement(variantToDomProperty(nullptr, "font", font));
    ASSERT_TRUE(fontElement);
    // Italic was never set on the font, so it must have no element. Writing it as false would turn
    // an unset attribute into an explicit one and stop it from being inherited.
    EXPECT_FALSE(fontElement->elementFont()->hasElementItalic());
    const QFont readFont = domPropertyToVariant(fontElement.get()).value<QFont>();
    EXPECT_EQ(readFont.family(), font.family());
    EXPECT_EQ(readFont.pointSize(), 14);
    EXPECT_TRUE(readFont.bold());
    EXPECT_TRUE(readFont.underline());

    // One colour is set in the active group and one in the disabled group, under different roles,
    // so a mix-up of groups or roles would show. The class is passed both ways because palettes
    // are built by the overload that takes one.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Window, QColor(1, 2, 3));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(9, 8, 7));
    const std::unique_ptr<DomProperty> paletteElement(variantToDomProperty(&QWidget::staticMetaObject, "palette", palette));
    ASSERT_TRUE(paletteElement);
    const QPalette readPalette = domPropertyToVariant(&QWidget::staticMetaObject, paletteElement.get()).value<QPalette>();
    EXPECT_EQ(readPalette.color(QPalette::Active, QPalette::Window), QColor(1, 2, 3));
    EXPECT_EQ(readPalette.color(QPalette::Disabled, QPalette::WindowText), QColor(9, 8, 7));
}

TEST_F(PropertiesTest, GradientBrushesRoundTrip)
{
    // Centre, radius and focal point all have different numbers, so swapped coordinates would be
    // noticed. The values lie between 0 and 1 to suit the object bounding mode, and the last
    // stop's alpha of 7 checks that stops keep their transparency.
    QRadialGradient radial(QPointF(0.5, 0.4), 0.3, QPointF(0.45, 0.35));
    radial.setSpread(QGradient::ReflectSpread);
    radial.setCoordinateMode(QGradient::ObjectBoundingMode);
    radial.setColorAt(0.0, QColor(1, 2, 3));
    radial.setColorAt(1.0, QColor(4, 5, 6, 7));
    QConicalGradient conical(QPointF(1, 2), 90);
    conical.setColorAt(0.5, Qt::green);
    // The linear gradient sets no stops, in which case Qt uses black at 0 to white at 1; it must
    // still compare equal after the trip. The last brush covers a plain pattern with a colour.
    for (const QBrush &brush : {QBrush(radial), QBrush(conical), QBrush(QLinearGradient(0, 0, 1, 1)),
                                QBrush(Qt::red, Qt::Dense4Pattern)}) {
        const std::unique_ptr<DomProperty> element(variantToDomProperty(nullptr, "background", brush));
        ASSERT_TRUE(element);
        const QBrush read = domPropertyToVariant(nullptr, element.get()).value<QBrush>();
        EXPECT_EQ(read, brush) << qPrintable(elementText(*element));
    }
}

TEST_F(PropertiesTest, UnsupportedValuesWriteNothing)
{
    MessageCapture capture;
    // Pixmaps work in one direction: they can be read from a file name, but a QPixmap no longer
    // knows its file, so no element is made and the caller gets null.
    EXPECT_EQ(variantToDomProperty(nullptr, "picture", QPixmap(4, 4)), nullptr);
    EXPECT_TRUE(capture.contains(
        QStringLiteral("Designer: The property picture could not be written. The type QPixmap is not supported yet.")));
}

TEST_F(PropertiesTest, PixmapsAndIconsLoadFromTheWorkingDirectory)
{
    // The directory and its picture are deleted when this object goes out of scope, so it has to
    // outlive the loads below.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Width and height differ so that the size checks also catch swapped dimensions.
    QPixmap picture(8, 6);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("lamp.png"))));

    const auto pixmap = readElement("<property name=\"pixmap\"><pixmap>lamp.png</pixmap></property>");
    EXPECT_EQ(domPropertyToVariant(nullptr, pixmap.get(), folder.path()).value<QPixmap>().size(), QSize(8, 6));
    // With an empty working directory the bare file name does not lead to the temporary folder,
    // and the result is a null pixmap instead of an error.
    EXPECT_TRUE(domPropertyToVariant(nullptr, pixmap.get(), QString()).value<QPixmap>().isNull());

    const auto icon = readElement("<property name=\"icon\"><iconset><normaloff>lamp.png</normaloff></iconset></property>");
    const QIcon read = domPropertyToVariant(nullptr, icon.get(), folder.path()).value<QIcon>();
    EXPECT_EQ(read.availableSizes(), (QList<QSize>{QSize(8, 6)}));
}

TEST_F(PropertiesTest, PropertiesWithoutStandardSetterAreMarked)
{
    // For QTextEdit the cursor property gets stdset 0, which tells uic to generate a setProperty()
    // call in place of setCursor().
    const std::unique_ptr<DomProperty> cursor(
        variantToDomProperty(&QTextEdit::staticMetaObject, "cursor", QCursor(Qt::IBeamCursor)));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(elementText(*cursor).toStdString(),
              "<property name=\"cursor\" stdset=\"0\"><cursorShape>IBeamCursor</cursorShape></property>");
    // The same name and value for a plain QWidget leave the attribute out, so it is the class that
    // decides about the mark.
    const std::unique_ptr<DomProperty> plain(variantToDomProperty(&QWidget::staticMetaObject, "cursor", QCursor(Qt::IBeamCursor)));
    EXPECT_FALSE(plain->hasAttributeStdset());
}
