/*
 * Pins down how the element classes of ui4.h read, write and own their content. The table rows go
 * through readAndWrite(), which parses a snippet, writes the object back at once and returns text
 * and error for comparison, so one row fixes parsing, output order and error text together. The
 * plain tests build objects through setters instead and use written() to see what would be saved.
 * They also fix the defaults, the effect of clearing, and who owns a child after it is set, taken
 * or replaced.
 */
#include "ui4.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Result of one round trip. The two fields do not exclude each other: after an error `written`
// still shows what had been read up to that point.
struct Outcome
{
    QString written;
    QString error;
};

// Reads one element of the class from `xml` and writes it back compactly
// under the name it was read by.
template <typename Dom>
Outcome readAndWrite(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // Steps over the start of the document so that read() begins with the reader on the element's
    // start tag, as the element classes expect. The atEnd() test ends the loop for input that has
    // no element or is malformed before the first one.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    // Taken before read() moves the reader on; after an error inside a child, name() need not be
    // this element's name any more.
    const QString tag = reader.name().toString();
    Dom dom;
    dom.read(reader);
    Outcome outcome;
    // Stays a null string when the read succeeds, which compares equal to the empty error text in
    // the table.
    if (reader.hasError())
        outcome.error = reader.errorString();
    // Without auto-formatting and without a document start, the output has no line breaks,
    // indentation or XML declaration, so the expected texts can be written on one line.
    QXmlStreamWriter writer(&outcome.written);
    // Runs after a failed read as well, which shows how much was kept. In the "unknown child" row
    // the error comes at depth, before width is reached, and the result is a bare size element.
    dom.write(writer, tag);
    return outcome;
}

template <typename Dom>
QString written(const Dom &dom, const QString &tagName = QString())
{
    // With no tag name given, the class falls back on a default name of its own, which need not be
    // the name it has inside a form.
    QString text;
    QXmlStreamWriter writer(&text);
    dom.write(writer, tagName);
    return text;
}

// One table row. The rows are initialised by position, so the order of the fields must match the
// order of the texts in each row.
struct RoundTrip
{
    const char *what;
    // A plain function pointer lets readAndWrite() for different element classes stand in one
    // array, since its signature does not depend on the class.
    Outcome (*run)(const QString &);
    const char *input;
    const char *written;
    // The reader's bare message, without line or column; empty when the read must succeed.
    const char *error;
};

// Child names match in any case, attribute names only exactly, and output follows the class's own
// order rather than the input's: verstretch, hsizetype, horstretch come back as hsizetype,
// horstretch, verstretch. Numbers that do not parse or fit become 0 without an error; 4294967296
// is 2 to the power 32, one more than 32 bits can hold. By contrast 18446744073709551615, the
// largest unsigned 64-bit value, must survive. Unknown names do raise an error and stop the read
// at once, which is why widget c is missing from the last row's output.
const RoundTrip roundTrips[] = {
    // Names, values and text in general.
    {"child names match in any case", readAndWrite<DomSize>, "<size><Width>3</Width></size>", "<size><width>3</width></size>", ""},
    {"a number that is no number is 0", readAndWrite<DomSize>, "<size><height>x</height></size>", "<size><height>0</height></size>", ""},
    {"unknown child", readAndWrite<DomSize>, "<size><depth>1</depth><width>2</width></size>", "<size/>", "Unexpected element depth"},
    {"attributes of a class without any are dropped", readAndWrite<DomPoint>, "<point z=\"1\"><x>1</x></point>", "<point><x>1</x></point>", ""},
    {"attribute in the wrong case", readAndWrite<DomString>, "<string Notr=\"true\" comment=\"c\">t</string>", "<string comment=\"c\"/>", "Unexpected attribute Notr"},
    {"white space only is no text", readAndWrite<DomString>, "<string> </string>", "<string/>", ""},
    {"text keeps its blanks", readAndWrite<DomString>, "<string> a  b </string>", "<string> a  b </string>", ""},
    {"text with entities", readAndWrite<DomString>, "<string>a &amp; &lt;b&gt;</string>", "<string>a &amp; &lt;b&gt;</string>", ""},
    {"blank after an entity", readAndWrite<DomString>, "<string>a &amp; </string>", "<string>a &amp; </string>", ""},
    {"text goes after the children", readAndWrite<DomSize>, "<size>note<width>1</width></size>", "<size><width>1</width>note</size>", ""},
    {"last single child wins", readAndWrite<DomSize>, "<size><width>1</width><width>2</width></size>", "<size><width>2</width></size>", ""},
    {"list entries are plain texts", readAndWrite<DomStringList>, "<stringlist><string>a</string><string notr=\"true\">b</string></stringlist>", "<stringlist><string>a</string><string>b</string></stringlist>", ""},
    {"doubles get 15 decimals", readAndWrite<DomRectF>, "<rectf><x>0.25</x></rectf>", "<rectf><x>0.250000000000000</x></rectf>", ""},
    {"an int child with a fraction is 0", readAndWrite<DomRect>, "<rect><width>12.5</width></rect>", "<rect><width>0</width></rect>", ""},
    {"an int attribute with a fraction is 0", readAndWrite<DomLayoutDefault>, "<layoutdefault spacing=\"12.5\"/>", "<layoutdefault spacing=\"0\"/>", ""},
    {"an int out of range is 0", readAndWrite<DomChar>, "<char><unicode>4294967296</unicode></char>", "<char><unicode>0</unicode></char>", ""},
    // Geometry, dates, text and resources.
    {"size policy in both forms", readAndWrite<DomSizePolicy>, "<sizepolicy hsizetype=\"Preferred\" vsizetype=\"Fixed\"><verstretch>0</verstretch><hsizetype>7</hsizetype><horstretch>1</horstretch></sizepolicy>", "<sizepolicy hsizetype=\"Preferred\" vsizetype=\"Fixed\"><hsizetype>7</hsizetype><horstretch>1</horstretch><verstretch>0</verstretch></sizepolicy>", ""},
    {"date-time writes time first", readAndWrite<DomDateTime>, "<datetime><day>2</day><year>2026</year><minute>5</minute></datetime>", "<datetime><minute>5</minute><year>2026</year><day>2</day></datetime>", ""},
    {"icon states in table order", readAndWrite<DomResourceIcon>, "<iconset><selectedon>b</selectedon><normaloff>a</normaloff></iconset>", "<iconset><normaloff>a</normaloff><selectedon>b</selectedon></iconset>", ""},
    {"icons have no theme", readAndWrite<DomResourceIcon>, "<iconset theme=\"edit\" resource=\"r\">x</iconset>", "<iconset resource=\"r\"/>", "Unexpected attribute theme"},
    {"a url keeps its string's attributes", readAndWrite<DomUrl>, "<url><string notr=\"true\">http://x/</string></url>", "<url><string notr=\"true\">http://x/</string></url>", ""},
    {"no child inside a locale", readAndWrite<DomLocale>, "<locale language=\"C\"><x/></locale>", "<locale language=\"C\"/>", "Unexpected element x"},
    // Colours, brushes, palettes and fonts.
    {"colour values are not checked", readAndWrite<DomColor>, "<color alpha=\"x\"><Red>300</Red></color>", "<color alpha=\"0\"><red>300</red></color>", ""},
    {"colour attribute in the wrong case", readAndWrite<DomColor>, "<color Alpha=\"1\"/>", "<color/>", "Unexpected attribute Alpha"},
    {"colour child unknown", readAndWrite<DomColor>, "<color><hue>1</hue></color>", "<color/>", "Unexpected element hue"},
    {"truth values are exactly true", readAndWrite<DomFont>, "<font><italic>True</italic><kerning>1</kerning><bold>true</bold></font>", "<font><italic>false</italic><bold>true</bold><kerning>false</kerning></font>", ""},
    {"font fields in table order", readAndWrite<DomFont>, "<font><bold>true</bold><weight>75</weight></font>", "<font><weight>75</weight><bold>true</bold></font>", ""},
    {"colour roles before plain colours", readAndWrite<DomColorGroup>, "<colorgroup><color><red>1</red></color><colorrole role=\"Base\"/><color><red>2</red></color></colorgroup>", "<colorgroup><colorrole role=\"Base\"/><color><red>1</red></color><color><red>2</red></color></colorgroup>", ""},
    {"the last brush child wins", readAndWrite<DomBrush>, "<brush brushstyle=\"LinearGradientPattern\"><color><red>1</red></color><gradient type=\"LinearGradient\"/></brush>", "<brush brushstyle=\"LinearGradientPattern\"><gradient type=\"LinearGradient\"/></brush>", ""},
    {"palette writes the groups it has", readAndWrite<DomPalette>, "<palette><disabled/></palette>", "<palette><disabled/></palette>", ""},
    {"stop positions get 15 decimals", readAndWrite<DomGradientStop>, "<gradientstop position=\"1\"/>", "<gradientstop position=\"1.000000000000000\"/>", ""},
    // The property element and the system's kinds.
    {"theme colour in any case", readAndWrite<DomProperty>, "<property name=\"c\"><ZqColor><index>1</index></ZqColor></property>", "<property name=\"c\"><zqcolor><index>1</index></zqcolor></property>", ""},
    {"mixed-case kind names", readAndWrite<DomProperty>, "<property name=\"c\"><cursorshape>Arrow</cursorshape></property>", "<property name=\"c\"><cursorShape>Arrow</cursorShape></property>", ""},
    {"address children in lower case", readAndWrite<DomProperty>, "<property name=\"a\"><addressinfo><priority>2</priority><connection>L</connection></addressinfo></property>", "<property name=\"a\"><addressinfo><Connection>L</Connection><Priority>2</Priority></addressinfo></property>", ""},
    {"a later value replaces an earlier one", readAndWrite<DomProperty>, "<property name=\"s\"><string>x</string><styles><inherit>#fff</inherit></styles></property>", "<property name=\"s\"><styles><inherit>#fff</inherit></styles></property>", ""},
    {"a property without value", readAndWrite<DomProperty>, "<property name=\"p\" stdset=\"0\">t</property>", "<property name=\"p\" stdset=\"0\">t</property>", ""},
    {"attributes on the system's elements are dropped", readAndWrite<DomProperty>, "<property name=\"s\"><styles x=\"1\"/></property>", "<property name=\"s\"><styles/></property>", ""},
    {"unknown attribute on a property", readAndWrite<DomProperty>, "<property name=\"p\" kind=\"1\"><number>1</number></property>", "<property name=\"p\"/>", "Unexpected attribute kind"},
    {"no alpha in a theme colour", readAndWrite<DomProperty>, "<property name=\"c\"><zqcolor><alpha>1</alpha></zqcolor></property>", "<property name=\"c\"><zqcolor/></property>", "Unexpected element alpha"},
    {"theme colour index no number", readAndWrite<DomKColor>, "<zqcolor><index>abc</index></zqcolor>", "<zqcolor><index>0</index></zqcolor>", ""},
    {"float gets 8 decimals", readAndWrite<DomProperty>, "<property><float>1.5</float></property>", "<property><float>1.50000000</float></property>", ""},
    {"double gets 15 decimals", readAndWrite<DomProperty>, "<property><double>1.5</double></property>", "<property><double>1.500000000000000</double></property>", ""},
    {"64-bit and unsigned numbers", readAndWrite<DomProperty>, "<property><ulonglong>18446744073709551615</ulonglong></property>", "<property><uLongLong>18446744073709551615</uLongLong></property>", ""},
    {"an action in a property", readAndWrite<DomProperty>, "<property name=\"ClickAction\"><kaction><data>AA==</data></kaction></property>", "<property name=\"ClickAction\"><kaction><data>AA==</data></kaction></property>", ""},
    // Declarations.
    {"two resources in order", readAndWrite<DomResources>, "<resources><include location=\"a.qrc\"/><include location=\"b.qrc\"/></resources>", "<resources><include location=\"a.qrc\"/><include location=\"b.qrc\"/></resources>", ""},
    {"no resource child in resources", readAndWrite<DomResources>, "<resources><resource location=\"a.qrc\"/></resources>", "<resources/>", "Unexpected element resource"},
    {"custom widget class in capitals", readAndWrite<DomCustomWidget>, "<customwidget x=\"1\"><Class>KLamp</Class><container>yes</container></customwidget>", "<customwidget><class>KLamp</class><container>0</container></customwidget>", ""},
    {"signals before slots", readAndWrite<DomSlots>, "<slots><slot>a()</slot><signal>s()</signal><slot>b()</slot></slots>", "<slots><signal>s()</signal><slot>a()</slot><slot>b()</slot></slots>", ""},
    {"include attribute in the wrong case", readAndWrite<DomInclude>, "<include Location=\"x\">h.h</include>", "<include/>", "Unexpected attribute Location"},
    {"an empty include list", readAndWrite<DomIncludes>, "<includes></includes>", "<includes/>", ""},
    {"a connection without hints", readAndWrite<DomConnection>, "<connection a=\"1\"><hints><hint><x>1</x></hint></hints><sender>s</sender></connection>", "<connection><sender>s</sender><hints><hint><x>1</x></hint></hints></connection>", ""},
    {"the second header wins", readAndWrite<DomCustomWidget>, "<customwidget><header>a.h</header><header location=\"global\">b.h</header></customwidget>", "<customwidget><header location=\"global\">b.h</header></customwidget>", ""},
    {"scripts are kept as text", readAndWrite<DomScript>, "<script language=\"Qt Script\">run()</script>", "<script language=\"Qt Script\">run()</script>", ""},
    // The skeleton.
    {"native true in capitals", readAndWrite<DomWidget>, "<widget native=\"TRUE\"/>", "<widget native=\"false\"/>", ""},
    {"cell attribute no number", readAndWrite<DomLayoutItem>, "<item row=\"x\"/>", "<item row=\"0\"/>", ""},
    {"the second root widget wins", readAndWrite<DomUI>, "<ui><widget name=\"a\"/><widget name=\"b\"/></ui>", "<ui><widget name=\"b\"/></ui>", ""},
    {"layouts of a widget all stay", readAndWrite<DomWidget>, "<widget><layout name=\"a\"/><layout name=\"b\"/></widget>", "<widget><layout name=\"a\"/><layout name=\"b\"/></widget>", ""},
    {"a layout item holds its last child", readAndWrite<DomLayoutItem>, "<item><widget name=\"w\"/><spacer name=\"s\"/></item>", "<item><spacer name=\"s\"/></item>", ""},
    {"both set-definition attributes", readAndWrite<DomUI>, "<ui stdSetDef=\"1\" stdsetdef=\"0\"/>", "<ui stdsetdef=\"0\" stdSetDef=\"1\"/>", ""},
    {"version in the wrong case", readAndWrite<DomUI>, "<UI Version=\"4.0\"/>", "<ui/>", "Unexpected attribute Version"},
    {"attributes on header rows are dropped", readAndWrite<DomWidget>, "<widget><row a=\"1\"/><column b=\"2\"/></widget>", "<widget><row/><column/></widget>", ""},
    {"an error inside a nested widget keeps what was read", readAndWrite<DomUI>, "<ui><widget name=\"a\"><widget name=\"b\"><bad/></widget><widget name=\"c\"/></widget></ui>", "<ui><widget name=\"a\"><widget name=\"b\"/></widget></ui>", "Unexpected element bad"},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of RoundTrip. Without
// it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const RoundTrip &c, std::ostream *out)
{
    *out << c.what;
}

// Holds no state; it ties the row type to the parameterised test below.
class ElementRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(ElementRoundTrip, ReadsAndWritesAsThePatternSays)
{
    const RoundTrip &c = GetParam();
    const Outcome outcome = c.run(QString::fromUtf8(c.input));
    // Converting to std::string makes this a comparison of contents with the C string, and
    // failures print as readable text. Both checks are non-fatal, so a row that differs in output
    // and error reports the two together.
    EXPECT_EQ(outcome.written.toStdString(), c.written) << c.what;
    EXPECT_EQ(outcome.error.toStdString(), c.error) << c.what;
}

// Makes a separate test of each row, named by its index from 0, so a row inserted in the middle
// renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Cases, ElementRoundTrip, testing::ValuesIn(roundTrips));

TEST(ElementPattern, WriterNamesTheElement)
{
    DomColor color;
    // The given name is lower-cased on writing, so a caller cannot bring capitals into the output
    // this way.
    EXPECT_EQ(written(color, QStringLiteral("Color")), QStringLiteral("<color/>"));
    EXPECT_EQ(written(color), QStringLiteral("<color/>"));
    // The default differs from the name used in a property, where the table above expects kaction.
    // In the same way a layout item is read as item but defaults to layoutitem, so whoever writes
    // these as children has to pass the name.
    EXPECT_EQ(written(DomKAction()), QStringLiteral("<clickedaction/>"));
    EXPECT_EQ(written(DomLayoutItem()), QStringLiteral("<layoutitem/>"));
    EXPECT_EQ(written(DomImageData()), QStringLiteral("<imagedata/>"));
    EXPECT_EQ(written(DomSizePolicyData()), QStringLiteral("<sizepolicydata/>"));
}

TEST(ElementPattern, SystemKindsStartWithTheirDefaultsAndClearBackToThem)
{
    DomAddressInfo address;
    // The length starts at 1, not 0, and can be read although it was never set. The empty element
    // expected below shows that such defaults are not written.
    EXPECT_EQ(address.elementLength(), 1);
    EXPECT_EQ(address.elementPriority(), 0);
    EXPECT_EQ(written(address), QStringLiteral("<addressinfo/>"));
    address.setElementLength(8);
    address.setElementAddress(QStringLiteral("4x1"));
    address.setText(QStringLiteral("t"));
    // Passing false resets the children but spares the element's own text: the length goes from 8
    // back to 1, the address vanishes from the output, and "t" remains.
    address.clear(false);
    EXPECT_EQ(address.elementLength(), 1);
    EXPECT_EQ(address.text(), QStringLiteral("t"));
    EXPECT_EQ(written(address), QStringLiteral("<addressinfo>t</addressinfo>"));

    DomCustomType type;
    type.setElementID(4);
    type.setElementText(QStringLiteral("Bar"));
    // The text checked below is a child element's value, not the element's own text, so it is
    // emptied along with the ID, which falls from 4 to 0.
    type.clear();
    EXPECT_EQ(type.elementID(), 0);
    EXPECT_EQ(type.elementText(), QString());

    DomBorderType border;
    EXPECT_EQ(written(border), QStringLiteral("<bordertype/>"));
    border.setElementBorderInfo(QStringLiteral("Sunken"));
    EXPECT_EQ(written(border), QStringLiteral("<bordertype><borderinfo>Sunken</borderinfo></bordertype>"));
    // Clearing removes the child from the output altogether instead of leaving an empty borderinfo
    // element behind.
    border.clear();
    EXPECT_EQ(written(border), QStringLiteral("<bordertype/>"));
}

TEST(ElementPattern, ThemeColourOwnsItsColour)
{
    DomKColor theme;
    theme.setElementKColor(new DomColor);
    theme.setElementKColor(new DomColor); // frees the first
    // The getter hands out the object the theme still owns, so a change made through it shows up
    // in the theme's output.
    theme.elementKColor()->setElementRed(9);
    EXPECT_EQ(written(theme), QStringLiteral("<zqcolor><color><red>9</red></color></zqcolor>"));
    // Ends the life of the colour as well; a pointer fetched from elementKColor() earlier must not
    // be used after this.
    theme.clear();
    EXPECT_EQ(theme.elementKColor(), nullptr);
    EXPECT_EQ(written(theme), QStringLiteral("<zqcolor/>"));
}

TEST(ElementPattern, ChoiceSettersReplaceTheValueAndKeepNameAndText)
{
    DomProperty property;
    // A new property holds no value, and its kind says so until the first value setter runs.
    EXPECT_EQ(property.kind(), DomProperty::Unknown);
    property.setAttributeName(QStringLiteral("style"));
    property.setText(QStringLiteral("t"));
    property.setElementStyle(new DomStyle);
    EXPECT_EQ(property.kind(), DomProperty::Style);
    // A property holds one value at a time. Setting the string moves the kind from Style to String
    // and drops the style, whose getter then returns null.
    property.setElementString(new DomString);
    EXPECT_EQ(property.kind(), DomProperty::String);
    EXPECT_EQ(property.elementStyle(), nullptr);
    property.setElementNumber(5);
    EXPECT_EQ(property.elementString(), nullptr);
    // Name and text were set before the three value changes and survive them all. The text is
    // written after the value, although it was set first.
    EXPECT_EQ(written(property), QStringLiteral("<property name=\"style\"><number>5</number>t</property>"));
    // The numeric values are fixed here, so adding or moving an enumerator ahead of these makes
    // the checks fail.
    EXPECT_EQ(int(DomProperty::KColor), 39);
    EXPECT_EQ(int(DomProperty::CustomType), 34);
    EXPECT_EQ(int(DomProperty::Brush), 33);

    // A taken value belongs to the caller; the kind stays and nothing is written for it.
    DomBrush brush;
    brush.setAttributeBrushStyle(QStringLiteral("LinearGradientPattern"));
    brush.setElementGradient(new DomGradient);
    // The unique_ptr takes over the gradient, since the brush no longer frees it.
    std::unique_ptr<DomGradient> gradient(brush.takeElementGradient());
    EXPECT_TRUE(gradient);
    // The kind alone does not prove that a value is there: after a take it still says Gradient
    // while the pointer is gone. The writer copes by leaving the child out and keeping the
    // attribute.
    EXPECT_EQ(brush.kind(), DomBrush::Gradient);
    EXPECT_EQ(written(brush), QStringLiteral("<brush brushstyle=\"LinearGradientPattern\"/>"));
}

TEST(ElementPattern, TakingAndSettingChildrenPassesOwnership)
{
    DomUI ui;
    // Taking a child that was never set gives null and does not mark it as present.
    EXPECT_EQ(ui.takeElementWidget(), nullptr);
    EXPECT_FALSE(ui.hasElementWidget());
    EXPECT_EQ(written(ui), QStringLiteral("<ui/>"));

    ui.setElementWidget(new DomWidget);
    // Taking both hands over the widget and clears its presence, so the root can no longer write
    // or free it.
    std::unique_ptr<DomWidget> widget(ui.takeElementWidget());
    EXPECT_TRUE(widget);
    EXPECT_FALSE(ui.hasElementWidget());

    // A new list does not free the members of the old one: the caller does.
    auto *first = new DomProperty;
    widget->setElementProperty({first});
    // For a moment both this pointer and the widget's list refer to the same property; replacing
    // the list on the next line leaves `kept` as the one owner.
    std::unique_ptr<DomProperty> kept(first);
    widget->setElementProperty({new DomProperty});
    // Writes to the old property after the list was replaced, which is valid because the setter
    // left it alive.
    kept->setElementNumber(1);
    // The new list replaces the old one instead of being appended to it; appending would give 2.
    EXPECT_EQ(widget->elementProperty().size(), 1);

    // Clearing a single text child keeps its value but drops it from the output.
    ui.setElementAuthor(QStringLiteral("me"));
    // Presence and value are stored apart. Code that reads elementAuthor() has to ask
    // hasElementAuthor() first, or it may pick up a value that will not be saved.
    ui.clearElementAuthor();
    EXPECT_FALSE(ui.hasElementAuthor());
    EXPECT_EQ(ui.elementAuthor(), QStringLiteral("me"));
    EXPECT_EQ(written(ui), QStringLiteral("<ui/>"));

    // Clearing an attribute keeps its value too; a full clear empties the text.
    ui.setAttributeVersion(QStringLiteral("4.0"));
    ui.setText(QStringLiteral("x"));
    // Called without an argument, clear() drops the text too, unlike the clear(false) used on the
    // address above.
    ui.clear();
    EXPECT_FALSE(ui.hasAttributeVersion());
    EXPECT_EQ(ui.text(), QString());
}

} // namespace
