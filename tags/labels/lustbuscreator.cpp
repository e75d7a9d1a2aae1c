#include "lustbuscreator.h"

namespace {

// Parameter numbers 0 to 65535, leading zeros allowed.
const char parameterNumber[] = R"(0*(?:6553[0-5]|655[0-2]\d|65[0-4]\d\d|6[0-4]\d{3}|[1-5]?\d{1,4}))";

} // namespace

LustBusCreator::LustBusCreator()
    : m_bitRules({bitRule(QStringLiteral("USIGN32"), QStringLiteral(R"((?:3[01]|[0-2]?\d))")),
                  bitRule(QStringLiteral("USIGN16"), QStringLiteral(R"((?:1[0-5]|0?\d))")),
                  bitRule(QStringLiteral("USIGN8"), QStringLiteral("[0-7]"))})
    , m_typedValue(QStringLiteral(R"(^((\w+):(0*\d{1,3}):)()") + QLatin1String(parameterNumber)
                       + QStringLiteral(")$"),
                   Qt::CaseSensitive, QRegExp::RegExp)
    , m_typeNames({QStringLiteral("STRING"), QStringLiteral("FLOAT32"), QStringLiteral("INT32Q16"),
                   QStringLiteral("INT32"), QStringLiteral("USIGN32"), QStringLiteral("FIXPT16"),
                   QStringLiteral("INT16"), QStringLiteral("USIGN16"), QStringLiteral("INT8"),
                   QStringLiteral("USIGN8")})
{
}

LustBusCreator::BitRule LustBusCreator::bitRule(const QString &typeName, const QString &bitPattern)
{
    const QString pattern = QStringLiteral(R"(^(%1:(?:0*\d{1,3}):)(?:)").arg(typeName) + QLatin1String(parameterNumber)
                            + QStringLiteral(R"()\.)") + bitPattern + QLatin1Char('$');
    return {QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), typeName + QStringLiteral("_NO_IDX_BIT"),
            bitPattern};
}

bool LustBusCreator::getNewLabelData(const QString &address, tagDynamicLabelData &data)
{
    for (BitRule &rule : m_bitRules) {
        if (rule.pattern.indexIn(address) != -1) {
            data.templatePattern = rule.templatePattern;
            data.newPattern = QStringLiteral(R"((%1)(\d+\.%2))").arg(rule.pattern.cap(1), rule.bitPattern);
            data.newPrefixSymbol = rule.pattern.cap(1);
            return true;
        }
    }

    if (m_typedValue.indexIn(address) == -1)
        return false;
    const QString typeName = m_typedValue.cap(2);
    if (m_typeNames.find(typeName) == m_typeNames.end())
        return false;
    if (address.startsWith(QLatin1String("STRING"), Qt::CaseInsensitive)) {
        // A text parameter has no index: only element 0 exists.
        if (m_typedValue.cap(4) != QLatin1String("0"))
            return false;
        data.templatePattern = typeName + QStringLiteral("_NO");
    } else {
        data.templatePattern = typeName + QStringLiteral("_NO_IDX");
    }
    data.newPattern = QStringLiteral(R"((%1)(\d+))").arg(m_typedValue.cap(1));
    data.newPrefixSymbol = m_typedValue.cap(1);
    return true;
}
