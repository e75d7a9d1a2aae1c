#include "fx2nframes.h"

const FxCommandSet FX2NCommands = {"E0", "E1", "E7", "E8", 5};

unsigned FX2NGetCheckSum(const char *frame)
{
    return fxCheckSum(frame);
}

QByteArray FX2NBuildReadBytesCmd(unsigned base, unsigned offset, unsigned count)
{
    return fxReadRequest(FX2NCommands, base + offset, count);
}

unsigned FX2NBitReadBytes(unsigned startBit, unsigned bitCount)
{
    return fxBitReadBytes(startBit, bitCount);
}

QByteArray FX2NBuildReadBitsCmd(unsigned base, unsigned startBit, unsigned bitCount)
{
    return FX2NBuildReadBytesCmd(base, startBit / 8, FX2NBitReadBytes(startBit, bitCount));
}

QByteArray FX2NBuildWriteBytesCmd(unsigned base, unsigned offset, unsigned count, const QByteArray &hexData)
{
    return fxWriteRequest(FX2NCommands, base + offset, count, hexData);
}

QByteArray FX2NBuildWriteBitCmd(unsigned short bitNumber, bool on)
{
    return fxForceRequest(FX2NCommands, bitNumber, on);
}

// Words and double words travel in the order link control hands them over,
// so all three texts are the bytes in order; the callers pass whole values.
QByteArray FX2NConvertBytesToStr(const QByteArray &data)
{
    return fxHexText(data);
}

QByteArray FX2NConvertWordsToStr(const QByteArray &data)
{
    return fxHexText(data.left(data.size() / 2 * 2));
}

QByteArray FX2NConvertDWordsToStr(const QByteArray &data)
{
    return fxHexText(data.left(data.size() / 4 * 4));
}

int FX2NGetExpectRxBytes(const QByteArray &request)
{
    return fxExpectedReplyBytes(request);
}

QByteArray FX2NConvertRxDataToBytes(const char *reply)
{
    return fxReplyData(reply, 2);
}

QByteArray FX2NConvertRxDataToWords(const char *reply)
{
    return fxReplyData(reply, 4);
}

QByteArray FX2NConvertRxDataToDWords(const char *reply)
{
    return fxReplyData(reply, 8);
}
