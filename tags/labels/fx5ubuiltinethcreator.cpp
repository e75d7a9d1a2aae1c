/*
 * Matches the whole address and builds a type for the one module named in it.
 */
#include "fx5ubuiltinethcreator.h"

Fx5uBuiltinEthCreator::Fx5uBuiltinEthCreator()
    : m_moduleAccess(QStringLiteral(R"(^U(\d+)\\G(\d+)$)"), Qt::CaseSensitive, QRegExp::RegExp)
{
}

bool Fx5uBuiltinEthCreator::getNewLabelData(const QString &address, tagDynamicLabelData &data)
{
    if (m_moduleAccess.indexIn(address) == -1)
        return false;
    const QString module = m_moduleAccess.cap(1);
    data.templatePattern = QStringLiteral("MOD_ACCESS_DEV");
    // U3\G100 gives the pattern (U3\\G)(\d+) with an escaped backslash, while the symbol U3\G is
    // plain text.
    data.newPattern = QStringLiteral(R"((U%1\\G)(\d+))").arg(module);
    data.newPrefixSymbol = QStringLiteral(R"(U%1\G)").arg(module);
    return true;
}
