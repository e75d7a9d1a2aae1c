#ifndef KFILEHEAD_H
#define KFILEHEAD_H

#include <QByteArray>
#include <QString>

class KDataStream;

// The head that opens every compiled file, right after the stream version.
struct KFileHead
{
    int version = 0;
    QString identifier;
    QByteArray marker;

    // Writes a head of version 1 with the compiled-file identifier; always true.
    static bool writeFileHead(KDataStream &stream);
    // True for version 1 and the compiled-file identifier; the marker is not compared.
    static bool validationFile(const KFileHead &head);
};

KDataStream &operator<<(KDataStream &s, const KFileHead &head);
KDataStream &operator>>(KDataStream &s, KFileHead &head);

#endif // KFILEHEAD_H
