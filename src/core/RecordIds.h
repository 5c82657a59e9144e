#pragma once
// The keys of a song and of an element as every seam between the areas passes them: the AUID of
// their table, a 32-bit whole number (a deck's record column and a grid's key column hold the same
// number in other types; they convert once, where they are read).

#include <QtGlobal>

namespace brivon {

using SongId = qint32;
using ElementId = qint32;

}  // namespace brivon
