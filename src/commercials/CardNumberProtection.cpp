/*
 * Encrypts card numbers for storage with libsodium's secretbox and turns them back into text.
 * protectCardNumber and revealCardNumber both take the key from readKey, but only protecting may
 * create one. Failures come back as nullopt, which callers must tell apart from an empty number.
 */
#include "commercials/CardNumberProtection.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/AppInfo.h"
#include "core/Stations.h"

namespace brivon::Commercials {

namespace {

using Key = QByteArray;

// With create false a missing file gives no key. A file that exists but cannot be opened is also
// left alone, as a new key could not read the numbers stored under the old one.
std::optional<Key> readKey(bool create) {
    if (sodium_init() < 0) return std::nullopt;
    const QString path = cardKeyPath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES) return key;
        return std::nullopt;  // a damaged key file is never replaced: its numbers would be lost
    }
    if (!create || QFileInfo::exists(path)) return std::nullopt;
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no partial key;
    // the permissions are narrowed before the key is written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return std::nullopt;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != key.size() || !out.commit()) return std::nullopt;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

}  // namespace

QString cardKeyPath() {
    const QString station = CurrentStationPath().isEmpty() ? App::path() : CurrentStationPath();
    return QDir(station).filePath(QLatin1String(kCardKeyFile));
}

bool isProtectedCardNumber(const QString& stored) {
    return stored.startsWith(QLatin1String(kCardNumberPrefix));
}

std::optional<QString> protectCardNumber(const QString& plain) {
    if (plain.isEmpty()) return QString();
    const std::optional<Key> key = readKey(true);
    if (!key) return std::nullopt;
    const QByteArray message = plain.toUtf8();
    // The layout is nonce, then MAC and ciphertext: 16 digits give 24 + 16 + 16 = 56 bytes, 76
    // base64 characters and 81 with the prefix.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A new nonce for each call makes the same number give different text, so stored values cannot
    // be compared to find equal numbers.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key->constData()));
    return QLatin1String(kCardNumberPrefix) + QString::fromLatin1(box.toBase64());
}

std::optional<QString> revealCardNumber(const QString& stored) {
    if (!isProtectedCardNumber(stored)) return stored;
    const QByteArray box =
        QByteArray::fromBase64(stored.mid(int(qstrlen(kCardNumberPrefix))).toLatin1(),
                               QByteArray::AbortOnBase64DecodingErrors);
    // Anything under 40 bytes would make the message size below negative.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const std::optional<Key> key = readKey(false);
    if (!key) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray message(box.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES),
                       Qt::Uninitialized);
    // Fails when the MAC does not fit the key, nonce and ciphertext, so altered data yields
    // nullopt, not garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key->constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

}  // namespace brivon::Commercials
