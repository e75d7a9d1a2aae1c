// The bridge driver's image reader over an image whose bytes a foreign
// process wrote: a served image with objects and value blocks, arbitrary
// segments written over it (each a 16-bit offset, a length byte and the
// bytes), then reads of addresses the input names.
#include "bridgeimagereader.h"
#include "bridgeimagewriter.h"
#include "fuzzinput.h"
#include "testimage.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>
#include <vector>

using namespace BACnet;
using Image = T24_V4202_BAC_SHM;

namespace {

// A served image: objects 0.1, 5.2 and 8.260 with blocks, 2.3 without.
const std::vector<unsigned char> &servedImage()
{
    static const std::vector<unsigned char> bytes = [] {
        QSharedMemory shm;
        const QString key = QStringLiteral("t24_v4202_bac_shmfuzzimage%1").arg(QCoreApplication::applicationPid());
        std::vector<unsigned char> copy(Image::ImageSize);
        if (!Image::InitShareMem(shm, key, Image::ImageSize))
            return copy;
        Image::ObjectTypeInstancesToShareMem(shm, ObjectIdListToTypeInstances({{0, 1}, {5, 2}, {8, 260}, {2, 3}}));
        auto *base = static_cast<unsigned char *>(shm.data());
        const QList<BacnetPropertyValue> values{
            property(85, BACNET_APPLICATION_TAG_REAL, 21.5f), property(81, BACNET_APPLICATION_TAG_BOOLEAN, true),
            property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Flow")),
            property(117, BACNET_APPLICATION_TAG_ENUMERATED, 62u), property(5, BACNET_APPLICATION_TAG_DOUBLE, 0.5),
            property(7, BACNET_APPLICATION_TAG_DATE, QDateTime(QDate(2024, 1, 2), QTime(0, 0)))};
        for (const auto &object : {std::pair<uint32_t, uint32_t>{0, 1}, {5, 2}, {8, 260}})
            StoreObjectBlock(base, Image::FindObjectInstancesPtr(base, object.first, object.second), values);
        std::memcpy(copy.data(), base, copy.size());
        return copy;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    // Words, so that the image is aligned as a mapped segment is.
    std::vector<uint32_t> words(Image::ImageSize / 4);
    auto *base = reinterpret_cast<unsigned char *>(words.data());
    std::memcpy(base, servedImage().data(), Image::ImageSize);

    FuzzInput input(data, size);
    for (int segments = input.takeByte() % 8; segments > 0 && !input.atEnd(); --segments) {
        const unsigned int at = input.takeWord();
        const QByteArray bytes = input.take(input.takeByte());
        std::memcpy(base + at, bytes.constData(), size_t(qMin<int>(bytes.size(), int(Image::ImageSize - at))));
    }
    for (const QByteArray &text : input.rest().split('\n')) {
        if (const std::optional<BridgeAddress> address = BridgeAddress::parse(QString::fromLatin1(text))) {
            const std::optional<BridgeImageReader::StoredValue> value = BridgeImageReader::value(base, *address);
            if (value && value->bytes.size() > 256)
                __builtin_trap();
            BridgeImageReader::leftOut(base, *address);
        }
    }
    return 0;
}
