// Names in Greek, Cyrillic and accented Latin typed into the program's artist and song cards on
// the demo station, then twenty programme minutes on air (the studio as its entry point wires it,
// in automation on the "No sound" device, faster than the wall): the stock sqlite3 tool finds the
// file sound before and after, what aired is logged under the new names, and every lookup of the
// program finds exactly the song it names, its ASCII neighbours included.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSet>

#include "KilledStudio.h"
#include "data/SongsSearchIndex.h"
#include "songs/frmSongs_ArtistCard.h"
#include "songs/frmSongs_SongCard.h"
#include "support/SongLookups.h"
#include "support/StockSqlite.h"

using namespace brivon;
using namespace brivon::onair;
using namespace brivon::test::killed;
using brivon::test::stockIntegrityCheck;

namespace {

// One new name for each of the demo's twenty artists, and titles for some of their songs.
const char* const kArtists[] = {
    "Μάνος Χατζιδάκις", "Ёлка",          "Élodie Brun", "Zoë Keating", "Ελένη Καραΐνδρου",
    "Алла Пугачёва",    "Ça Ira",        "Dena Voss",   "Ηλίας",       "Борис Гребенщиков",
    "Tomas Hale",       "Søren Ølgaard", "ΆΛΚΗΣΤΙΣ",    "Жанна",       "Lio Carver",
    "Ångström",         "Νίκος",         "Эдита",       "Zebra Lane",  "Ñandú"};
const char* const kTitles[] = {"Άσπρη Μέρα", "Прованс",  "Éclat Nouveau", "Ωραία Νύχτα",
                               "Около тебя", "Ça Ira",   "Ένα",           "Выпускной",
                               "Fête",       "Συννεφιά", "Долго",         "Échappée"};

QList<qint64> songsOf(const QString& artist, const QString& title) {
    return brivon::test::songsOf(MainConnection(), artist, title);
}

bool isAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 127) return false;
    return true;
}

}  // namespace

TEST(ForeignNamesOnAir, TwentyMinutesOnAirKeepTheFileSoundAndTheLookupsRight) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    Station station("ForeignNamesOnAir.*");
    ASSERT_NO_FATAL_FAILURE(layOutDemoWithBreaks(station));
    const QString database = station.database();

    // The names, through the cards as a music scheduler types them.
    App::setPath(station.folder());
    setMessageBoxPresenter([](const MessageBoxRequest& r) {
        return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
    });
    ASSERT_TRUE(MainConnection().open(database, uiConnectionOptions()))
        << MainConnection().lastError().toStdString();
    QList<qint64> artists, songs;
    {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT AUID FROM snArtists WHERE AUID IN "
                                   "(SELECT fldArtistCode FROM snDatabase) ORDER BY AUID"));
        ASSERT_TRUE(q.exec());
        while (q.next()) artists << q.value(0).toLongLong();
        db::Query s(MainConnection(), QStringLiteral("SELECT AUID FROM snDatabase ORDER BY AUID"));
        ASSERT_TRUE(s.exec());
        while (s.next()) songs << s.value(0).toLongLong();
    }
    ASSERT_EQ(artists.size(), 20);
    {
        QPointer<frmSongs_ArtistCard> card = frmSongs_ArtistCard::instance();
        for (int i = 0; i < 20; ++i) {
            card->GetRecord(qint32(artists[i]), false);
            card->txtArtistName->setText(QString::fromUtf8(kArtists[i]));
            card->txtArtistSurname->setText(QString());
            card->cmdOK_Click();
        }
        delete card;
    }
    {
        QPointer<frmSongs_SongCard> card = frmSongs_SongCard::instance();
        for (int i = 0; i < int(std::size(kTitles)); ++i) {
            card->GetRecord(qint32(songs[i * 3]));
            card->txtSongTitle->setText(QString::fromUtf8(kTitles[i]));
            card->cmdOK_Click();
        }
        delete card;
    }
    QMap<qint64, std::pair<QString, QString>> named;  // song -> artist, title
    {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT AUID, fldARTISTNAME, fldTitle FROM snDatabase"));
        ASSERT_TRUE(q.exec());
        while (q.next())
            named.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    }
    for (int i = 0; i < int(std::size(kTitles)); ++i)
        EXPECT_EQ(named.value(songs[i * 3]).second, QString::fromUtf8(kTitles[i]))
            << "the song card did not store the title";
    EXPECT_TRUE(named.value(songs[0]).first == QString::fromUtf8(kArtists[0]))
        << "the artist card did not rename the artist's songs";
    MainConnection().close();
    ASSERT_EQ(stockIntegrityCheck(database), "ok");

    // Twenty programme minutes on air, from a quarter hour's break on.
    const qint64 quarter = 15 * 60 * 1000;
    const qint64 from = (QDateTime::currentMSecsSinceEpoch() / quarter + 1) * quarter - 60 * 1000;
    const double runS = 20 * 60;
    ASSERT_TRUE(station.start(from, runS));
    ASSERT_TRUE(station.waitForCleanEnd(int(runS * 1000 / kSpeed) + 120000));
    EXPECT_EQ(stockIntegrityCheck(database), "ok");

    const int aired = countRows(database, "SELECT COUNT(*) FROM snMusicBroadcasts");
    EXPECT_GE(aired, 20);
    const QStringList music = logLines(station.folder() + "/Logs/", "Music");
    EXPECT_EQ(music.size(), aired);
    int foreignLines = 0;
    for (const QString& line : music) foreignLines += isAscii(line) ? 0 : 1;
    EXPECT_GT(foreignLines, 0) << "no song under a new name aired";

    // Every song looked up by its artist and title: exactly itself, ASCII ones in any case.
    ASSERT_TRUE(MainConnection().open(database, uiConnectionOptions()));
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const auto& [artist, title] = it.value();
        EXPECT_EQ(songsOf(artist, title), QList<qint64>{it.key()})
            << artist.toStdString() << " / " << title.toStdString();
        if (isAscii(artist) && isAscii(title)) {
            EXPECT_EQ(songsOf(artist.toUpper(), title.toLower()), QList<qint64>{it.key()})
                << artist.toStdString() << " / " << title.toStdString();
        }
    }
    // The searches find the new names in another case of their alphabet.
    for (const char* text : {"ΧΑΤΖΙΔΆΚΙΣ", "ёлка", "ÉCLAT"}) {
        db::Query q(MainConnection(), QStringLiteral("SELECT count(*) FROM snDatabase_Search "
                                                     "WHERE snDatabase_Search MATCH :p"));
        ASSERT_TRUE(q.exec({{QStringLiteral(":p"), songsSearchPhrase(QString::fromUtf8(text))}}) &&
                    q.next())
            << q.error().toStdString();
        EXPECT_GT(q.value(0).toInt(), 0) << text;
    }
    MainConnection().close();
    setMessageBoxPresenter({});
}
