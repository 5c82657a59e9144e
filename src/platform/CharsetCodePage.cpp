/*
 * Picks the code page for a font character-set number in two steps. The switch proposes a number,
 * starting from 1252 for values without a case, and CodePage::isSupported then confirms that it
 * can be converted, so callers get a code page the conversion methods can open, or 1252.
 */
#include "platform/CharsetCodePage.h"

#include "platform/CodePage.h"

namespace brivon {

int codePageOfCharset(int charset) {
    int codePage = 1252;
    switch (charset) {
        case 77:
            codePage = 10000;
            break;  // MAC
        case 128:
            codePage = 932;
            break;  // SHIFTJIS
        case 129:
            codePage = 949;
            break;  // HANGEUL
        case 130:
            codePage = 1361;
            break;  // JOHAB
        case 134:
            codePage = 936;
            break;  // GB2312
        case 136:
            codePage = 950;
            break;  // CHINESEBIG5
        case 161:
            codePage = 1253;
            break;  // GREEK
        case 162:
            codePage = 1254;
            break;  // TURKISH
        case 163:
            codePage = 1258;
            break;  // VIETNAMESE
        case 177:
            codePage = 1255;
            break;  // HEBREW
        case 178:
            codePage = 1256;
            break;  // ARABIC
        case 186:
            codePage = 1257;
            break;  // BALTIC
        case 204:
            codePage = 1251;
            break;  // RUSSIAN
        case 222:
            codePage = 874;
            break;  // THAI
        case 238:
            codePage = 1250;
            break;  // EASTEUROPE
        case 255:
            codePage = 437;
            break;  // OEM
        default:
            break;
    }
    // A table entry alone is not enough: charset 77 proposes 10000, which CodePage::iconvName does
    // not list, so the result is 1252, while 204 gives 1251 wherever iconv can open CP1251.
    return CodePage::isSupported(codePage) ? codePage : 1252;
}

}  // namespace brivon
