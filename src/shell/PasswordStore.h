#pragma once
// The stored form of a user's password in tblSecurityUsers.fldPassword: the upper-cased password
// hashed with Argon2id (libsodium crypto_pwhash_str, a random 16-byte salt per account), kept as
// libsodium's encoded string ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"). Every writer of the
// column (the user editors) and every reader (the log-ins) goes through here.
//
// A value that is not in that form is a plain-text password of older data (imported accounts);
// it is compared upper-cased, in constant time, and the caller replaces it by its hash once it
// matched. No password is ever logged or shown.

#include <QString>

namespace brivon::PasswordStore {

// The stored form of a typed password (upper-cased first). Throws std::runtime_error when the
// hash cannot be made (out of memory).
QString MakeStoredPassword(const QString& typed);

// Whether a stored value is a hash of ours (and not legacy plain text).
bool IsHashedForm(const QString& stored);

enum class Verdict {
    Mismatch,
    Match,
    MatchLegacy,  // matched a plain-text value: store MakeStoredPassword(typed) in its place
};
Verdict Verify(const QString& typed, const QString& stored);

// Overwrites the text's characters before it is released.
void Wipe(QString& text);

}  // namespace brivon::PasswordStore
