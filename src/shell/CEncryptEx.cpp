/*
 * Turns text into pairs of letters and back with a stream cipher whose key changes after each
 * byte. Encrypt and Decrypt keep the same rhythm: assemble yields a 16-bit value, its two halves
 * are folded into one byte and XORed with the data, then feedBack mixes the clear byte into the
 * key. Each run builds a fresh Pc1, so nothing carries over between runs. Text passes through the
 * system code page in both directions, so both sides need the same one.
 */
#include "shell/CEncryptEx.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdint>

#include "core/VbError.h"
#include "platform/CodePage.h"

namespace brivon {

namespace {

// The PC1 state of one run: the ten key bytes, the five key words and the running registers.
class Pc1 {
public:
    // A shorter password leaves the remaining key bytes zero. Bytes past the tenth are dropped,
    // which can happen when a character takes more than one byte.
    explicit Pc1(const QByteArray& password) {
        for (int i = 0; i < 10 && i < password.size(); ++i)
            m_key[i] = static_cast<std::uint8_t>(password[i]);
    }

    // The keystream value of the next byte.
    std::uint16_t assemble() {
        // The first byte is the high half: 0x41 and 0x42 give 0x4142. Each later word is also
        // XORed with the previous one as code() has just left it, so the five rounds cannot be
        // reordered.
        m_x1a0[0] = static_cast<std::uint16_t>(m_key[0] * 256 + m_key[1]);
        code();
        std::uint16_t inter = m_res;
        for (int i = 1; i < 5; ++i) {
            m_x1a0[i] =
                static_cast<std::uint16_t>(m_x1a0[i - 1] ^ (m_key[2 * i] * 256 + m_key[2 * i + 1]));
            code();
            inter = static_cast<std::uint16_t>(inter ^ m_res);
        }
        // code() moves m_i on by one per call. Without this reset the next byte would index past
        // the five words. m_x1a2 and m_si are deliberately carried on.
        m_i = 0;
        return inter;
    }

    // Both directions must pass the clear byte. With the cipher byte in one of them, the keys
    // would part after the first byte.
    void feedBack(std::uint8_t clear) {
        for (std::uint8_t& k : m_key) k = static_cast<std::uint8_t>(k ^ clear);
    }

private:
    // The exchanges and the cuts to 16 bits are part of the result. The current word w becomes w *
    // 0x4e35 + 1 modulo 65536, so 2 becomes 40043.
    void code() {
        std::uint16_t dx = static_cast<std::uint16_t>(m_x1a2 + m_i);
        std::uint16_t ax = m_x1a0[m_i];
        std::uint16_t cx = 0x015a;
        const std::uint16_t bx = 0x4e35;
        std::uint16_t tmp = ax;
        ax = m_si;
        m_si = tmp;
        tmp = ax;
        ax = dx;
        dx = tmp;
        if (ax != 0) ax = static_cast<std::uint16_t>(ax * bx);
        tmp = ax;
        ax = cx;
        cx = tmp;
        if (ax != 0) {
            ax = static_cast<std::uint16_t>(ax * m_si);
            cx = static_cast<std::uint16_t>(ax + cx);
        }
        tmp = ax;
        ax = m_si;
        m_si = tmp;
        ax = static_cast<std::uint16_t>(ax * bx);
        dx = static_cast<std::uint16_t>(cx + dx);
        ax = static_cast<std::uint16_t>(ax + 1);
        m_x1a2 = dx;
        m_x1a0[m_i] = ax;
        m_res = static_cast<std::uint16_t>(ax ^ dx);
        ++m_i;
    }

    std::uint8_t m_key[10] = {};
    std::uint16_t m_x1a0[5] = {};
    std::uint16_t m_x1a2 = 0;
    std::uint16_t m_si = 0;
    std::uint16_t m_res = 0;
    int m_i = 0;
};

[[noreturn]] void raiseFailure() {
    throw VbError(kObjectErrorBase + CEncryptEx::kErrComponentFailure,
                  QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                      QStringLiteral(".CEncryptEx"),
                  QStringLiteral("CEncryptEx component failure"));
}

QByteArray narrow(const QString& text) { return CodePage::toSystem(text); }

}  // namespace

void CEncryptEx::Encrypt() {
    m_cipherText.clear();
    Pc1 cipher(narrow(m_password.left(10)));
    const QByteArray clear = narrow(m_plainText);
    QString out;
    out.reserve(clear.size() * 2);
    for (char ch : clear) {
        const auto c = static_cast<std::uint8_t>(ch);
        const std::uint16_t inter = cipher.assemble();
        cipher.feedBack(c);
        // With c = 0x41 and inter = 0x1234 the mask is 0x12 ^ 0x34 = 0x26, and e = 0x67 is written
        // as "gh", high half first.
        const auto e = static_cast<std::uint8_t>(c ^ ((inter >> 8) ^ (inter & 0xFF)));
        out += QChar(u'a' + (e >> 4));
        out += QChar(u'a' + (e & 0x0F));
    }
    m_cipherText = out;
}

void CEncryptEx::Decrypt() {
    m_plainText.clear();
    // An empty cipher text passes this test and gives an empty plain text.
    if (m_cipherText.size() % 2 != 0) raiseFailure();
    Pc1 cipher(narrow(m_password.left(10)));
    QByteArray clear;
    clear.reserve(m_cipherText.size() / 2);
    for (qsizetype i = 0; i < m_cipherText.size(); i += 2) {
        const int high = m_cipherText[i].unicode() - u'a';
        const int low = m_cipherText[i + 1].unicode() - u'a';
        if (high < 0 || high > 15 || low < 0 || low > 15) raiseFailure();
        const std::uint16_t inter = cipher.assemble();
        const auto c =
            static_cast<std::uint8_t>(((high << 4) | low) ^ ((inter >> 8) ^ (inter & 0xFF)));
        cipher.feedBack(c);
        clear.append(static_cast<char>(c));
    }
    // Assigned only after the last pair, so a bad letter halfway leaves no partial text.
    m_plainText = CodePage::fromSystem(clear);
}

}  // namespace brivon
