#pragma once
// Payment-card numbers of the clients at rest: "ENC1:" + base64(nonce | secretbox(number)) under
// a random key of the station, kept in a key file of the station folder outside its Databases
// folder (mode 0600, made at first use), so a copied or backed-up database carries only the
// ciphertext. A plain value of older data is still read. Numbers are never logged.

#include <QString>
#include <optional>

namespace brivon::Commercials {

inline constexpr char kCardNumberPrefix[] = "ENC1:";
inline constexpr char kCardKeyFile[] = "ClientCards.key";

// The station folder the key belongs to (the connected station's, else the program folder).
QString cardKeyPath();

bool isProtectedCardNumber(const QString& stored);
// The stored form of a number; the empty text stays empty. nullopt when no key can be had.
std::optional<QString> protectCardNumber(const QString& plain);
// The number of a stored value: a plain value as it is, a protected one decrypted; nullopt when a
// protected value cannot be read (another station's key, a damaged value, no key file).
std::optional<QString> revealCardNumber(const QString& stored);

}  // namespace brivon::Commercials
