/*
 * Tests a widget library on three levels: turning saved XML into a DomUI, searching and extending
 * categories, and streaming categories through QDataStream and KDataStream. ListWidgetLibrary
 * serves as an in-memory library whose category list the tests fill directly. Most failing parses
 * go through parseError(), which hands back the message for comparison. The QDataStream tests set
 * the same stream version on both ends and write the expected record field by field, so a mistake
 * shared by writer and reader cannot cancel itself out.
 */
#include "kdatastream.h"
#include "kwidgetlibraryinterface.h"
#include "listwidgetlibrary.h"
#include "messagecapture.h"
#include "ui4.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Widget = WidgetLibraryInterface::Widget;
using Category = WidgetLibraryInterface::Category;

// Used for parsing, searching and streaming alike. The class attribute follows the tag name
// directly, which findWidget() needs for a match.
const QString ButtonXml = QStringLiteral("<widget class=\"KButton\" name=\"start\"/>");

// Runs a parse that must fail and returns its message as a std::string, which GoogleTest can
// compare and print. The widget is named "saved" here, hence that word in the expected messages.
std::string parseError(const QString &xml)
{
    ListWidgetLibrary library;
    QString error;
    EXPECT_EQ(library.xmlToUi(QStringLiteral("saved"), xml, false, &error), nullptr);
    return error.toStdString();
}

TEST(WidgetLibrary, ReadsAWidgetOrAUiRootInAnyCase)
{
    ListWidgetLibrary library;
    // The root tag may be a widget or a ui in any letter case; either way the result is a DomUI
    // with the widget below it.
    for (const QString &xml :
         {ButtonXml, QStringLiteral("<Widget class=\"KButton\"/>"),
          QStringLiteral("<ui version=\"4.0\"><widget class=\"KButton\"/></ui>"),
          QStringLiteral("<UI><widget class=\"KButton\"/></UI>")}) {
        QString error;
        const std::unique_ptr<DomUI> ui = library.xmlToUi(QStringLiteral("saved"), xml, false, &error);
        // ASSERT rather than EXPECT, because the lines after it dereference the result.
        ASSERT_NE(ui, nullptr) << qPrintable(xml) << ": " << qPrintable(error);
        ASSERT_NE(ui->elementWidget(), nullptr);
        EXPECT_EQ(ui->elementWidget()->attributeClass(), QStringLiteral("KButton"));
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(WidgetLibrary, AForeignRootIsAParseErrorAtTheElement)
{
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n  <form class=\"KButton\"/>");
    EXPECT_EQ(parseError(xml), "A parse error occurred at line 2, column 25 of the XML code specified "
                               "for the widget saved: Unexpected element <form>\n"
                                       + xml.toStdString());
}

TEST(WidgetLibrary, TwoRootElementsAreAParseError)
{
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means
    // "begins with". The column and the parser's own wording are left open.
    EXPECT_EQ(parseError(ButtonXml + ButtonXml).rfind("A parse error occurred at line 1", 0), 0u);
}

TEST(WidgetLibrary, XmlWithoutAWidgetIsRefused)
{
    // Both texts are well-formed and have an accepted root, so the message is a different one,
    // without a line or column.
    for (const QString &xml : {QStringLiteral("<ui version=\"4.0\"><class>Form</class></ui>"), QStringLiteral("<ui/>")}) {
        EXPECT_EQ(parseError(xml),
                  "The XML code specified for the widget saved does not contain any widget elements.\n"
                          + xml.toStdString());
    }
}

TEST(WidgetLibrary, DeeplyNestedWidgetsAreRefusedNotFollowed)
{
    QString xml;
    // Opens 5000 widgets and closes none. The check asks just for a message that begins as a parse
    // error, not for the depth at which reading stopped.
    for (int i = 0; i < 5000; ++i)
        xml += QStringLiteral("<widget class=\"QWidget\">");
    EXPECT_EQ(parseError(xml).rfind("A parse error occurred", 0), 0u);
}

TEST(WidgetLibrary, TheFakeTopLevelHoldsTheWidgetAsItsOnlyChild)
{
    ListWidgetLibrary library;
    // With true, the parsed widget is put below a plain QWidget, so the top element is that
    // QWidget and KButton is its child.
    const std::unique_ptr<DomUI> ui = library.xmlToUi(QStringLiteral("saved"), ButtonXml, true, nullptr);
    ASSERT_NE(ui, nullptr);
    // Borrowed from the DomUI, which owns its elements and has to stay alive while they are read.
    const DomWidget *top = ui->elementWidget();
    EXPECT_EQ(top->attributeClass(), QStringLiteral("QWidget"));
    ASSERT_EQ(top->elementWidget().size(), 1);
    EXPECT_EQ(top->elementWidget().first()->attributeClass(), QStringLiteral("KButton"));
    EXPECT_EQ(top->elementWidget().first()->attributeName(), QStringLiteral("start"));
}

TEST(WidgetLibrary, WithoutAnErrorTextTheFailureIsADesignerWarning)
{
    ListWidgetLibrary library;
    MessageCapture capture;
    // The error argument is left out, so the text that would have gone there is logged instead,
    // with "Designer: " in front.
    EXPECT_EQ(library.xmlToUi(QStringLiteral("saved"), QStringLiteral("<form/>"), false), nullptr);
    EXPECT_TRUE(capture.contains(QStringLiteral("Designer: A parse error occurred at line 1")));
}

// One search and its expected outcome. The loop turns both texts into strings with QLatin1String,
// so they have to stay within Latin-1.
struct FindCase
{
    const char *xml;
    const char *className;
    bool found;
};

TEST(WidgetLibrary, FindWidgetMatchesTheClassOfTheTopWidgetElement)
{
    // Between the tag name and the class attribute there may be spaces or a line break but no
    // other attribute. The quoted name must match in full: KButton does not find KButtonGroup, nor
    // KButt find KButton. Characters such as "." and "|" stand for themselves, so "KButton|KLamp"
    // finds neither class.
    const FindCase cases[] = {
        {"<widget class=\"KButton\" name=\"a\"/>", "KButton", true},
        {"<ui><widget  class = \"KButton\"/></ui>", "KButton", true},
        {"<widget\n class=\"KButton\">\n<widget class=\"KLamp\"/>\n</widget>", "KButton", true},
        {"<widget name=\"a\" class=\"KButton\"/>", "KButton", false},
        {"<widget class=\"KButtonGroup\"/>", "KButton", false},
        {"<widget class=\"KButton\"/>", "KButt", false},
        // The class name is matched as text.
        {"<widget class=\"KButtonX\"/>", "KButton.", false},
        {"<widget class=\"K.Button\"/>", "K.Button", true},
        {"<widget class=\"KButton\"/>", "KButton|KLamp", false},
        {"<widget class=\"KLamp\"/>", "KButton|KLamp", false},
        {"<layout class=\"QGridLayout\"/>", "QGridLayout", false},
    };
    for (const FindCase &c : cases) {
        ListWidgetLibrary library;
        library.categories.append(Category(QStringLiteral("Mine")));
        library.categories[0].widgets.append(Widget(QStringLiteral("saved"), QLatin1String(c.xml)));
        // Filled beforehand to show that a failed search leaves the caller's widget as it was.
        Widget found(QStringLiteral("untouched"), QString());
        EXPECT_EQ(WidgetLibraryInterface::findWidget(&library, QLatin1String(c.className), QString(), &found), c.found)
                << c.xml << " / " << c.className;
        EXPECT_EQ(found.name, c.found ? QStringLiteral("saved") : QStringLiteral("untouched")) << c.xml;
    }
}

TEST(WidgetLibrary, FindWidgetKeepsToTheNamedCategoryAndTakesTheFirstMatch)
{
    ListWidgetLibrary library;
    library.categories = {Category(QStringLiteral("A")), Category(QStringLiteral("B"))};
    // The entry without a widget element stands before the match, so the search has to pass over
    // it and go on.
    library.categories[0].widgets = {Widget(QStringLiteral("no xml"), QStringLiteral("<ui/>")),
                                     Widget(QStringLiteral("first"), ButtonXml, QStringLiteral("icon"), Widget::Custom)};
    library.categories[1].widgets = {Widget(QStringLiteral("second"), ButtonXml)};
    QPixmap preview(4, 4);
    preview.fill(Qt::red);
    library.categories[0].widgets[1].setPixmap(preview);

    Widget found;
    ASSERT_TRUE(WidgetLibraryInterface::findWidget(&library, QStringLiteral("KButton"), QString(), &found));
    EXPECT_EQ(found.name, QStringLiteral("first"));
    EXPECT_EQ(found.iconName, QStringLiteral("icon"));
    EXPECT_EQ(found.type, Widget::Custom);
    // QPixmap has no comparison operator, so a pixel inside the picture is compared instead.
    EXPECT_EQ(found.pixmap.toImage().pixelColor(1, 1), QColor(Qt::red));
    // Has to be checked before the next search, which could raise the counter again.
    EXPECT_EQ(library.countCalls, 1);
    // Naming category B skips the earlier match in A. The name is compared with its case, so "b"
    // below finds nothing.
    ASSERT_TRUE(WidgetLibraryInterface::findWidget(&library, QStringLiteral("KButton"), QStringLiteral("B"), &found));
    EXPECT_EQ(found.name, QStringLiteral("second"));
    EXPECT_FALSE(WidgetLibraryInterface::findWidget(&library, QStringLiteral("KButton"), QStringLiteral("b"), &found));
}

TEST(WidgetLibrary, FindOrInsertCategoryAppendsTheMissingOne)
{
    ListWidgetLibrary library;
    library.categories = {Category(QStringLiteral("A")), Category(QStringLiteral("B")), Category(QStringLiteral("C"))};
    // With this flag set on the last category, a new entry copied from its neighbour would fail
    // the firstFlag check below.
    library.categories[2].firstFlag = true;
    EXPECT_EQ(library.findOrInsertCategory(QStringLiteral("C")), 2);
    EXPECT_EQ(library.categories.size(), 3);
    // "c" differs from "C", so it is appended, and the index returned is the old size, 3.
    EXPECT_EQ(library.findOrInsertCategory(QStringLiteral("c")), 3);
    ASSERT_EQ(library.categories.size(), 4);
    // A reference into the list, valid as long as the list is not changed.
    const Category &added = library.categories.last();
    EXPECT_EQ(added.name, QStringLiteral("c"));
    EXPECT_EQ(added.type, Category::Default);
    EXPECT_FALSE(added.firstFlag);
    EXPECT_TRUE(added.secondFlag);
    EXPECT_TRUE(added.widgets.isEmpty());
}

// Checks that the mode is stored and returned, starting from LoadMerge. No loading takes place
// here.
TEST(WidgetLibrary, TheLoadModeIsKeptForTheOwner)
{
    ListWidgetLibrary library;
    EXPECT_EQ(library.loadMode(), WidgetLibraryInterface::LoadMerge);
    library.setLoadMode(WidgetLibraryInterface::LoadReplace);
    EXPECT_EQ(library.loadMode(), WidgetLibraryInterface::LoadReplace);
}

// Qt's own form of a widget record, field by field.
void writeQtWidget(QDataStream &stream, const QString &name, const QString &xml, const QString &icon,
                   const QPixmap &pixmap, qint32 type)
{
    // QDataStream picks the width from the argument's type, so the type has to be passed as a
    // qint32 to take up four bytes.
    stream << name << xml << icon << pixmap << type;
}

// The layout of strings and pixmaps depends on the stream version, so writers and readers both go
// through here. Returning the same stream lets the call begin a chain, and the version stays set
// for later writes.
QDataStream &qt48(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    return stream;
}

TEST(WidgetLibrary, QtStreamWritesTheFieldsInOrderWithTypeZeroOrOne)
{
    Category category(QStringLiteral("Mine"));
    category.type = Category::Scratchpad;
    category.firstFlag = true;
    category.secondFlag = false;
    // Type 5 is no named value and must come out as 0; Custom comes out as 1.
    category.widgets = {Widget(QStringLiteral("w"), ButtonXml, QStringLiteral("i"), Widget::Type(5)),
                        Widget(QStringLiteral("v"), QString(), QString(), Widget::Custom)};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    qt48(out) << category;

    QByteArray expected;
    QDataStream golden(&expected, QIODevice::WriteOnly);
    // The order is name, type, number of widgets, the widgets, then the two flags. Scratchpad is
    // written as 1, and the 2 counts the widgets that follow.
    qt48(golden) << QStringLiteral("Mine") << qint32(1) << qint32(2);
    writeQtWidget(golden, QStringLiteral("w"), ButtonXml, QStringLiteral("i"), QPixmap(), 0);
    writeQtWidget(golden, QStringLiteral("v"), QString(), QString(), QPixmap(), 1);
    golden << true << false;
    // Compared as hex so that a mismatch can be read in the test output.
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST(WidgetLibrary, QtStreamReadsBackAndIgnoresAnUnknownType)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    QPixmap preview(3, 2);
    preview.fill(Qt::blue);
    qt48(out) << QStringLiteral("Mine") << qint32(5) << qint32(2);
    writeQtWidget(out, QStringLiteral("w"), ButtonXml, QStringLiteral("i"), preview, 5);
    writeQtWidget(out, QStringLiteral("v"), QString(), QString(), QPixmap(), 1);
    out << true << false;

    Category category;
    // Reading must replace what the category held: two widgets are expected afterwards, not three.
    category.widgets.append(Widget(QStringLiteral("old"), QString()));
    QDataStream in(bytes);
    qt48(in) >> category;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(category.name, QStringLiteral("Mine"));
    // The stream said 5 for the category and for its first widget. Both keep the Default they
    // started with, and the fields after them are still read from the right place.
    EXPECT_EQ(category.type, Category::Default);
    ASSERT_EQ(category.widgets.size(), 2);
    EXPECT_EQ(category.widgets[0].domXml, ButtonXml);
    EXPECT_EQ(category.widgets[0].type, Widget::Default);
    EXPECT_EQ(category.widgets[0].pixmap.size(), QSize(3, 2));
    EXPECT_EQ(category.widgets[1].type, Widget::Custom);
    EXPECT_TRUE(category.firstFlag);
    EXPECT_FALSE(category.secondFlag);
}

TEST(WidgetLibrary, AStreamEndingInTheListKeepsTheWidgetsRead)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count promises a million widgets but one follows. Reading has to stop at the end of the
    // data, without adding a half-read or empty widget.
    qt48(out) << QStringLiteral("Cut") << qint32(0) << qint32(1000000);
    writeQtWidget(out, QStringLiteral("only"), ButtonXml, QString(), QPixmap(), 0);
    Category category;
    QDataStream in(bytes);
    qt48(in) >> category;
    ASSERT_EQ(category.widgets.size(), 1);
    EXPECT_EQ(category.widgets[0].name, QStringLiteral("only"));
}

TEST(WidgetLibrary, KDataStreamRoundTripsACategory)
{
    Category category(QStringLiteral("Mine"));
    category.type = Category::Scratchpad;
    category.firstFlag = true;
    QPixmap preview(5, 4);
    preview.fill(Qt::green);
    Widget widget(QStringLiteral("w"), ButtonXml, QStringLiteral("icon"), Widget::Custom);
    widget.setPixmap(preview);
    category.widgets = {widget, Widget(QStringLiteral("plain"), QString())};

    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << category;
    }
    // The writer's scope has ended by now, so it is gone before a second stream opens the same
    // bytes.
    KDataStream in(bytes);
    Category back;
    in >> back;
    EXPECT_EQ(back.name, category.name);
    EXPECT_EQ(back.type, Category::Scratchpad);
    EXPECT_TRUE(back.firstFlag);
    // Not set above: this is the default of a new category, carried through the stream.
    EXPECT_TRUE(back.secondFlag);
    ASSERT_EQ(back.widgets.size(), 2);
    EXPECT_EQ(back.widgets[0].iconName, QStringLiteral("icon"));
    EXPECT_EQ(back.widgets[0].type, Widget::Custom);
    EXPECT_EQ(back.widgets[0].pixmap.toImage().pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(back.widgets[1].name, QStringLiteral("plain"));
}

TEST(WidgetLibrary, KDataStreamTypeFiveIsWrittenAsZeroAndReadAsNoChange)
{
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << Widget(QStringLiteral("w"), QString(), QString(), Widget::Type(5));
        // A record written by hand, since writing a Widget of type 5 would store 0 and never put a
        // 5 into the stream.
        out << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("z") << QPixmap() << 5;
    }
    KDataStream in(bytes);
    // Starts as Custom, so that Default after reading proves that a 0 was stored and applied.
    Widget zero(QStringLiteral("a"), QString(), QString(), Widget::Custom);
    in >> zero;
    EXPECT_EQ(zero.type, Widget::Default);
    Widget fresh;
    in >> fresh;
    EXPECT_EQ(fresh.name, QStringLiteral("x"));
    // A new widget is already Default and the 5 leaves it so. The name "x" checked above shows
    // that the record was in fact read.
    EXPECT_EQ(fresh.type, Widget::Default);
}

} // namespace
