#pragma once
// A text cipher kept for texts enciphered by earlier installations: the PC1 stream cipher with an
// 80-bit key (the first 10 characters of the password), the cipher text written as letters a..p,
// two per byte. It protects nothing: no secret of this system is stored with it.
//
// Failures are raised as VbError 0x800443d1, "CEncryptEx component failure".

#include <QString>

namespace brivon {

class CEncryptEx {
public:
    static constexpr int kErrComponentFailure = 17361;

    void Encrypt();
    // A cipher text of odd length, or with letters outside a..p, is not one of ours: it raises
    // the component failure and leaves PlainText empty.
    void Decrypt();

    QString CipherText() const { return m_cipherText; }
    void setCipherText(const QString& text) { m_cipherText = text; }
    QString Password() const { return m_password; }
    void setPassword(const QString& text) { m_password = text; }
    QString PlainText() const { return m_plainText; }
    void setPlainText(const QString& text) { m_plainText = text; }

private:
    QString m_cipherText;
    QString m_password;
    QString m_plainText;
};

}  // namespace brivon
