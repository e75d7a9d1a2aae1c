/*
 * Tests an address as a bit, then as a byte-addressed item, and derives the new type from the
 * captured head, such as DB5.DBW in DB5.DBW10. DB5.DBX10.3 fits just the first expression,
 * DB5.DBX10 just the second.
 */
#include "isoontcpcerator.h"

namespace {

// "^(DB" + data block number 1 to 2047 (leading zeros allowed) + rest.
QRegExp dataBlockPattern(const char *rest)
{
    // Group 1 is left open here; the rest passed in has to close it after the area name.
    return QRegExp(QStringLiteral(R"(^(DB0*(?:20(?:4[0-7]|[0-3]\d)|1\d{3}|[1-9]\d{0,2}))") + QLatin1String(rest),
                   Qt::CaseSensitive, QRegExp::RegExp);
}

QString escapedDots(QString text)
{
    // Unescaped, the dot in DB5.DBW would match any character in the new pattern.
    return text.replace(QLatin1Char('.'), QLatin1String("\\."));
}

} // namespace

IsoOnTcpCerator::IsoOnTcpCerator()
    : m_dataBlockBit(dataBlockPattern(R"(\.DBX)\d+\.[0-7]$)"))
    , m_dataBlockWord(dataBlockPattern(R"(\.(DB[BDWX]))\d+$)"))
{
}

bool IsoOnTcpCerator::getNewLabelData(const QString &address, tagDynamicLabelData &data)
{
    if (m_dataBlockBit.indexIn(address) != -1) {
        const QString head = m_dataBlockBit.cap(1);
        data.templatePattern = QStringLiteral("DB_DBX");
        data.newPattern = QStringLiteral(R"((%1)(\d+\.[0-7]))").arg(escapedDots(head));
        data.newPrefixSymbol = head;
        return true;
    }
    if (m_dataBlockWord.indexIn(address) != -1) {
        const QString head = m_dataBlockWord.cap(1);
        // DBX without a bit number has its own template; DB5.DBW10 takes DB_DBW.
        data.templatePattern = head.endsWith(QLatin1String("DBX"), Qt::CaseInsensitive)
                                   ? QStringLiteral("DB_DBX_BYTE")
                                   : QStringLiteral("DB_") + m_dataBlockWord.cap(2);
        data.newPattern = QStringLiteral(R"((%1)(\d+))").arg(escapedDots(head));
        data.newPrefixSymbol = head;
        return true;
    }
    return false;
}
