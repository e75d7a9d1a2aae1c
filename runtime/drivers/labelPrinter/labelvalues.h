#ifndef LABELVALUES_H
#define LABELVALUES_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

// What the HMI writes into the label printer driver for its labels: 128
// numbers V0-V127 and 16 byte strings S0-S15.
struct LabelValues
{
    static constexpr int NumberCount = 128;
    static constexpr int StringCount = 16;

    std::array<qint16, NumberCount> numbers{};
    std::array<QByteArray, StringCount> strings;
};

// The print job of a command file: its bytes with every (#Vn) replaced by
// number n as signed decimal text and every (#Sn) by the bytes of string
// n; all other bytes, other parentheses included, are copied unchanged. A
// placeholder with a too long or out-of-range index, or one the file does
// not close, makes no job: `error` tells why.
struct LabelJob
{
    QByteArray bytes;
    QString error;

    bool isValid() const { return error.isEmpty(); }

    static LabelJob fill(const QByteArray &commandFile, const LabelValues &values);
};

#endif // LABELVALUES_H
