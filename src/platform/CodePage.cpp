/*
 * Converts text through iconv, with UTF-8 as the Unicode side of each conversion. Both directions
 * turn the Windows number into an iconv name, open a converter for that one call, and fall back to
 * plain UTF-8 when the number is unknown or iconv refuses it. UTF-8 itself goes straight through
 * Qt. The only shared state is the system code page number.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

namespace brivon {

namespace {
// Atomic because threads may read and set it at the same time. The two conversion methods take
// their code page as an argument and do not look at this value.
std::atomic<int> g_systemCodePage{CodePage::kUtf8};

// Owns one iconv descriptor and closes it on each way out. Copying is deleted because two owners
// would close the same descriptor twice.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open reports failure as (iconv_t)-1, not as null, so a null test would not detect it.
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};
}  // namespace

int CodePage::systemCodePage() { return g_systemCodePage.load(); }
void CodePage::setSystemCodePage(int codePage) { g_systemCodePage.store(codePage); }

QByteArray CodePage::iconvName(int codePage) {
    switch (codePage) {
        case kUtf8: return "UTF-8";
        case 1200: return "UTF-16LE";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        case 28592: return "ISO-8859-2";
        case 28595: return "ISO-8859-5";
        case 28597: return "ISO-8859-7";
        case 28599: return "ISO-8859-9";
        case 28605: return "ISO-8859-15";
        case 20866: return "KOI8-R";
        case 932: return "CP932";
        case 936: return "GBK";
        case 949: return "CP949";
        case 950: return "BIG5";
        default: break;
    }
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 437 || codePage == 737 ||
        codePage == 775 || codePage == 850 || codePage == 852 || codePage == 855 ||
        codePage == 857 || codePage == 860 || codePage == 861 || codePage == 862 ||
        codePage == 863 || codePage == 865 || codePage == 866 || codePage == 869 ||
        codePage == 874)
        return "CP" + QByteArray::number(codePage);
    return {};
}

bool CodePage::isSupported(int codePage) {
    QByteArray name = iconvName(codePage);
    if (name.isEmpty()) return false;
    Iconv cd(name.constData(), "UTF-8");
    return cd.ok();
}

QByteArray CodePage::fromUnicode(const QString& text, int codePage) {
    if (codePage == kUtf8) return text.toUtf8();
    QByteArray name = iconvName(codePage);
    Iconv cd(name.constData(), "UTF-8");
    // The name is tested too, since iconv_open may accept an empty name as the locale's encoding.
    if (name.isEmpty() || !cd.ok()) return text.toUtf8();
    QByteArray out;
    // One character at a time, so that one the code page lacks becomes '?' and the rest goes on.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is converted as one unit, so an emoji missing from the code page gives
        // one '?' and not two.
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray in = text.mid(i, len).toUtf8();
        i += len - 1;
        char buf[16];
        char* inp = in.data();
        size_t inLeft = static_cast<size_t>(in.size());
        char* outp = buf;
        size_t outLeft = sizeof buf;
        if (iconv(cd.handle(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            // Puts the descriptor back in its initial state, so the failed character does not
            // affect the next one.
            iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
            out.append('?');
        } else {
            out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
        }
    }
    return out;
}

QString CodePage::toUnicode(const QByteArray& bytes, int codePage) {
    if (codePage == kUtf8) return QString::fromUtf8(bytes);
    QByteArray name = iconvName(codePage);
    Iconv cd("UTF-8", name.constData());
    if (name.isEmpty() || !cd.ok()) return QString::fromUtf8(bytes);
    QByteArray in = bytes;
    QByteArray out;
    char* inp = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char buf[1024];
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd.handle(), &inp, &inLeft, &outp, &outLeft);
        out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no error: iconv has moved inp past what it converted, and the next
            // round continues there with an empty buffer.
            if (errno == E2BIG) continue;
            // A byte the code page leaves undefined: mark it and go on with the next one.
            out.append("\xEF\xBF\xBD");
            // Skipping one byte guarantees progress, so the loop ends even on input that is
            // invalid throughout or cut off inside a multibyte character.
            ++inp;
            --inLeft;
            iconv(cd.handle(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return QString::fromUtf8(out);
}

}  // namespace brivon
