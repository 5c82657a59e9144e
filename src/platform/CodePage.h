#pragma once
// Conversion between Qt strings and the byte encodings that stored files and devices use:
// Windows code pages (1250-1258, 437, 850, ...), ISO 8859 parts and UTF-8. Record files, language
// packs, imports and RDS encoders name their code page by its Windows number.

#include <QByteArray>
#include <QString>

namespace brivon {

class CodePage {
public:
    static constexpr int kUtf8 = 65001;

    // The code page that "system code page" means in this program: UTF-8 unless set otherwise.
    static int systemCodePage();
    static void setSystemCodePage(int codePage);

    static bool isSupported(int codePage);
    // Characters the code page cannot hold become '?'; undecodable bytes become U+FFFD.
    static QByteArray fromUnicode(const QString& text, int codePage);
    static QString toUnicode(const QByteArray& bytes, int codePage);

    static QByteArray toSystem(const QString& text) { return fromUnicode(text, systemCodePage()); }
    static QString fromSystem(const QByteArray& bytes) { return toUnicode(bytes, systemCodePage()); }

    // The iconv name of a Windows code-page number; empty when unknown.
    static QByteArray iconvName(int codePage);
};

}  // namespace brivon
