#ifndef KCRYPTOR_H
#define KCRYPTOR_H

#include <QByteArray>
#include <QVector>

// Scrambles the bytes of an editor resource so that they do not read as
// text or pictures at a glance, and restores them. The keys are built in
// and the same in every copy of the editor: this hides bytes from casual
// reading and protects nothing. Never use it where a secret is at stake.
class KCryptor
{
public:
    KCryptor() = default;

    // Masks `length` bytes at `data` in place by their position and the
    // total length; masking twice with the same seed restores them.
    static void bufferEncoder(int seed, char *data, int length);

    static QByteArray encrypt(const QByteArray &data);
    static QByteArray decrypt(const QByteArray &data);

    // The key strings in the order encrypt applies them, the first being the
    // identifier at the head of every compiled file, and the seed of the
    // mask. Scrambled resources are stored, so these never change.
    static QVector<QByteArray> keyStrings();
    static constexpr int MaskSeed = 0x5a;
};

#endif // KCRYPTOR_H
