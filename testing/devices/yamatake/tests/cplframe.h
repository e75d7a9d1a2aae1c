#ifndef CPLFRAME_H
#define CPLFRAME_H

#include "bytesum.h"
#include "onaserialline.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

// STX, `text`, ETX, the two checksum digits, CR LF: the checksum brings the
// 8-bit sum of STX through ETX to 0.
inline QByteArray cplFramed(const QByteArray &text)
{
    const QByteArray covered = '\x02' + text + '\x03';
    const QByteArray check = QByteArray::number((256 - byteSum(covered)) % 256, 16).rightJustified(2, '0').toUpper();
    return covered + check + "\r\n";
}

// `answer` with its checksum one too high.
inline QByteArray withChecksumOneUp(QByteArray answer)
{
    const int digits = answer.size() - 4;
    const int check = answer.mid(digits, 2).toInt(nullptr, 16);
    answer.replace(digits, 2, QByteArray::number((check + 1) % 256, 16).rightJustified(2, '0').toUpper());
    return answer;
}

// A fault of the controller's and the answer it gives (empty: none).
struct FaultedAnswer
{
    const char *mode;
    QJsonObject parameters;
    QByteArray answer;
};

// Each fault takes the next `read` with its answer; the read after it gets
// the `normal` answer again. A fault the controller does not know is refused.
inline void expectFaultedAnswers(SerialDevice &line, ScriptedDevice &device, const QByteArray &read,
                                 const QByteArray &normal, const QList<FaultedAnswer> &cases)
{
    for (const FaultedAnswer &c : cases) {
        ASSERT_TRUE(device.fault(QString::fromLatin1(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_EQ(line.ask(read, qMax(1, int(c.answer.size())), OnASerialLine::QuietMs), c.answer) << c.mode;
        EXPECT_EQ(line.ask(read, normal.size()), normal) << "after " << c.mode;
    }
    EXPECT_FALSE(device.fault(QStringLiteral("melt")));
}

#endif // CPLFRAME_H
