#pragma once
// The legacy code page of a font character-set number (the Windows font interface's numbers that
// GenProperties.Charset and the language packs keep): the bytes of old 8-bit texts written on a
// computer set to that character set are in this code page.

namespace brivon {

// 1252 for ANSI, DEFAULT, SYMBOL and numbers this table does not know.
int codePageOfCharset(int charset);

}  // namespace brivon
