#include "kcryptor.h"

#include "kglobalpath.h"

#include <algorithm>

namespace {

// The key strings after the compiled-file identifier.
const QByteArray SecondKey = QByteArrayLiteral("PIRELRES");
const QByteArray ThirdKey = QByteArrayLiteral("RES_KEY");
const QByteArray FourthKey = QByteArrayLiteral("RESOURCESTORE201");

void combineWithKey(QByteArray &data, const QByteArray &key)
{
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(data.at(i) ^ key.at(i % key.size()));
}

} // namespace

QVector<QByteArray> KCryptor::keyStrings()
{
    return {COMPILED_FILE_IDENTIFY.toLatin1(), SecondKey, ThirdKey, FourthKey};
}

void KCryptor::bufferEncoder(int seed, char *data, int length)
{
    for (int i = 0; i < length; ++i)
        data[i] = char(~(quint8(data[i]) ^ quint8(seed + length) ^ quint8(length + i)));
}

QByteArray KCryptor::encrypt(const QByteArray &data)
{
    QByteArray scrambled = data;
    for (const QByteArray &key : keyStrings())
        combineWithKey(scrambled, key);
    bufferEncoder(MaskSeed, scrambled.data(), scrambled.size());
    return scrambled;
}

QByteArray KCryptor::decrypt(const QByteArray &data)
{
    QByteArray restored = data;
    bufferEncoder(MaskSeed, restored.data(), restored.size());
    const QVector<QByteArray> table = keyStrings();
    std::for_each(table.rbegin(), table.rend(), [&](const QByteArray &key) { combineWithKey(restored, key); });
    return restored;
}
