// Plans read packets for 100 random addresses below 400 and prints the
// addresses, the packets and their number.
#include "packetblock.h"

#include <QCoreApplication>
#include <QtDebug>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> addresses = PacketBlock::getRandom(400, 100);
    const QList<Seg> segments = PacketBlock::getGreedy3Result(addresses, 12);
    PacketBlock::printLog1(addresses, segments);
    qDebug() << "size:" << segments.size();
    return 0;
}
