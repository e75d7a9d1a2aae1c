// The lines the host prints for watched values: the bytes its output stream
// would write, in order with the stream's own text, out once the event loop
// waits.
#include "printedvalues.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QTextStream>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QRegularExpression stampAtLineStart(QStringLiteral("(^|\n)\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));

// The lines with their time stamps taken out.
QByteArray withoutStamps(const QByteArray &lines, const char *codec = "UTF-8")
{
    QTextCodec *textCodec = QTextCodec::codecForName(codec);
    QString text = textCodec->toUnicode(lines);
    text.replace(stampAtLineStart, QStringLiteral("\\1"));
    QTextCodec::ConverterState noByteOrderMark(QTextCodec::IgnoreHeader);
    return textCodec->fromUnicode(text.constData(), text.size(), &noByteOrderMark);
}

// Runs the event loop until it has waited once.
void letTheEventLoopWait()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray contents(QTemporaryFile &file)
{
    QFile reader(file.fileName());
    return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray("(unreadable)");
}

// The time of day each line starts with.
QList<QTime> stampsOf(const QByteArray &lines)
{
    QList<QTime> times;
    for (const QByteArray &line : lines.split('\n')) {
        if (!line.isEmpty())
            times.append(QTime::fromString(QString::fromLatin1(line.left(12)), QStringLiteral("hh:mm:ss.zzz")));
    }
    return times;
}

// Keeps the thread busy, as a long delivery does, for `ms`.
void keepBusyFor(int ms)
{
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < ms) {
    }
}

} // namespace

// In each codec a line is what the stream would write for the same text:
// ASCII byte for byte where the codec keeps it, the rest through the codec.
TEST(PrintedValues, LinesAreTheBytesTheStreamWouldWrite)
{
    const struct {
        const char *codec;
        QString name;
        QString value;
    } cases[] = {
        {"UTF-8", QStringLiteral("t1_1"), QStringLiteral("-32768")},
        {"UTF-8", QStringLiteral("Temperatur_\u00b0C"), QStringLiteral("gr\u00fc\u00df \u20ac \U0001F600")},
        {"UTF-8", QStringLiteral("empty"), QString()},
        {"ISO-8859-1", QStringLiteral("caf\u00e9"), QStringLiteral("cr\u00e8me")},
        {"UTF-16LE", QStringLiteral("t1_1"), QStringLiteral("42 \u00e9")},
    };
    for (const auto &c : cases) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        QTextStream out(&file);
        out.setCodec(c.codec);
        PrintedValues printed(out);
        printed.add(printed.encodedName(c.name), c.value);
        printed.add(c.name, c.value);
        printed.flush();

        QBuffer reference;
        reference.open(QIODevice::WriteOnly);
        QTextStream expected(&reference);
        expected.setCodec(c.codec);
        for (int i = 0; i < 2; ++i)
            expected << c.name << ' ' << c.value << '\n';
        expected.flush();
        EXPECT_EQ(withoutStamps(contents(file), c.codec), reference.data()) << c.codec << " " << qPrintable(c.name);
    }
}

TEST(PrintedValues, EachLineStartsWithTheTimeOfDay)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QTextStream out(&file);
    PrintedValues printed(out);
    printed.add(QStringLiteral("a"), QStringLiteral("1"));
    printed.add(QStringLiteral("b"), QStringLiteral("2"));
    printed.flush();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d a 1\n"
                                                  "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d b 2\n$"))
                    .match(QString::fromLatin1(contents(file)))
                    .hasMatch())
        << contents(file).constData();
}

// A block's lines leave together once the event loop waits, and text the
// stream holds from before goes out ahead of them.
TEST(PrintedValues, LinesLeaveInOrderWhenTheEventLoopWaits)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QTextStream out(&file);
    PrintedValues printed(out);
    out << "listed before\n";
    printed.add(QStringLiteral("t1_1"), QStringLiteral("7"));
    printed.add(QStringLiteral("t1_2"), QStringLiteral("8"));
    EXPECT_EQ(contents(file), QByteArray());
    letTheEventLoopWait();
    EXPECT_EQ(withoutStamps(contents(file)), QByteArray("listed before\nt1_1 7\nt1_2 8\n"));

    printed.add(QStringLiteral("t1_1"), QStringLiteral("9"));
    letTheEventLoopWait();
    EXPECT_EQ(withoutStamps(contents(file)), QByteArray("listed before\nt1_1 7\nt1_2 8\nt1_1 9\n"));
}

// A stream into a string has nothing to wait with: each line is there at once.
TEST(PrintedValues, AStreamIntoAStringTakesEachLineAtOnce)
{
    QString text;
    QTextStream out(&text);
    PrintedValues printed(out);
    printed.add(QStringLiteral("gr\u00fc\u00dfe"), QStringLiteral("\u20ac 5"));
    EXPECT_EQ(QString::fromUtf8(withoutStamps(text.toUtf8())), QStringLiteral("gr\u00fc\u00dfe \u20ac 5\n"));
}

// A storm that never lets the event loop wait still gets its lines out,
// whole and in order, once they fill a pipe's worth.
TEST(PrintedValues, LinesLeaveWithoutAWaitOnceTheyFillAPipe)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QTextStream out(&file);
    PrintedValues printed(out);
    QByteArray expected;
    for (int n = 0; file.size() == 0 && expected.size() <= PrintedValues::FlushBytes; ++n) {
        printed.add(QStringLiteral("alarm_count"), QString::number(n));
        expected += "alarm_count " + QByteArray::number(n) + '\n';
    }
    EXPECT_EQ(withoutStamps(contents(file)), expected);
}

// Lines made in one go share a reading of the clock, at most a batch's
// worth of them: a storm's lines still carry the time they were made in,
// and a line after a wait of the event loop its own.
TEST(PrintedValues, LinesShareAReadingOfTheClockOnlyWhileMadeInOneGo)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QTextStream out(&file);
    PrintedValues printed(out);
    const QByteArray name = printed.encodedName(QStringLiteral("v"));
    const int batch = PrintedValues::LinesPerClockReading;
    printed.add(name, QStringLiteral("first"));
    keepBusyFor(5);
    for (int n = 1; n <= batch; ++n)
        printed.add(name, QString::number(n));
    letTheEventLoopWait();
    printed.add(name, QStringLiteral("after the wait"));
    printed.flush();

    const QList<QTime> times = stampsOf(contents(file));
    ASSERT_EQ(times.size(), batch + 2);
    if (times.last() < times.first())
        GTEST_SKIP() << "the day turned during the test";
    for (int n = 1; n < batch; ++n)
        EXPECT_EQ(times.at(n), times.first()) << n;
    EXPECT_GE(times.first().msecsTo(times.at(batch)), 5);
    EXPECT_GE(times.at(batch).msecsTo(times.last()), 15);
}
