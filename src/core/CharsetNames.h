#pragma once
// The font character sets a language pack can name, as the charset lists offer them.

namespace brivon {

struct CharsetName {
    const char* name;
    int number;
};

inline constexpr CharsetName kCharsetNames[] = {
    {"ANSI", 0},
    {"DEFAULT", 1},
    {"SYMBOL", 2},
    {"MAC", 77},
    {"SHIFTJI", 128},
    {"HANGEU", 129},
    {"HANGUL", 129},
    {"JOHAB", 130},
    {"GB2312", 134},
    {"CHINESE BIGS", 136},
    {"GREEK", 161},
    {"TURKISH", 162},
    {"VIETNAMESE", 163},
    {"HEBREW", 177},
    {"ARABIC", 178},
    {"BALTIC", 186},
    {"RUSSIAN", 204},
    {"THAI", 222},
    {"EASTERN EUROPEAN", 238},
    {"OEM", 255},
};

}  // namespace brivon
