// The database browser on a real station database: each view's rows and columns under its
// filters, the hand-over of the highlighted item, the songs' row format and the search state
// kept per view.

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "audio/bnStudioPlayer.h"
#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "data/DatabaseRetrieval.h"
#include "elements/GridGroupStrip.h"
#include "import/ImportFixture.h"
#include "onair/panels/ctlFileBrowser.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/OleDate.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using playlists::bnPlaylistEditor;

const QDateTime kNow(QDate(2026, 3, 2), QTime(12, 0, 30));

class DatabaseBrowserTest : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        GenProperties.InstantSearch = 1;
        GenProperties.NewlyAddedSongs = 2;
        setLocalDefaults(LocalProperties);
        Clock::setFixed(kNow);
        for (const char* key : {"Songs", "lblBrowseSweepers", "lblVoiceTracks",
                                "cmdFindJingles", "cmdFindSpots", "chkEvents", "All", "PleaseSelect"})
            LanguageDictionary::instance().add(key, bracket(key));
        LanguageDictionary::instance().add("msgCannotAddHighlightedTrack", "Wait /a minutes");
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_messages << r.text;
            return kMsgOk;
        });
        exec("INSERT INTO snCat1 (AUID, fldMusicType) VALUES (500, 'Pop'), (501, 'Rock')");
        exec("INSERT INTO snCat2 (AUID, fldMusicType) VALUES (600, 'Dance')");
        exec("INSERT INTO snCat3 (AUID, fldMusicType) VALUES (700, '80s')");
        exec("INSERT INTO snProperties (AUID, fldPropertyName) VALUES (1, 'Live'), (2, 'Liv')");
        const double now = OleDate::fromDateTime(kNow).value();
        auto song = [&](int id, const QString& artist, const QString& title, const QVariant& album, int cat1,
                        int year, int priority, const QString& props, double entry, const QVariant& last,
                        int enabled = -1, int automatic = -1) {
            insert("snDatabase", {{"AUID", id},           {"fldARTISTNAME", artist}, {"fldTitle", title},
                                  {"fldAlbum", album},    {"fldCat1a", cat1},        {"fldCat2", 600},
                                  {"fldCat3", 700},       {"fldYear", year},         {"fldPriority", priority},
                                  {"fldProperties", props}, {"fldEntryDate", entry}, {"fldLastBroadcast", last},
                                  {"fldEnabled", enabled}, {"fldEnabledAuto", automatic},
                                  {"fldFilename", "s" + QString::number(id) + ".mp3"}, {"fldDuration", 185},
                                  {"fldStartPOS", 1},     {"fldIntroPos", 11}});
        };
        song(10, "Abba", "Waterloo", "Gold", 500, 1974, 1, "|Live|", now - 30, now - 100.0 / 1440);
        song(11, "Queen", "Bicycle", "Jazz", 501, 0, 2, "|Liv|", now - 20, QVariant());
        song(12, "O'Hara \"Q\"", "50% _off_", QVariant(), 500, 1990, 3, "", now - 10, QVariant(), -1, 0);
        song(13, "Ελένη", "Τραγούδι", "Άλμπουμ", 501, 2001, 1, "", now - 5, QVariant());
        song(14, "Hidden", "Disabled", "X", 500, 2001, 1, "", now, QVariant(), 0);
        auto element = [&](int id, int type, int status, const QString& author, const QString& title,
                           const QString& props) {
            insert("Elements_List", {{"AUID", id},          {"fldElementType", type}, {"fldStatus", status},
                                     {"fldAuthor", author}, {"fldTitle", title},      {"fldProperties", props},
                                     {"fldFilename", "e" + QString::number(id) + ".wav"}, {"fldDuration", 5}});
        };
        element(20, 2, 1, "Station", "ID One", "|Top|");
        element(21, 2, 1, "Station", "ID Two", "|Stop|");
        element(22, 2, 0, "Station", "ID Off", "|Top|");
        element(30, 6, 1, "Anna", "Sweep", "");
        element(40, 8, 1, "Anna", "Voice One", "Anna");
        element(41, 8, 1, "Bob", "Voice Two", "Bob");
        element(50, 10, 1, "Desk", "News", "|News|");
        element(51, 10, 1, "Desk", "Weather", "|Newsy|");
        exec("INSERT INTO Elements_Jingles_Categories (fldCategoryName) VALUES ('Top')");
        exec("INSERT INTO Elements_Events_Categories (fldCategoryName) VALUES ('News')");
        exec("INSERT INTO Elements_VTracks_Voices (fldVoiceName) VALUES ('Anna'), ('Bob')");
        exec("INSERT INTO Com_List (AUID, fldTitle, fldStatus, fldExpires) VALUES (1, 'Sale', 1, :a), "
             "(2, 'Old', 1, :b), (3, 'Off', 0, :a)",
             {{":a", now + 5}, {":b", now - 1}});
        exec("INSERT INTO Com_Files (AUID, fldReferencedCom, fldAlias, fldFilename, fldDuration) VALUES "
             "(60, 1, 'A', 'c1.mp3', 30), (61, 2, 'B', 'c2.mp3', 30), (62, 3, 'C', 'c3.mp3', 30)");
    }
    void TearDown() override {
        deleteTopLevelWindows();
        setMessageBoxPresenter({});
        Clock::clearFixed();
        ImportFixture::TearDown();
    }

    bnPlaylistEditor* browser(bool editor) {
        auto* b = new bnPlaylistEditor;
        b->resize(1000, 600);
        b->IgnoreSelectionRestrict = editor;
        b->InitializeControl(editor);
        b->show();
        return b;
    }
    static QList<qint64> ids(ui::DataGrid* g) {
        QList<qint64> out;
        for (int r = 1; r <= g->rowCount(); ++r) out << g->value(r, 1).toLongLong();
        return out;
    }
    static void pick(QComboBox* list, const QString& text) {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }

    QStringList m_messages;
};

TEST_F(DatabaseBrowserTest, ViewsAndFiltersListTheirRows) {
    struct Case {
        const char* name;
        qint32 view;
        std::function<void(bnPlaylistEditor*)> set;
        QList<qint64> rows;
    };
    const QList<Case> cases = {
        {"songs: enabled only, artist order", 1, {}, {10, 12, 11, 13}},
        {"songs: first category", 1, [](auto* b) { pick(b->cboCat1, "Rock"); }, {11, 13}},
        {"songs: year unspecified", 1, [](auto* b) { b->cboDating->setCurrentIndex(1); }, {11}},
        {"songs: priority 3", 1, [](auto* b) { b->cboPriorities->setCurrentIndex(3); }, {12}},
        {"songs: whole property", 1, [](auto* b) { pick(b->cboProperties, "Liv"); }, {11}},
        {"songs: album field skips Null albums", 1, [](auto* b) { b->cboSearchFields->setCurrentIndex(3); b->cmdSearch->click(); }, {10, 11, 13}},
        {"songs: new additions", 1, [](auto* b) { b->cmdNewAdditions->click(); }, {13, 12}},
        {"songs: an apostrophe", 1, [](auto* b) { b->txtSearch->setText("O'Hara"); b->cmdSearch->click(); }, {12}},
        {"songs: a double quote searches an apostrophe", 1, [](auto* b) { b->txtSearch->setText("O\"H"); }, {12}},
        {"songs: % and _", 1, [](auto* b) { b->txtSearch->setText("50% _o"); }, {12}},
        {"songs: super search", 1, [](auto* b) { b->cmdSuperSearch->setChecked(true); b->txtSearch->setText("cycl"); b->cmdSearch->click(); }, {11}},
        {"songs: Greek text", 1, [](auto* b) { b->txtSearch->setText("Ελ"); }, {13}},
        {"songs: wildcard star", 1, [](auto* b) { b->txtSearch->setText("*loo"); }, {10}},
        {"jingles: status 1 only", 2, {}, {20, 21}},
        {"jingles: whole category name", 2, [](auto* b) { pick(b->cboJinCategories, "Top"); }, {20}},
        {"spots: active and not expired", 4, {}, {60}},
        {"sweepers", 6, {}, {30}},
        {"voice tracks", 6, [](auto* b) { b->cboSweeperOrVT->setCurrentIndex(1); }, {40, 41}},
        {"voice tracks: voice", 6, [](auto* b) { b->cboSweeperOrVT->setCurrentIndex(1); pick(b->cboVTNames, "Bob"); }, {41}},
        {"events: whole category", 10, [](auto* b) { pick(b->cboEventCategories, "News"); }, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bnPlaylistEditor* b = browser(true);
        b->ShowView(c.view);
        if (c.set) c.set(b);
        ui::DataGrid* grid = c.view == 1 ? b->grdSongs : c.view == 2 ? b->grdJingles : c.view == 4 ? b->grdSpots
                             : c.view == 10 ? b->grdEvents : b->grdSweepers;
        EXPECT_EQ(ids(grid), c.rows);
        EXPECT_NE(b->lblRecordCount->text(), QStringLiteral("Invalid Search"));
        EXPECT_TRUE(b->lblRecordCount->text().startsWith(QString::number(c.rows.size()) + ' '))
            << b->lblRecordCount->text().toStdString();
        EXPECT_EQ(grid->fieldName(1), QStringLiteral("AUID"));
        delete b;
    }
}

TEST_F(DatabaseBrowserTest, ColumnsOfEachViewAndTheTwentyRowLimit) {
    bnPlaylistEditor* b = browser(true);
    const QStringList songs = {"AUID", "fldArtistName", "fldTitle", "fldDuration", "fldCat1a", "fldFilename",
                               "fldAlbum", "fldEntryDate", "fldLastBroadcast", "fldIntro", "fldCat2", "fldCat3",
                               "fldProperties", "fldEnabledAuto", "fldYear", "fldBeatsPerMinute", "fldSongWriter",
                               "fldComposer"};
    ASSERT_EQ(b->grdSongs->columnCount(), songs.size());
    for (int c = 1; c <= songs.size(); ++c) EXPECT_EQ(b->grdSongs->fieldName(c).toLower(), songs[c - 1].toLower());
    for (int c : {1, 6, 11, 12, 14}) EXPECT_FALSE(b->grdSongs->isColumnVisible(c)) << c;
    EXPECT_EQ(b->grdSongs->columnCaption(16), QStringLiteral("BPM"));

    for (int i = 0; i < 30; ++i)
        insert("snDatabase", {{"fldARTISTNAME", "Zed " + QString::number(i)}, {"fldTitle", "T"}, {"fldEnabled", -1}});
    b->txtSearch->setText("Z");  // instant search: at most 20 rows
    EXPECT_EQ(b->grdSongs->rowCount(), 20);
    b->cmdSearch->click();
    EXPECT_EQ(b->grdSongs->rowCount(), 30);
    b->txtSearch->clear();
    EXPECT_EQ(b->grdSongs->rowCount(), 34);
}

// The lists take the width less 1100 twips and the height less 3690 from (1050, 690); the search
// block keeps 8520 wide, 100 from the right and 170 over the player; the player and the exit
// button keep their distances to the bottom: at any size the host gives the control.
TEST_F(DatabaseBrowserTest, ThePlacesFollowTheControlsSize) {
    bnPlaylistEditor* b = browser(true);
    using ui::twipsToPixels;
    for (QSize size : {QSize(660, 636), QSize(1000, 600), QSize(1280, 900)}) {
        SCOPED_TRACE(size.width());
        b->resize(size);
        QCoreApplication::processEvents();
        const int w = size.width(), h = size.height();
        auto near = [](int a, int e) { return std::abs(a - e) <= 1; };
        for (QWidget* g : std::initializer_list<QWidget*>{b->grdSongs, b->grdJingles, b->grdSpots, b->grdSweepers,
                                                          b->grdEvents, b->grdFiles}) {
            SCOPED_TRACE(g->objectName().toStdString());
            const QRect r = g->geometry();
            EXPECT_TRUE(near(r.x(), twipsToPixels(1050)) && near(r.y(), twipsToPixels(690))) << r.x() << "," << r.y();
            EXPECT_TRUE(near(r.width(), w - twipsToPixels(1100))) << r.width();
            EXPECT_TRUE(near(r.height(), h - twipsToPixels(3690))) << r.height();
        }
        const QRect exit = b->cmdExitPlaylist->geometry();
        EXPECT_TRUE(near(w - exit.right() - 1, twipsToPixels(80)));
        EXPECT_TRUE(near(h - exit.bottom() - 1, twipsToPixels(80)));
        const QRect player = b->bnIndexPreviewer->geometry();
        EXPECT_EQ(player.x(), 0);
        EXPECT_TRUE(near(h - player.bottom() - 1, twipsToPixels(90)));
        EXPECT_TRUE(near(player.width(), w - exit.width() - twipsToPixels(150))) << player.width();
        const QRect search = b->frSearchControls->geometry();
        EXPECT_TRUE(near(search.width(), twipsToPixels(8520)));
        EXPECT_TRUE(near(w - search.right() - 1, twipsToPixels(100)));
        EXPECT_TRUE(near(player.y() - search.bottom() - 1, twipsToPixels(170)));
        // The filter panel of the view stands at (4455, 225) inside the search block.
        EXPECT_EQ(b->frViewSongs->pos(), QPoint(twipsToPixels(4455), twipsToPixels(225)));
        EXPECT_TRUE(search.contains(b->frViewSongs->geometry().translated(search.topLeft())));
    }
    // The songs menu offers expanding and collapsing only while the groupings are shown.
    auto menuOffers = [b] {
        b->mnSongSelections->popup(QPoint(10, 10));
        const bool offered = b->mnExpandGroups->isEnabled() && b->mnCollapseGroups->isEnabled();
        EXPECT_EQ(b->mnExpandGroups->isEnabled(), b->mnCollapseGroups->isEnabled());
        b->mnSongSelections->hide();
        return offered;
    };
    EXPECT_FALSE(menuOffers());
    // The group-by box takes the top of the songs' place; the other lists keep theirs whole.
    b->mnShowGroups->trigger();
    EXPECT_TRUE(menuOffers());
    ASSERT_TRUE(b->grpSongs->isVisibleTo(b));
    EXPECT_EQ(b->grdSongs->y(), b->grpSongs->geometry().bottom() + 1);
    EXPECT_EQ(b->grdSongs->geometry().bottom(), b->grdJingles->geometry().bottom());
    b->resize(900, 700);
    EXPECT_EQ(b->grdSongs->geometry().bottom(), b->grdJingles->geometry().bottom());
    EXPECT_EQ(b->grpSongs->width(), b->grdJingles->width());
    b->mnShowGroups->trigger();
    EXPECT_FALSE(b->grpSongs->isVisibleTo(b));
    EXPECT_EQ(b->grdSongs->geometry(), b->grdJingles->geometry());
}

TEST_F(DatabaseBrowserTest, ModeButtonsPositionListAndWhatTheHostKeeps) {
    bnPlaylistEditor* b = browser(false);
    // Add, Replace and Insert in turn: exactly one light green; Add also pressed.
    const QColor light(0, 192, 0), dark(0, 128, 0);
    auto face = [](QPushButton* p) { return p->palette().color(QPalette::Button); };
    for (QPushButton* pressed : {b->cmdReplace, b->cmdInsert, b->cmdAdd}) {
        SCOPED_TRACE(pressed->objectName().toStdString());
        pressed->click();
        for (QPushButton* m : {b->cmdAdd, b->cmdReplace, b->cmdInsert})
            EXPECT_EQ(face(m), m == pressed ? light : dark) << m->objectName().toStdString();
        EXPECT_EQ(b->cmdAdd->isChecked(), pressed == b->cmdAdd);
    }
    EXPECT_EQ(b->EnterMode, 0);

    // The Position list: the entry's code, at once; the kept value is another thing.
    ASSERT_EQ(b->cboSweeperPosition->count(), 5);
    b->cboSweeperPosition->setCurrentIndex(2);  // end of song
    EXPECT_EQ(b->SweeperPosition, -3);
    EXPECT_EQ(b->PlaceOfSweeper(), -3);
    EXPECT_EQ(b->PlaceOfSweeperValue, 0);
    QSignalSpy changed(b, &bnPlaylistEditor::propertyChanged);
    b->cboSweeperPosition->setCurrentIndex(4);
    b->setPlaceOfSweeper(-3);
    EXPECT_EQ(b->PlaceOfSweeper(), -6);  // the list, not the written value
    EXPECT_EQ(b->PlaceOfSweeperValue, -3);
    b->setEnabled(false);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("PlaceOfSweeper"));
    EXPECT_EQ(changed[1][0].toString(), QStringLiteral("Enabled"));
    delete b;

    // A browser made again for the same host reads the place back, but starts enabled: a state
    // written at run time is not carried into the next start. Another host keeps its own.
    QWidget host;
    host.setObjectName(QStringLiteral("frmHost"));
    auto* again = new bnPlaylistEditor(&host);
    EXPECT_EQ(again->PlaceOfSweeperValue, 0);
    again->setPlaceOfSweeper(-4);
    again->setEnabled(false);
    delete again;
    auto* third = new bnPlaylistEditor(&host);
    EXPECT_EQ(third->PlaceOfSweeperValue, -4);
    EXPECT_TRUE(third->isEnabled());
    // The host's own disabling is not the control's; taking the default again leaves nothing kept.
    QSignalSpy told(third, &bnPlaylistEditor::propertyChanged);
    host.setEnabled(false);
    host.setEnabled(true);
    EXPECT_EQ(told.size(), 0);
    third->setPlaceOfSweeper(0);
    delete third;
    auto* fourth = new bnPlaylistEditor(&host);
    EXPECT_EQ(fourth->PlaceOfSweeperValue, 0);
    auto* loose = new bnPlaylistEditor;
    EXPECT_EQ(loose->PlaceOfSweeperValue, -3);
    EXPECT_TRUE(loose->isEnabled());
    delete loose;
    // A kept "Enabled" (set by whoever sets up the station) is honoured.
    SettingsRegistry().SetValue(RegistryRootKey() + "\\Controls\\frmHost.bnPlaylistEditor", "Enabled", 0, REG_DWORD);
    auto* fifth = new bnPlaylistEditor(&host);
    EXPECT_FALSE(fifth->isEnabled());
}

// A click on a list's header sorts its rows; the sort's own reset asks for no second one.
TEST_F(DatabaseBrowserTest, AHeaderClickSortsTheList) {
    bnPlaylistEditor* b = browser(true);
    QHeaderView* header = b->grdSongs->view()->header();
    ASSERT_TRUE(header->isSortIndicatorShown());
    const int title = playlists::songcol::kTitle - 1;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(title) + 5, header->height() / 2));
    QStringList titles;
    for (int r = 1; r <= b->grdSongs->rowCount(); ++r) titles << b->grdSongs->value(r, playlists::songcol::kTitle).toString();
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end(), [](const QString& x, const QString& y) { return x.compare(y) < 0; });
    if (header->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(titles.size(), 4);
    EXPECT_EQ(titles, sorted);
}

TEST_F(DatabaseBrowserTest, HandsOverTheHighlightedItem) {
    struct Case {
        qint32 mode;
        qint32 tab;
        bool voices;
        qint32 view;
        QVariant item;
    };
    const QList<Case> cases = {{0, 1, false, 1, 10}, {1, 2, false, 2, 20}, {2, 4, false, 4, 60},
                               {0, 6, false, 6, 30}, {1, 6, true, 8, 40},  {2, 10, false, 10, 50}};
    bnPlaylistEditor* b = browser(true);
    QSignalSpy spy(b, &bnPlaylistEditor::EnterClicked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        b->cboSweeperOrVT->setCurrentIndex(c.voices ? 1 : 0);
        b->ShowView(c.tab);
        (c.mode == 0 ? b->cmdAdd : c.mode == 1 ? b->cmdReplace : b->cmdInsert)->click();
        b->cmdEnter->click();
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy[0][0].toInt(), c.mode);
        EXPECT_EQ(spy[0][1].toInt(), c.view);
        EXPECT_EQ(spy[0][2].toLongLong(), c.item.toLongLong());
        spy.clear();
    }
    // Files: -1, with the path in SelectedFile.
    const QString file = audio("one.wav", AudioFormat::Wav, AudioSpec{});
    const qint64 preset = insert("tblAudioFilePresets", {{"fldFolderCaption", "Audio"}, {"fldFolderRoot", m_audio.path()}});
    FillCombo(b->cboFolderPresets, 21, 2, false);
    b->ShowView(12);
    b->cboFolderPresets->setCurrentIndex(b->cboFolderPresets->findData(int(preset)));
    ASSERT_TRUE(b->grdFiles->nodeOf(file));
    b->grdFiles->FileSelected(file);
    b->grdFiles->FileEntered(file);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][1].toInt(), 12);
    EXPECT_EQ(spy[0][2].toInt(), -1);
    EXPECT_EQ(b->SelectedFile, file);
    spy.clear();

    // An empty list hands nothing over.
    b->ShowView(1);
    b->txtSearch->setText("nothing like this");
    b->cmdSearch->click();
    ASSERT_EQ(b->grdSongs->rowCount(), 0);
    b->cmdEnter->click();
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(DatabaseBrowserTest, RestTimeRefusesInTheStudioOnly) {
    setGeneral("User Selection Restrict", "1");
    LocalProperties.SongBlockingMinutes() = 120;
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        m_messages.clear();
        bnPlaylistEditor* b = browser(editor);
        QSignalSpy spy(b, &bnPlaylistEditor::EnterClicked);
        b->grdSongs->setCurrentPosition(b->grdSongs->findRow(1, 10));
        b->cmdEnter->click();
        if (editor) {
            EXPECT_EQ(spy.size(), 1);
            EXPECT_TRUE(m_messages.isEmpty());
        } else {
            EXPECT_EQ(spy.size(), 0);
            EXPECT_EQ(m_messages, QStringList{"Wait 20 minutes"});
        }
        // A song never broadcast is never refused.
        b->grdSongs->setCurrentPosition(b->grdSongs->findRow(1, 11));
        b->cmdEnter->click();
        EXPECT_EQ(spy.size(), editor ? 2 : 1);
        delete b;
    }
}

TEST_F(DatabaseBrowserTest, SongRowFormat) {
    LocalProperties.SongBlockingMinutes() = 120;
    const double now = OleDate::fromDateTime(kNow).value();
    // Whole-minute boundaries: 119 minutes back is PLAYED, 120 is not.
    exec("UPDATE snDatabase SET fldLastBroadcast = :t WHERE AUID = 10", {{":t", now - 119.0 / 1440}});
    exec("UPDATE snDatabase SET fldLastBroadcast = :t WHERE AUID = 11", {{":t", now - 120.0 / 1440}});
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        bnPlaylistEditor* b = browser(editor);
        ui::DataGrid* g = b->grdSongs;
        auto font = [g](qint64 id, int column) {
            const int r = g->findRow(1, id);
            return g->gridModel()->data(g->gridModel()->index(r - 1, column - 1), Qt::FontRole).value<QFont>();
        };
        EXPECT_EQ(font(10, 3).strikeOut(), !editor);
        EXPECT_FALSE(font(11, 3).strikeOut());
        auto back = [g](qint64 id, int column) {
            const int r = g->findRow(1, id);
            return g->gridModel()->data(g->gridModel()->index(r - 1, column - 1), Qt::BackgroundRole).value<QColor>();
        };
        EXPECT_EQ(back(13, 2), QColor(243, 243, 243));  // the main column's "Artist" style
        EXPECT_EQ(back(13, 4), QColor(255, 255, 179));  // "Duration"
        EXPECT_EQ(back(10, 2), editor ? QColor(243, 243, 243) : QColor(128, 0, 0));  // "PLAYED" over it
        EXPECT_EQ(back(12, 2), QColor(128, 255, 255));                                 // "FROZEN"
        EXPECT_TRUE(font(12, 2).italic());  // not enabled for automation
        EXPECT_FALSE(font(10, 2).italic());
        const int r = g->findRow(1, 11);
        EXPECT_EQ(g->text(r, 5), QStringLiteral("Rock(Dance)80s"));
        EXPECT_EQ(g->text(g->findRow(1, 10), 5), QStringLiteral("Pop(Dance)80s"));
        // Dates read as dates, not as the stored day numbers; no broadcast is an empty cell.
        EXPECT_EQ(g->text(r, 8), DateFormat::format(OleDate(now - 20), "dd/mm/yyyy hh:nn"));
        EXPECT_EQ(g->text(r, 9), "02/03/2026 10:00");
        EXPECT_EQ(g->text(g->findRow(1, 13), 9), QString());
        EXPECT_EQ(g->text(r, 15), QStringLiteral("0000"));
        EXPECT_EQ(g->text(g->findRow(1, 10), 15), QStringLiteral("1974"));
        EXPECT_EQ(g->text(r, 4), StringManipulation::SecondsToText(185));
        delete b;
    }
    // A song without its lower levels shows its first category alone, not "Pop()".
    exec("UPDATE snDatabase SET fldCat2 = 0, fldCat3 = 0 WHERE AUID = 10");
    exec("UPDATE snDatabase SET fldCat2 = 0 WHERE AUID = 11");
    bnPlaylistEditor* b = browser(true);
    EXPECT_EQ(b->grdSongs->text(b->grdSongs->findRow(1, 10), 5), QStringLiteral("Pop"));
    EXPECT_EQ(b->grdSongs->text(b->grdSongs->findRow(1, 11), 5), QStringLiteral("Rock 80s"));
    delete b;
}

TEST_F(DatabaseBrowserTest, ViewsKeepTheirSearchAndCountAndFillingRunsNoQuery) {
    bnPlaylistEditor* b = browser(true);
    b->txtSearch->setText("Abba");
    const QString songsCount = b->lblRecordCount->text();
    EXPECT_TRUE(songsCount.startsWith("1 ")) << songsCount.toStdString();
    b->ShowView(2);
    EXPECT_EQ(b->txtSearch->text(), QString());
    b->txtSearch->setText("ID T");
    const QString jinglesCount = b->lblRecordCount->text();
    const int before = b->queriesRun();
    b->ShowView(1);
    EXPECT_EQ(b->txtSearch->text(), QStringLiteral("Abba"));
    EXPECT_EQ(b->lblRecordCount->text(), songsCount);
    b->ShowView(2);
    EXPECT_EQ(b->txtSearch->text(), QStringLiteral("ID T"));
    EXPECT_EQ(b->lblRecordCount->text(), jinglesCount);
    EXPECT_EQ(b->queriesRun(), before);  // filled views are not queried again

    b->FillCombos(false);
    b->FillCombos(true);
    EXPECT_EQ(b->queriesRun(), before);
    b->cmdReset->click();
    EXPECT_EQ(b->queriesRun(), before + 1);
}

TEST_F(DatabaseBrowserTest, AQueryAskedForDuringOneRunsOnceAfterIt) {
    bnPlaylistEditor* b = browser(true);
    const int before = b->queriesRun();
    // The query's first yield lets this click in: it must wait, not nest.
    QTimer::singleShot(0, b, [b] { b->cmdSearch->click(); });
    b->cmdSearch->click();
    EXPECT_EQ(b->queriesRun(), before + 2);
    EXPECT_EQ(b->grdSongs->rowCount(), 4);
}

TEST_F(DatabaseBrowserTest, BadQueryAndMissingPresetFolder) {
    bnPlaylistEditor* b = browser(true);
    exec("DROP VIEW AllSongs");
    b->cmdSearch->click();
    EXPECT_EQ(b->lblRecordCount->text(), QStringLiteral("Invalid Search"));
    EXPECT_EQ(b->txtSearch->palette().color(QPalette::Base), QColor(255, 128, 128));
    b->ShowView(2);
    EXPECT_EQ(b->txtSearch->palette().color(QPalette::Base), QColor(255, 255, 255));
    b->ShowView(1);
    EXPECT_EQ(b->lblRecordCount->text(), QStringLiteral("Invalid Search"));

    const qint64 preset = insert("tblAudioFilePresets", {{"fldFolderCaption", "Gone"}, {"fldFolderRoot", m_audio.path() + "/gone"}});
    FillCombo(b->cboFolderPresets, 21, 2, false);
    b->ShowView(12);
    b->cboFolderPresets->setCurrentIndex(b->cboFolderPresets->findData(int(preset)));
    EXPECT_EQ(b->grdFiles->AudioFilesFound, 0);
    EXPECT_EQ(b->lblRecordCount->text(), QString());
}

}  // namespace
}  // namespace brivon::test
