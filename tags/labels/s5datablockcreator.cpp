#include "s5datablockcreator.h"

namespace {

// "^(DB" + data block number 0 to 255 (leading zeros allowed) + rest.
QRegExp dataBlockPattern(const char *rest)
{
    return QRegExp(QStringLiteral(R"(^(DB0*(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d))") + QLatin1String(rest),
                   Qt::CaseSensitive, QRegExp::RegExp);
}

} // namespace

S5DataBlockCreator::S5DataBlockCreator()
    : m_dataBlockBit(dataBlockPattern(R"(\.DBX)\d+\.(?:1[0-5]|0?\d)$)"))
    , m_dataBlockWord(dataBlockPattern(R"(\.(DB[WD]))\d+$)"))
{
}

bool S5DataBlockCreator::getNewLabelData(const QString &address, tagDynamicLabelData &data)
{
    if (m_dataBlockBit.indexIn(address) != -1) {
        const QString head = m_dataBlockBit.cap(1);
        data.templatePattern = QStringLiteral("DB_DBX");
        data.newPattern = QStringLiteral(R"((%1)(\d+\.(?:1[0-5]|0?\d)))").arg(QRegExp::escape(head));
        data.newPrefixSymbol = head;
        return true;
    }
    if (m_dataBlockWord.indexIn(address) != -1) {
        const QString head = m_dataBlockWord.cap(1);
        data.templatePattern = QStringLiteral("DB_") + m_dataBlockWord.cap(2);
        data.newPattern = QStringLiteral(R"((%1)(\d+))").arg(QRegExp::escape(head));
        data.newPrefixSymbol = head;
        return true;
    }
    return false;
}
