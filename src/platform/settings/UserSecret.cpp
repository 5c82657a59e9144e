/*
 * Turns a short text into prefixed base64 with libsodium's secretbox, and back again. Sealing and
 * opening both fetch the user's key from its file on each call through one helper, which makes a
 * missing key only when sealing asks for it. Failure in either direction comes back as an empty
 * string, so a caller that must tell it from an empty secret has to compare with its input.
 */
#include "platform/settings/UserSecret.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/settings/SettingsStore.h"

namespace brivon {

namespace {

const QString kPrefix = QStringLiteral("{BTS1}");

// sodium_init() gives 0 the first time, 1 when it ran before and -1 on failure, hence the test for
// >= 0. The static keeps the answer, a failure too, for the life of the process.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The user's key, made and stored on first use when `create` is set. Empty when there is none or
// it cannot be read or written.
QByteArray userKey(bool create) {
    const QString path = UserSecret::keyFilePath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // One byte more than the key is asked for, so that a file that is too long shows: 33 bytes
        // read are not a 32-byte key.
        const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
        if (key.size() == crypto_secretbox_KEYBYTES) return key;
        return {};
    }
    if (!create || !sodiumReady()) return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    // The key reaches its final name only by the rename in commit(), so a write that breaks off
    // leaves no partial key there.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != key.size() || !out.commit()) return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

}  // namespace

QString UserSecret::keyFilePath() {
    return QFileInfo(SettingsStore::filePath()).absolutePath() + "/UserSecret.key";
}

bool UserSecret::isSealed(const QString& stored) { return stored.startsWith(kPrefix); }

QString UserSecret::seal(const QString& plain) {
    if (plain.isEmpty()) return {};
    const QByteArray key = userKey(true);
    if (key.isEmpty()) return {};  // never fall back to the clear text
    const QByteArray message = plain.toUtf8();
    // The box is nonce (24) | MAC (16) | cipher, the cipher as long as the UTF-8 text: 5 bytes of
    // text give 45 bytes, or 60 characters of base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

QString UserSecret::open(const QString& stored) {
    if (!isSealed(stored)) return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    const QByteArray key = userKey(false);
    // The length is checked before the overhead is subtracted below, which would otherwise give a
    // negative size.
    if (key.isEmpty() || box.size() < overhead || !sodiumReady()) return {};
    QByteArray message(box.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // The MAC is checked first: a wrong key or a changed byte gives non-zero, and no part of the
    // text is returned.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
            reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(message);
}

}  // namespace brivon
