#pragma once
// The studio's small deck pictures: the kind icons of its image list (numbered from 1) and the two
// origin pictures, drawn at the size of the label that shows them. UI thread only.

#include <QPixmap>
#include <QSize>

namespace brivon::onair {

// Image `number` of the deck boxes' image list: 1 song, 2 jingle, 3 commercial, 4 event, 5 voice,
// 7 forced clock, 10 sweeper. A number the list does not hold gives a null pixmap.
QPixmap deckKindImage(int number, QSize size, qreal devicePixelRatio);

// The deck's origin picture: 1 from a playlist or by hand (imgPlaylistSource), 2 from the automatic
// refill (imgAutoSource). Other numbers give a null pixmap.
QPixmap deckSourceImage(int number, QSize size, qreal devicePixelRatio);

}  // namespace brivon::onair
