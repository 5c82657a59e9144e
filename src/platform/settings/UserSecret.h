#pragma once
// Secrets the user types (FTP and database passwords) sealed for the settings store, so that the
// store's file never holds them in the clear. A secret is sealed under a random key of this user,
// kept in a file of its own (mode 0600) beside the settings store; the sealed text is "{BTS1}"
// followed by base64(nonce | cipher). The key file is made at the first seal.
//
// A stored value without the prefix is older, plain data: open() gives it back as it is, and the
// next save seals it. A sealed value that will not open (another user's key, damaged text) opens
// empty. UI thread use.

#include <QString>

namespace brivon {

class UserSecret {
public:
    static QString seal(const QString& plain);
    static QString open(const QString& stored);
    static bool isSealed(const QString& stored);

    // The key file beside the settings store (tests point the store elsewhere).
    static QString keyFilePath();
};

}  // namespace brivon
