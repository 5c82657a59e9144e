#include "shell/PasswordStore.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace brivon::PasswordStore {

namespace {

void ensureSodium() {
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("The password library could not be initialised");
}

// The bytes that are hashed: the password as the user typed it, in capitals, as UTF-8.
QByteArray hashInput(const QString& typed) { return typed.toUpper().toUtf8(); }

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

}  // namespace

QString MakeStoredPassword(const QString& typed) {
    ensureSodium();
    QByteArray input = hashInput(typed);
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(out, input.constData(), static_cast<unsigned long long>(input.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    wipe(input);
    if (rc != 0) throw std::runtime_error("The password could not be hashed (out of memory)");
    return QString::fromLatin1(out);
}

bool IsHashedForm(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) ||
           stored.startsWith(QLatin1String("$argon2i$"));
}

Verdict Verify(const QString& typed, const QString& stored) {
    ensureSodium();
    QByteArray input = hashInput(typed);
    Verdict verdict = Verdict::Mismatch;
    if (IsHashedForm(stored)) {
        const QByteArray encoded = stored.toLatin1();
        if (crypto_pwhash_str_verify(encoded.constData(), input.constData(),
                                     static_cast<unsigned long long>(input.size())) == 0)
            verdict = Verdict::Match;
    } else {
        // Older data kept the password itself; both sides are compared in capitals. Hashing both
        // first gives equal lengths, so the comparison takes the same time wherever they differ.
        QByteArray old = hashInput(stored);
        unsigned char a[crypto_generichash_BYTES];
        unsigned char b[crypto_generichash_BYTES];
        crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(input.constData()),
                           static_cast<unsigned long long>(input.size()), nullptr, 0);
        crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(old.constData()),
                           static_cast<unsigned long long>(old.size()), nullptr, 0);
        if (sodium_memcmp(a, b, sizeof a) == 0) verdict = Verdict::MatchLegacy;
        sodium_memzero(a, sizeof a);
        sodium_memzero(b, sizeof b);
        wipe(old);
    }
    wipe(input);
    return verdict;
}

void Wipe(QString& text) {
    if (!text.isEmpty() && !text.isDetached()) {
        text.clear();
        return;
    }
    text.fill(QChar(u'\0'));
    text.clear();
}

}  // namespace brivon::PasswordStore
