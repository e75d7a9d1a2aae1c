/*
 * Raises the readers' shared errors and counts, per thread, how deeply element reads are nested.
 */
#include "domxml.h"

namespace DomXml {

namespace {
thread_local int nesting = 0;
}

void raiseUnexpectedAttribute(QXmlStreamReader &reader, const QStringRef &name)
{
    reader.raiseError(QLatin1String("Unexpected attribute ") + name);
}

void raiseUnexpectedElement(QXmlStreamReader &reader, const QString &tag)
{
    reader.raiseError(QLatin1String("Unexpected element ") + tag);
}

NestingGuard::NestingGuard(QXmlStreamReader &reader)
{
    // Counting first lets 512 levels pass and refuses the 513th; an earlier error keeps its text.
    if (++nesting > MaximumNesting && !reader.hasError())
        reader.raiseError(QStringLiteral("Elements nested more than %1 deep").arg(MaximumNesting));
}

NestingGuard::~NestingGuard()
{
    --nesting;
}

} // namespace DomXml
