/*
 * Exercises FormDocument's reading and writing, on form files from the test data folder and on
 * documents built in memory. Every test goes through readDocument, which yields either a tree or
 * an error text; the round-trip tests then push the tree through writeDocument and compare the
 * result with sameLines. Other tests pin the numbers of the property kinds, the wording and
 * position of errors, the nesting limit, and the outcome for cut, huge and malformed input. One
 * test runs Qt's uic on written output and needs that program at the path in FORMDOM_UIC.
 */
#include "formdocument.h"
#include "ui4.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
// cannot be used in a function that returns one. A file that does not open is reported here by
// name, and the caller carries on with empty bytes.
QByteArray fileContents(const QString &name)
{
    QFile file(QStringLiteral(FORMDOM_TEST_DATA "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

// The tests expect a null ui together with a text in error when reading fails. The result owns the
// tree, so pointers taken out of it are good only while it lives.
struct ReadResult
{
    std::unique_ptr<DomUI> ui;
    QString error;
};

ReadResult readDocument(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadResult result;
    result.ui = FormDocument::read(buffer, &result.error);
    return result;
}

QByteArray writeDocument(const DomUI &ui)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FormDocument::write(ui, buffer);
    return buffer.data();
}

// Names are compared exactly, case included, and the first of several equal names wins. Null means
// that the widget has no such property.
DomProperty *propertyNamed(const DomWidget &widget, const QString &name)
{
    for (DomProperty *property : widget.elementProperty()) {
        if (property->attributeName() == name)
            return property;
    }
    return nullptr;
}

// Compares line by line, so that a mismatch names its first line instead of
// printing both documents whole.
testing::AssertionResult sameLines(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> actualLines = actual.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    // Runs to the longer of the two lists, with a filler text for lines the shorter one lacks. A
    // lost final newline is therefore caught as well: "a\n" splits into "a" and "", while "a"
    // gives one line, so the second comparison is "<no line>" against "".
    for (int i = 0; i < qMax(actualLines.size(), expectedLines.size()); ++i) {
        const QByteArray got = actualLines.value(i, "<no line>");
        const QByteArray want = expectedLines.value(i, "<no line>");
        if (got != want)
            return testing::AssertionFailure() << "line " << i + 1 << ": written " << got.constData() << "\n expected " << want.constData();
    }
    return testing::AssertionSuccess();
}

class GoldenDocument : public testing::TestWithParam<const char *>
{
};

TEST_P(GoldenDocument, ReadsAndWritesBackByteForByte)
{
    // The file is both the input and the expected output, so it has to be in exactly the layout
    // that the writer produces, indentation and attribute order included.
    const QByteArray golden = fileContents(QString::fromLatin1(GetParam()));
    const ReadResult read = readDocument(golden);
    ASSERT_TRUE(read.ui) << qPrintable(read.error);
    EXPECT_TRUE(sameLines(writeDocument(*read.ui), golden));
}

// A further golden file needs only its name here, as long as it lies in the test data folder.
INSTANTIATE_TEST_SUITE_P(Forms, GoldenDocument, testing::Values("standard.ui", "everyclass.ui"));

TEST(FormDocument, TreeHoldsEveryPropertyKindUnderItsNumber)
{
    const ReadResult read = readDocument(fileContents(QStringLiteral("everyclass.ui")));
    ASSERT_TRUE(read.ui) << qPrintable(read.error);
    const DomWidget &screen = *read.ui->elementWidget();

    // The numbers are written out instead of using the enumerators, so that reordering or
    // inserting a kind fails this test. The last entry expects kind 0 for a property that is
    // present in the tree.
    const struct
    {
        const char *property;
        int kind;
    } cases[] = {
        {"enabled", 1}, {"frameColor", 2}, {"objectId", 3}, {"cursor", 4}, {"pointer", 5}, {"focusPolicy", 6},
        {"font", 7}, {"windowIcon", 8}, {"background", 9}, {"palette", 10}, {"origin", 11}, {"geometry", 12},
        {"alignment", 13}, {"locale", 14}, {"sizePolicy", 15}, {"minimumSize", 16}, {"toolTip", 17},
        {"items", 18}, {"setpoint", 19}, {"ratio", 20}, {"gain", 21}, {"serviceDate", 22}, {"shiftStart", 23},
        {"lastAlarm", 24}, {"anchor", 25}, {"area", 26}, {"extent", 27}, {"counter", 28}, {"separator", 29},
        {"manual", 30}, {"mask", 31}, {"total", 32}, {"fill", 33}, {"displayMode", 34}, {"border", 35},
        {"style", 36}, {"readAddress", 37}, {"ClickAction", 38}, {"themeColor", 39}, {"placeholder", 0},
    };
    for (const auto &c : cases) {
        const DomProperty *property = propertyNamed(screen, QString::fromLatin1(c.property));
        ASSERT_TRUE(property) << c.property;
        EXPECT_EQ(int(property->kind()), c.kind) << c.property;
    }

    const DomProperty *address = propertyNamed(screen, QStringLiteral("readAddress"));
    EXPECT_EQ(address->elementAddressInfo()->elementConnection(), QStringLiteral("Link1"));
    EXPECT_EQ(address->elementAddressInfo()->elementLength(), 2);
    // The values are picked at the edges of the number types: this one is 2^64 - 1, which no
    // signed 64-bit integer holds, and the counter is -(2^53 + 1), which a double would round.
    EXPECT_EQ(propertyNamed(screen, QStringLiteral("total"))->elementULongLong(), Q_UINT64_C(18446744073709551615));
    EXPECT_EQ(propertyNamed(screen, QStringLiteral("counter"))->elementLongLong(), Q_INT64_C(-9007199254740993));
    // The outer elementKColor is the system's colour element; the inner one is its plain red,
    // green and blue child.
    EXPECT_EQ(propertyNamed(screen, QStringLiteral("themeColor"))->elementKColor()->elementKColor()->elementBlue(), 56);
    // Two separate attributes that differ only in case: stdsetdef is 1 and stdSetDef is 0 in the
    // same document, so neither may be folded into the other.
    EXPECT_EQ(read.ui->attributeStdsetdef(), 1);
    EXPECT_TRUE(read.ui->hasAttributeStdSetDef());
    EXPECT_EQ(read.ui->attributeStdSetDef(), 0);
    // A script is only carried: reading keeps its text for writing back.
    ASSERT_EQ(screen.elementScript().size(), 1);
    EXPECT_EQ(screen.elementScript().first()->text(), QStringLiteral("print(\"kept, never run\")"));
}

TEST(FormDocument, ErrorTextsNameLineColumnAndCause)
{
    // Each message needs to be only a part of the error text, so most cases leave out the
    // position. The two full ones show how it is counted: the reader reports the place after the
    // offending tag, so the second line, 35 characters long, gives column 35, and "  <Gizmo/>"
    // gives column 10. Child element names are reported in lower case, attribute names as written.
    const struct
    {
        const char *document;
        const char *message;
    } cases[] = {
        {"", "Premature end of document."},
        {"<?xml version=\"1.0\"?>\n<!-- no root -->", "Premature end of document."},
        {"<?xml version=\"1.0\"?><form/>", "Unexpected element <form>"},
        {"<ui version=\"4.0\">\n <widget class=\"QWidget\" Name=\"w\"/>\n</ui>",
         "An error has occurred while reading the UI file at line 2, column 35: Unexpected attribute Name"},
        {"<ui>\n <widget>\n  <Gizmo/>\n </widget>\n</ui>",
         "An error has occurred while reading the UI file at line 3, column 10: Unexpected element gizmo"},
        {"<ui><widget><property name=\"x\"><styles><hue/></styles></property></widget></ui>", "Unexpected element hue"},
        {"<ui><widget><property name=\"x\" kind=\"1\"/></widget></ui>", "Unexpected attribute kind"},
        {"<ui><widget><property name=\"x\"><iconset theme=\"edit\"/></property></widget></ui>",
         "Unexpected attribute theme"},
        {"<ui><widget><property name=\"x\"><zqcolor><alpha>1</alpha></zqcolor></property></widget></ui>",
         "Unexpected element alpha"},
        {"<ui><resources><resource location=\"a.qrc\"/></resources></ui>", "Unexpected element resource"},
        {"<ui><includes><include Location=\"x\"/></includes></ui>", "Unexpected attribute Location"},
        {"<ui><widget><property name=\"x\"><string>a<b/></string></property></widget></ui>",
         "Unexpected element b"},
        {"<ui><author>a<b/></author></ui>", "Expected character data."},
    };
    for (const auto &c : cases) {
        const ReadResult read = readDocument(c.document);
        EXPECT_FALSE(read.ui) << c.document;
        EXPECT_TRUE(read.error.contains(QString::fromLatin1(c.message))) << c.document << "\n" << qPrintable(read.error);
    }
}

TEST(FormDocument, RootNameMatchesInAnyCaseAttributesOnlyExactly)
{
    EXPECT_TRUE(readDocument("<UI version=\"4.0\"/>").ui);
    const ReadResult read = readDocument("<UI Version=\"4.0\"/>");
    EXPECT_TRUE(read.error.endsWith(QStringLiteral("Unexpected attribute Version"))) << qPrintable(read.error);
}

// What the writer makes of the standard kinds must be a form that Qt's own
// compiler reads, with every widget in it.
TEST(FormDocument, QtUicCompilesTheWrittenStandardForm)
{
    const ReadResult read = readDocument(fileContents(QStringLiteral("standard.ui")));
    ASSERT_TRUE(read.ui) << qPrintable(read.error);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile written(folder.filePath(QStringLiteral("mainscreen.ui")));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    FormDocument::write(*read.ui, written);
    // Closing flushes what QFile still buffers; otherwise uic could read an incomplete form.
    written.close();

    QProcess uic;
    // With no output file named, uic prints the header to standard output, where the checks below
    // look for it.
    uic.start(QStringLiteral(FORMDOM_UIC), {written.fileName()});
    ASSERT_TRUE(uic.waitForFinished(30000));
    const QString header = QString::fromUtf8(uic.readAllStandardOutput());
    EXPECT_EQ(uic.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(uic.exitCode(), 0) << uic.readAllStandardError().constData();
    for (const char *expected : {"class Ui_MainScreen", "QLabel *title;", "QPushButton *startButton;",
                                 "QListWidget *alarmList;", "PumpGauge *pumpGauge;", "QAction *actionQuit;",
                                 "#include <pumpgauge.h>", "QObject::connect(startButton, SIGNAL(clicked()), alarmList, SLOT(clear()));",
                                 "resize(800, 480);", "Main & alarms"}) {
        EXPECT_TRUE(header.contains(QString::fromLatin1(expected))) << expected;
    }
}

// Damaged or hostile documents end in an error, never in a crash or a hang.
TEST(FormDocument, TruncatedDocumentsFailWithAnError)
{
    const QByteArray golden = fileContents(QStringLiteral("everyclass.ui"));
    // Starts with the empty document and cuts every 97 bytes. Stopping eight bytes short of the
    // end keeps the closing root tag incomplete in each case, because a document that lacks only
    // its final newline would still be whole.
    for (int length = 0; length < golden.size() - 8; length += 97) {
        const ReadResult read = readDocument(golden.left(length));
        EXPECT_FALSE(read.ui) << length;
        EXPECT_FALSE(read.error.isEmpty()) << length;
    }
}

TEST(FormDocument, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    const int depth = 200000;
    QByteArray document = "<ui>";
    for (int i = 0; i < depth; ++i)
        document += "<widget>";
    for (int i = 0; i < depth; ++i)
        document += "</widget>";
    document += "</ui>";
    const ReadResult read = readDocument(document);
    EXPECT_FALSE(read.ui);
    EXPECT_TRUE(read.error.contains(QStringLiteral("Elements nested more than 512 deep"))) << qPrintable(read.error);

    // Just inside the limit reads normally.
    QByteArray allowed = "<ui>";
    // With the root element, this makes 501 open elements at the deepest point, under the limit of
    // 512.
    for (int i = 0; i < 500; ++i)
        allowed += "<widget>";
    for (int i = 0; i < 500; ++i)
        allowed += "</widget>";
    allowed += "</ui>";
    EXPECT_TRUE(readDocument(allowed).ui) << qPrintable(readDocument(allowed).error);
}

TEST(FormDocument, HugeCountsReadAndWriteBackInFull)
{
    // All properties share one name, so this also shows that duplicates are kept, in document
    // order: the last one holds 99999.
    const int count = 100000;
    QByteArray document = "<ui><widget name=\"w\">";
    for (int i = 0; i < count; ++i)
        document += "<property name=\"p\"><number>" + QByteArray::number(i) + "</number></property>";
    document += "</widget></ui>";
    const ReadResult read = readDocument(document);
    ASSERT_TRUE(read.ui) << qPrintable(read.error);
    const QList<DomProperty *> properties = read.ui->elementWidget()->elementProperty();
    ASSERT_EQ(properties.size(), count);
    EXPECT_EQ(properties.last()->elementNumber(), count - 1);
    EXPECT_EQ(writeDocument(*read.ui).count("<property name=\"p\">"), count);
}

TEST(FormDocument, GarbageIsAnErrorNotACrash)
{
    // The first entry passes its length of 6 because it begins with a zero byte, at which a plain
    // C string would end. In the last one each entity repeats the one before ten times, from 10
    // characters in a to ten million in g, so a short document would expand to a very large text.
    for (const QByteArray &garbage : {QByteArray("\x00\xff\xfe<ui", 6), QByteArray("<ui><<>></ui>"),
                                      QByteArray("<ui>&undefined;</ui>"), QByteArray("<!DOCTYPE ui [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><ui><author>&g;</author></ui>")}) {
        const ReadResult read = readDocument(garbage);
        EXPECT_FALSE(read.ui) << garbage.toStdString();
        EXPECT_FALSE(read.error.isEmpty());
    }
}

} // namespace

// Qt 5 writes the alignment of a widget in a layout cell on its item.
TEST(FormDocument, LayoutItemKeepsItsAlignment)
{
    // Doubles as the expected output, so its one-space indentation and attribute order have to
    // match the writer's.
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<ui version=\"4.0\">\n"
                                " <widget class=\"QWidget\" name=\"Screen\">\n"
                                "  <layout class=\"QGridLayout\" name=\"grid\">\n"
                                "   <item row=\"0\" column=\"1\" alignment=\"Qt::AlignRight|Qt::AlignTop\">\n"
                                "    <widget class=\"QLabel\" name=\"label\"/>\n"
                                "   </item>\n"
                                "  </layout>\n"
                                " </widget>\n"
                                "</ui>\n";
    const ReadResult read = readDocument(document);
    ASSERT_TRUE(read.ui) << qPrintable(read.error);
    const DomLayoutItem *item = read.ui->elementWidget()->elementLayout().first()->elementItem().first();
    EXPECT_EQ(item->attributeAlignment(), QStringLiteral("Qt::AlignRight|Qt::AlignTop"));
    EXPECT_TRUE(sameLines(writeDocument(*read.ui), document));
}
