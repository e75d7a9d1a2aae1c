/*
 * Stamps and checks the head of compiled files; writer and reader pass the three fields in the
 * same order, which is the stored layout.
 */
#include "kfilehead.h"

#include "kdatastream.h"
#include "kglobalpath.h"

namespace {

constexpr int CompiledFileVersion = 1;

} // namespace

bool KFileHead::writeFileHead(KDataStream &stream)
{
    KFileHead head;
    head.version = CompiledFileVersion;
    head.identifier = COMPILED_FILE_IDENTIFY;
    head.marker = QByteArrayLiteral("troll");
    stream << head;
    return true;
}

bool KFileHead::validationFile(const KFileHead &head)
{
    // Reads nothing itself: the caller must have streamed the head in first.
    return head.version == CompiledFileVersion && head.identifier == COMPILED_FILE_IDENTIFY;
}

KDataStream &operator<<(KDataStream &s, const KFileHead &head)
{
    return s << head.version << head.identifier << head.marker;
}

KDataStream &operator>>(KDataStream &s, KFileHead &head)
{
    return s >> head.version >> head.identifier >> head.marker;
}
