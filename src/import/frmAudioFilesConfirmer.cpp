/*
 * Checks that the audio files named in the library tables exist, lists each item as found or
 * missing, and on request disables or deletes the rows of missing ones. startSweep settles rights
 * and consent, then sends the ticked areas one after another through checkArea, which reads an
 * area's rows in full before it tests files and writes changes. The sweep runs on the window's own
 * thread: checkArea lets events in between rows, Cancel sets CancelRequested there, and m_sweeping
 * keeps the window from closing underneath it. The counts run on across areas until ResetOptions
 * clears them.
 */
#include "import/frmAudioFilesConfirmer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "platform/StoredPath.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "shell/SecurityModule.h"

namespace brivon {

// ---------------------------------------------------------------- the list

ConfirmerList::ConfirmerList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The scroll bar counts rows, not pixels: its value is the index of the first row painted.
    verticalScrollBar()->setSingleStep(1);
    updateRange();
}

int ConfirmerList::lineHeight() const { return fontMetrics().height() + 2; }
// Counts whole lines only and never returns less than 1, so a viewport smaller than a line still
// gives a usable page step. A height of 100 with lines of 18 gives 5.
int ConfirmerList::linesInSight() const { return qMax(1, viewport()->height() / lineHeight()); }

void ConfirmerList::updateRange() {
    QScrollBar* bar = verticalScrollBar();
    // The highest value puts the last line at the bottom: 12 lines with 5 in sight give 0..7. A
    // list that fits gives 0..0.
    bar->setRange(0, qMax(0, count() - linesInSight()));
    bar->setPageStep(linesInSight());
}

void ConfirmerList::append(const QString& line) {
    m_lines.push_back(line);
    m_current = count() - 1;
    // The range must grow before the bar is set to its maximum, otherwise the view would stop one
    // line short of the new entry.
    updateRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void ConfirmerList::dropOldest() {
    if (m_lines.empty()) return;
    m_lines.pop_front();
    // All rows move up by one, so the index moves with them and the same line stays highlighted.
    // If the dropped line was the current one, the new first line takes over, or -1 when nothing
    // is left.
    m_current = m_current > 0 ? m_current - 1 : (m_lines.empty() ? -1 : 0);
    updateRange();
    viewport()->update();
}

QString ConfirmerList::line(int row) const {
    return row >= 0 && row < count() ? m_lines[size_t(row)] : QString();
}

QStringList ConfirmerList::lines() const {
    QStringList all;
    all.reserve(count());
    for (const QString& l : m_lines) all << l;
    return all;
}

int ConfirmerList::rowAt(const QPoint& point) const {
    const int row = verticalScrollBar()->value() + point.y() / lineHeight();
    // The test on y is needed because integer division rounds towards zero: a y of -5 would
    // otherwise count as the first visible row. Points below the last line give -1 as well.
    return point.y() >= 0 && row < count() ? row : -1;
}

void ConfirmerList::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int first = verticalScrollBar()->value();
    const int h = lineHeight();
    const int width = viewport()->width();
    // Runs one line past linesInSight to fill the partly visible strip at the bottom: with a
    // height of 100 and lines of 18, the sixth line starts at 90 and is cut off.
    for (int i = 0; i <= linesInSight() && first + i < count(); ++i) {
        const QRect r(0, i * h, width, h);
        const bool current = first + i == m_current;
        if (current) painter.fillRect(r, palette().highlight());
        painter.setPen(current ? palette().highlightedText().color() : palette().text().color());
        painter.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_lines[size_t(first + i)]);
    }
}

void ConfirmerList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of lines in sight depends on the viewport height, so the range is worked out
    // again after every resize.
    updateRange();
}

void ConfirmerList::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) {
        m_current = row;
        viewport()->update();
    }
}

void ConfirmerList::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) emit entryDoubleClicked(row);
}

// ---------------------------------------------------------------- the window

namespace {

constexpr char kLoad[] = "in frmAudioFilesConfirmer.Form_Load ";
constexpr char kSweep[] = "in frmAudioFilesConfirmer.cmdStartSweep_Click ";
constexpr char kSongsWhere[] = " @ Song Integrity Sweeper";
constexpr char kOthersWhere[] = " @ Event Integrity Sweeper";
constexpr int kEventsEveryMs = 20;

QString lang(const char* key) { return LangText(QString::fromLatin1(key)); }

// What a sweep does with a missing item.
enum class Action { Nothing, Disable, Remove };

constexpr int kW = 8400;
constexpr int kH = 6360;
// Offsets within the enclosing group box. The seventh tick box starts at 300 + 6 x 330 = 2280 and
// ends at 2580, inside the 2700 of its frame; an eighth would not fit.
constexpr TwipsRect areaBox(int i) { return {120, 300 + i * 330, 3600, 300}; }
constexpr TwipsRect optionBox(int i) { return {120, 300 + i * 360, 3900, 300}; }

// cmdCancel and cmdFinish share one place, so only one of them may be visible at a time.
// frJSFCIntro covers the lists, the report line and both buttons until the sweep starts.
const ControlPlace kPlaces[] = {
    {"imgHeader", {120, 120, 600, 600}},
    {"lblFilesConfirmTitle", {840, 120, 7320, 360}},
    {"lblFontTest", {840, 480, 7320, 255}},
    {"shHeader", {120, 800, 8160, 30}},
    {"lblQAFilesFound", {120, 900, 4020, 255}},
    {"List1", {120, 1170, 4020, 4080}},
    {"lblFilesNotFound", {4260, 900, 4020, 255}},
    {"List2", {4260, 1170, 4020, 4080}},
    {"lblReport", {120, 5340, 5400, 255}},
    {"lblProgress", {5640, 5340, 2640, 255}},
    {"cmdCancel", {6720, 5760, 1560, 420}},
    {"cmdFinish", {6720, 5760, 1560, 420}},
    {"frJSFCIntro", {120, 900, 8160, 5340}},
    {"lblWelcomeAudioFilesConfirm", {120, 300, 7920, 255}},
    {"lblJSFChelp", {120, 600, 7920, 1080}},
    {"frConfirmWhatDatabases", {120, 1800, 3840, 2700}},
    {"chkSongs", areaBox(0)},
    {"chkAdds", areaBox(1)},
    {"chkJingles", areaBox(2)},
    {"chkEvents", areaBox(3)},
    {"chkSweepers", areaBox(4)},
    {"chkVoiceTracks", areaBox(5)},
    {"chkInstantJingles", areaBox(6)},
    {"frConfirmNotFound", {4080, 1800, 3960, 1500}},
    {"optConfirmRemove", optionBox(0)},
    {"optConfirmDisable", optionBox(1)},
    {"optConfirmDoNothing", optionBox(2)},
    {"lblTo", {4080, 3420, 3960, 255}},
    {"cmdStartSweep", {4560, 4740, 1680, 420}},
    {"cmdStartCancel", {6360, 4740, 1680, 420}},
};

// The tables an action writes, by area; every name comes from here.
enum class Kind { Songs, Spots, Elements, Instants };

// All three conditions matter: a folder that is there but cannot be listed or entered would make
// every file in it look missing.
bool reachableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Finds the items' files where StoredPath::resolve would (mapped prefix, "/" separators, each
// element matched without regard to case when the exact one is missing), resolving each folder
// once per area and listing it at most once: resolving every missing file on its own lists its
// folders again for each one, which over a large library costs minutes. Every item still gets
// its own test of the file system.
class FileFinder {
public:
    // The file here of a stored name; empty for an empty name.
    QString local(const QString& stored) {
        if (stored.isEmpty()) return QString();
        const QString s = ServerFile(stored);
        if (s.isEmpty()) return QString();
        // Stored names may use either separator, so the later of the two splits off the file name:
        // "D:\Music\song.mp3" gives "D:\Music" and "song.mp3".
        const qsizetype cut = qMax(s.lastIndexOf(u'\\'), s.lastIndexOf(u'/'));
        if (cut < 0) return StoredPath::resolve(s);
        // A separator at position 0 is itself the folder, so "/song.mp3" keeps "/" and not an
        // empty text. The joins below then avoid doubling that slash.
        const QString folderStored = cut > 0 ? s.left(cut) : s.left(1);
        auto known = m_folders.constFind(folderStored);
        if (known == m_folders.constEnd())
            known = m_folders.insert(folderStored, StoredPath::resolve(folderStored));
        // A reference into m_folders, which stays valid only while nothing is inserted there; the
        // insertion further down goes into m_listings.
        const QString& folder = *known;
        const QString name = s.mid(cut + 1);
        const QString exact = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        // The usual case ends here without listing the folder. A stored name that ends in a
        // separator gives the folder itself, which the caller's isFile test then counts as
        // missing.
        if (name.isEmpty() || QFileInfo::exists(exact)) return exact;
        auto listing = m_listings.constFind(folder);
        if (listing == m_listings.constEnd()) {
            QHash<QString, QString> names;
            const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
            // Where two entries differ only in case, the one listed later wins.
            for (const QString& e : entries) names.insert(e.toLower(), e);
            listing = m_listings.insert(folder, names);
        }
        const auto match = listing->constFind(name.toLower());
        // With no match the exact path is returned, not an empty text, so the caller can still
        // tell which folder the file belongs to when it looks for unreachable ones.
        if (match == listing->constEnd()) return exact;
        return folder.endsWith(u'/') ? folder + *match : folder + u'/' + *match;
    }

private:
    QHash<QString, QString> m_folders;                   // stored folder -> folder here
    // Filled at the first miss in a folder and not renewed, so a file that arrives later in the
    // area is found only under its exact name. checkArea makes a new finder for each area.
    QHash<QString, QHash<QString, QString>> m_listings;  // folder here -> lower-case name -> name
};

}  // namespace

// What sets one area apart from another in checkArea. The header goes into both lists; elementType
// is bound into the query only for Kind::Elements, and the other areas pass 0.
struct frmAudioFilesConfirmer::AreaQuery {
    Kind kind;
    qint32 elementType;  // elements only
    QString header;
};

void frmAudioFilesConfirmer::openFor(const QVariant& argument) {
    auto* w = new frmAudioFilesConfirmer();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->tickAreas(argument);
    // With WA_DeleteOnClose set, exec deletes the window before it returns, so w must not be used
    // after this line.
    w->exec();
}

frmAudioFilesConfirmer::frmAudioFilesConfirmer() {
    setObjectName(QStringLiteral("frmAudioFilesConfirmer"));
    setWindowTitle(QStringLiteral("Audio Files Confirmer"));
    setModal(true);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const char* text, QWidget* parent) {
        auto* l = named(new QLabel(QString::fromUtf8(text), parent), name);
        l->setWordWrap(true);
        return l;
    };
    auto button = [&](const char* name, const char* text) {
        return named(new QPushButton(QString::fromUtf8(text), this), name);
    };
    // The sweep page first, so that step one lies over it.
    imgHeader = named(new QLabel(this), "imgHeader");
    imgHeader->setFrameShape(QFrame::Box);
    lblFilesConfirmTitle = label("lblFilesConfirmTitle", "Brivon Files Confirm Wizard", this);
    QFont heading = lblFilesConfirmTitle->font();
    heading.setBold(true);
    lblFilesConfirmTitle->setFont(heading);
    lblFontTest = label("lblFontTest", "Brivon Radio Automation", this);
    shHeader = named(new QFrame(this), "shHeader");
    shHeader->setFrameShape(QFrame::HLine);
    lblQAFilesFound = label("lblQAFilesFound", "Files Found", this);
    List1 = named(new ConfirmerList(this), "List1");
    lblFilesNotFound = label("lblFilesNotFound", "Files Not Found", this);
    List2 = named(new ConfirmerList(this), "List2");
    lblProgress = label("lblProgress", "/", this);
    lblProgress->setWordWrap(false);
    lblProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblReport = label("lblReport", "Report", this);
    lblReport->setWordWrap(false);
    cmdCancel = button("cmdCancel", "Cancel");
    cmdFinish = button("cmdFinish", "Finish");
    cmdFinish->hide();

    frJSFCIntro =
        named(new QGroupBox(QStringLiteral("Step One (Start Seeking)"), this), "frJSFCIntro");
    // Without its own background the group box would let the lists and buttons beneath it show
    // through.
    frJSFCIntro->setAutoFillBackground(true);
    lblWelcomeAudioFilesConfirm =
        label("lblWelcomeAudioFilesConfirm", "Welcome to the audio files confirmer.", frJSFCIntro);
    lblJSFChelp = label("lblJSFChelp",
                        "This wizard will open the songs database and confirm if the songs are in "
                        "their place. If the wizard finds out that the audio file does not exist, "
                        "then it will disable the song. You have an option though, if you just "
                        "want to see the missing files.",
                        frJSFCIntro);
    frConfirmWhatDatabases =
        named(new QGroupBox(QStringLiteral("What databases to check"), frJSFCIntro),
              "frConfirmWhatDatabases");
    auto box = [&](const char* name, const char* text) {
        auto* b = named(new QCheckBox(QString::fromUtf8(text), frConfirmWhatDatabases), name);
        b->setChecked(true);
        return b;
    };
    chkSongs = box("chkSongs", "Songs");
    chkAdds = box("chkAdds", "Spots");
    chkJingles = box("chkJingles", "Jingles");
    chkEvents = box("chkEvents", "Events");
    chkSweepers = box("chkSweepers", "Sweepers");
    chkVoiceTracks = box("chkVoiceTracks", "Voice Tracks");
    chkInstantJingles = box("chkInstantJingles", "Instant Jingles");
    frConfirmNotFound =
        named(new QGroupBox(QStringLiteral("If a track is not found..."), frJSFCIntro),
              "frConfirmNotFound");
    auto option = [&](const char* name, const char* text) {
        return named(new QRadioButton(QString::fromUtf8(text), frConfirmNotFound), name);
    };
    optConfirmRemove = option("optConfirmRemove", "Remove the track");
    optConfirmDisable = option("optConfirmDisable", "Disable the track");
    optConfirmDoNothing = option("optConfirmDoNothing", "Do nothing");
    // The preselected choice changes no row for a missing file and needs no administrator; the
    // other two have to be picked on purpose.
    optConfirmDoNothing->setChecked(true);
    lblTo = named(new QLabel(frJSFCIntro), "lblTo");
    cmdStartSweep =
        named(new QPushButton(QStringLiteral("Start Sweep"), frJSFCIntro), "cmdStartSweep");
    cmdStartCancel =
        named(new QPushButton(QStringLiteral("Cancel"), frJSFCIntro), "cmdStartCancel");
    // Push buttons in a QDialog react to Enter by default; turning that off on all four keeps a
    // stray Enter from starting, cancelling or finishing anything.
    cmdStartSweep->setAutoDefault(false);
    cmdStartCancel->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdFinish->setAutoDefault(false);

    setFixedSize(ui::twipsToPixels(kW), ui::twipsToPixels(kH));
    placeControls(this, kPlaces);
    frJSFCIntro->raise();

    connect(cmdStartSweep, &QPushButton::clicked, this, [this] { startSweep(); });
    connect(cmdStartCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Only leaves a request: the row loop in checkArea and the area loop in startSweep look at
        // it and stop by themselves. The button goes away because a second press would add
        // nothing.
        CancelRequested = true;
        cmdCancel->hide();
    });
    connect(cmdFinish, &QPushButton::clicked, this, [this] { close(); });
    connect(List1, &ConfirmerList::entryDoubleClicked, this,
            [this](int row) { showEntry(List1, row); });
    connect(List2, &ConfirmerList::entryDoubleClicked, this,
            [this](int row) { showEntry(List2, row); });
    skipOnError(kLoad, [&] { SetColors(this, false); });
    skipOnError(kLoad, [&] { ShowLocal(this); });
}

void frmAudioFilesConfirmer::tickAreas(const QVariant& argument) {
    // The comparison is exact, so "songs" or an empty argument ticks all areas. Songs are ticked
    // either way.
    const bool songsOnly = argument.toString() == QLatin1String("SONGS");
    for (QCheckBox* b :
         {chkAdds, chkJingles, chkEvents, chkSweepers, chkVoiceTracks, chkInstantJingles})
        b->setChecked(!songsOnly);
    chkSongs->setChecked(true);
}

void frmAudioFilesConfirmer::showEntry(ConfirmerList* list, int row) {
    skipOnError(kLoad, [&] {
        const QString entry = list->line(row);
        // During a sweep this runs inside the row loop's processEvents, so the sweep stands still
        // until the message is answered. A row without a line gives an empty entry and shows
        // nothing.
        if (!entry.isEmpty()) ShowMessageBox(entry, App::title(), MsgIcon::Information);
    });
}

void frmAudioFilesConfirmer::closeEvent(QCloseEvent* event) {
    // During a sweep checkArea is still on the call stack, below the event that asked for the
    // close. Letting the window go then would leave the loop without its lists and labels.
    if (m_sweeping)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmAudioFilesConfirmer::reject() {
    // Escape calls reject directly without passing through closeEvent, so the same guard is needed
    // here.
    if (!m_sweeping) QDialog::reject();
}

void frmAudioFilesConfirmer::ResetOptions() {
    // An invalid timer makes the first row of the sweep let events through at once, so the window
    // repaints before the first interval has passed.
    m_eventsRun.invalidate();
    CancelRequested = false;
    FoundCount = 0;
    MissingCount = 0;
    CheckedCount = 0;
    TotalCount = 0;
}

bool frmAudioFilesConfirmer::startSweep() {
    // Changing rows is the administrator's; a removal is asked once for the whole sweep.
    const bool changes = !optConfirmDoNothing->isChecked();
    if (changes && !GainAccess(Privilege::USR_ADMINISTRATOR)) return false;
    if (optConfirmRemove->isChecked() &&
        ShowMessageBox(lang("msgConfirmerRemoveSure"), App::title(), MsgIcon::Question,
                       MsgButtons::YesNo) != kMsgYes)
        return false;
    // Set before the first processEvents below, so that no close event can slip in between. A
    // refusal above returns earlier and leaves step one on screen for another try.
    m_sweeping = true;
    skipOnError(kSweep, [&] {
        ResetOptions();
        frJSFCIntro->hide();
        QCoreApplication::processEvents();
        struct Step {
            QCheckBox* box;
            std::function<void()> check;
        };
        const Step steps[] = {
            {chkSongs, [this] { CheckSongsExist(); }},
            {chkAdds, [this] { CheckSpotsIntegrity(); }},
            {chkJingles, [this] { CheckEventsIntegrity(2); }},
            {chkEvents, [this] { CheckEventsIntegrity(10); }},
            {chkSweepers, [this] { CheckEventsIntegrity(6); }},
            {chkVoiceTracks, [this] { CheckEventsIntegrity(8); }},
            {chkInstantJingles, [this] { CheckInstantsIntegrity(); }},
        };
        bool first = true;
        for (const Step& s : steps) {
            // The request is not looked at before the first entry. A Cancel that arrived in the
            // processEvents above is then noticed by the row loop of the songs, or here before the
            // next area.
            if (!first && CancelRequested) break;
            first = false;
            // The tick is read when the area's turn comes; the boxes are hidden with step one, so
            // it cannot be changed by hand in between.
            if (s.box->isChecked()) s.check();
        }
    });
    // Placed after the guarded block, not in it, so the window can be closed again and Finish
    // appears even if the sweep failed part-way. The result is true as well after a Cancel.
    m_sweeping = false;
    cmdCancel->hide();
    cmdFinish->show();
    return true;
}

void frmAudioFilesConfirmer::CheckSongsExist() {
    checkArea({Kind::Songs, 0, QStringLiteral(">> ") + lang("Songs") + QStringLiteral(" <<")});
}

void frmAudioFilesConfirmer::CheckSpotsIntegrity() {
    checkArea({Kind::Spots, 0, QStringLiteral(">> Spots <<")});
}

void frmAudioFilesConfirmer::CheckEventsIntegrity(qint32 elementType) {
    QString header;
    // The number is the fldElementType to select: 2 jingles, 6 sweepers, 8 voice tracks, 10
    // events. Any other number returns before the lists are touched. startSweep passes the same
    // four, so a new type needs a case here and a step there.
    switch (elementType) {
        case 2:
            header = QStringLiteral(">> Jingles <<");
            break;
        case 10:
            header = QStringLiteral(">> Events <<");
            break;
        case 6:
            header = QStringLiteral(">> Sweepers <<");
            break;
        case 8:
            header = QStringLiteral(">> ") + lang("lblVoiceTracks") + QStringLiteral(" <<");
            break;
        default:
            return;
    }
    checkArea({Kind::Elements, elementType, header});
}

void frmAudioFilesConfirmer::CheckInstantsIntegrity() {
    checkArea({Kind::Instants, 0, QStringLiteral(">> Instant Jingles <<")});
}

void frmAudioFilesConfirmer::checkArea(const AreaQuery& area) {
    // The header is added before anything can fail, so an area that breaks off still shows where
    // it began.
    List1->append(area.header);
    List2->append(area.header);
    const Action action = optConfirmRemove->isChecked()    ? Action::Remove
                          : optConfirmDisable->isChecked() ? Action::Disable
                                                           : Action::Nothing;
    const char* where = area.kind == Kind::Songs ? kSongsWhere : kOthersWhere;
    runStep(
        where,
        [&] {
            struct Item {
                qint64 key;
                QString entry;
                QString file;
                QString title;  // palette buttons
            };
            std::vector<Item> items;
            {
                // The block ends the query before any write: all rows are in items by then, so no
                // result is left open while the same table is updated or rows are deleted from it.
                QString sql;
                db::Fields values;
                switch (area.kind) {
                    case Kind::Songs:
                        sql = QStringLiteral(
                            "SELECT AUID, fldARTISTNAME, fldTitle, fldFilename FROM snDatabase");
                        break;
                    case Kind::Spots:
                        // Only spots with status 1 are checked, and this area is purely a report:
                        // the conditions further down keep Disable and Remove away from
                        // Kind::Spots.
                        sql = QStringLiteral(
                            "SELECT AUID, fldTitle, fldAlias, fldFilename FROM CommercialFiles "
                            "WHERE fldStatus = 1");
                        break;
                    case Kind::Elements:
                        sql = QStringLiteral(
                            "SELECT AUID, fldAuthor, fldTitle, fldFilename FROM Elements_List "
                            "WHERE fldElementType = :t");
                        values.append({QStringLiteral("t"), area.elementType});
                        break;
                    case Kind::Instants:
                        sql = QStringLiteral("SELECT AUID, title, filename FROM PalleteData");
                        break;
                }
                db::Query q(MainConnection(), sql);
                if (!q.ok() || !q.exec(values)) throw std::runtime_error(q.error().toStdString());
                while (q.next()) {
                    Item item;
                    item.key = q.integer(QStringLiteral("AUID"));
                    switch (area.kind) {
                        case Kind::Songs:
                            item.file = q.text(QStringLiteral("fldFilename"));
                            item.entry = q.text(QStringLiteral("fldARTISTNAME")) + u' ' +
                                         q.text(QStringLiteral("fldTitle")) +
                                         QStringLiteral(" > ") + item.file;
                            break;
                        case Kind::Spots:
                            item.file = q.text(QStringLiteral("fldFilename"));
                            item.entry = q.text(QStringLiteral("fldTitle")) + u' ' +
                                         q.text(QStringLiteral("fldAlias")) +
                                         QStringLiteral(" > ") + item.file;
                            break;
                        case Kind::Elements:
                            item.file = q.text(QStringLiteral("fldFilename"));
                            item.entry = q.text(QStringLiteral("fldAuthor")) + u' ' +
                                         q.text(QStringLiteral("fldTitle")) +
                                         QStringLiteral(" > ") + item.file;
                            break;
                        case Kind::Instants:
                            item.file = q.text(QStringLiteral("filename"));
                            item.title = q.text(QStringLiteral("title"));
                            item.entry = item.title + QStringLiteral(" > ") + item.file;
                            break;
                    }
                    items.push_back(std::move(item));
                }
                // A read that fails half-way also ends the loop above, looking like the last row.
                // The test turns that into an error before any row of the area is changed.
                if (!q.ok()) throw std::runtime_error(q.error().toStdString());
            }
            // The total grows area by area: after 300 songs the progress stands at 300/300, and
            // with 50 jingles next it goes on at 301/350.
            TotalCount += qint32(items.size());
            FileFinder finder;

            // Missing files are only acted on where every folder of the area can be reached:
            // a folder that is gone or unreadable is more likely offline than emptied.
            QStringList offline;
            // This first pass over the items only collects folders, and is skipped when no row
            // could be changed. It fills the finder's folder cache, which the row loop then uses
            // again.
            if (action != Action::Nothing && area.kind != Kind::Spots) {
                QSet<QString> folders;
                for (const Item& item : items) {
                    const QString local = finder.local(item.file);
                    // An item without a file name has no folder and does not hold the area back;
                    // the row loop still counts it as missing.
                    if (!local.isEmpty()) folders.insert(QFileInfo(local).absolutePath());
                }
                for (const QString& folder : folders)
                    if (!reachableFolder(folder)) offline << folder;
                // The set has no fixed order; sorting gives the message a steady one.
                offline.sort();
            }
            // One unreachable folder holds back the whole area: with three folders and one
            // offline, a file missing from the other two is listed but its row stays untouched.
            // Other areas decide for themselves.
            const Action acting = offline.isEmpty() ? action : Action::Nothing;

            // Spots fall into the last branch too and would get "PalleteData". That name is never
            // used for them only because the removal below leaves out Kind::Spots; without that
            // condition a spot's key would delete a palette button.
            const char* table = area.kind == Kind::Songs      ? "snDatabase"
                                : area.kind == Kind::Elements ? "Elements_List"
                                                              : "PalleteData";
            // Throws on failure, which leaves the row loop before commit is reached, so the rows
            // written earlier in this area do not stay.
            auto write = [&](const QString& sql, const db::Fields& values) {
                db::Query q(MainConnection(), sql);
                if (!q.ok() || !q.exec(values))
                    throw std::runtime_error(
                        (q.error() + QStringLiteral("; nothing of this area was changed"))
                            .toStdString());
            };
            auto setTitle = [&](qint64 key, const QString& title) {
                write(QStringLiteral("UPDATE PalleteData SET title = :t WHERE AUID = :k"),
                      {{QStringLiteral("t"), title}, {QStringLiteral("k"), key}});
            };
            // The area's removals and marks in one transaction: a write refused half-way takes
            // back the area's earlier ones (a Cancel keeps them).
            db::Transaction changes(MainConnection());
            if (!changes.isActive()) throw std::runtime_error(changes.error().toStdString());
            for (const Item& item : items) {
                // Leaves the loop but not the step: the commit below still runs and keeps what was
                // done up to here. A Cancel that comes in during processEvents takes effect from
                // the next row on, after the current one is finished.
                if (CancelRequested) break;
                ++CheckedCount;
                lblProgress->setText(QString::number(CheckedCount) + u'/' +
                                     QString::number(TotalCount));
                // The events (Cancel, a double-click, the repaint) run at the first row and
                // then every few milliseconds: once per row, the painting would cost more than
                // the check.
                if (!m_eventsRun.isValid() || m_eventsRun.elapsed() >= kEventsEveryMs) {
                    // Handlers run here in the middle of the loop, with the transaction open. The
                    // ones that can be reached set CancelRequested, show an entry, or are turned
                    // away by closeEvent and reject; Start Sweep is hidden, so no second sweep can
                    // begin inside this one.
                    QCoreApplication::processEvents();
                    m_eventsRun.start();
                }
                const QString local = finder.local(item.file);
                // isFile and not mere existence: a folder that bears the stored name counts as
                // missing.
                if (!local.isEmpty() && QFileInfo(local).isFile()) {
                    List1->append(item.entry);
                    ++FoundCount;
                    // A button that is back gets its title without the mark.
                    if (area.kind == Kind::Instants && item.title.size() > 3 &&
                        item.title.startsWith(QLatin1String("(X)")))
                        setTitle(item.key, item.title.mid(3));
                } else {
                    List2->append(item.entry);
                    ++MissingCount;
                    if (area.kind != Kind::Spots && acting == Action::Disable) {
                        // Each table is switched off in its own way: songs by fldEnabled, elements
                        // by fldStatus, and palette buttons by a mark in the title, "News"
                        // becoming "(X)News". A title that already holds the mark is left alone,
                        // so repeated sweeps do not stack it; titles of three characters or fewer
                        // stay as they are.
                        if (area.kind == Kind::Songs)
                            write(QStringLiteral(
                                      "UPDATE snDatabase SET fldEnabled = 0 WHERE AUID = :k"),
                                  {{QStringLiteral("k"), item.key}});
                        else if (area.kind == Kind::Elements)
                            write(QStringLiteral(
                                      "UPDATE Elements_List SET fldStatus = 0 WHERE AUID = :k"),
                                  {{QStringLiteral("k"), item.key}});
                        else if (item.title.size() > 3 &&
                                 !item.title.contains(QLatin1String("(X)")))
                            setTitle(item.key, QStringLiteral("(X)") + item.title);
                    } else if (area.kind != Kind::Spots && acting == Action::Remove) {
                        // The table name is joined into the text because a name cannot be bound as
                        // a value; it comes from the fixed choice above, while the key is bound.
                        write(QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                                  QStringLiteral(" WHERE AUID = :k"),
                              {{QStringLiteral("k"), item.key}});
                    }
                }
                lblReport->setText(QString::number(FoundCount) + u' ' + lang("lblQAFilesFound") +
                                   QStringLiteral(", ") + QString::number(MissingCount) + u' ' +
                                   lang("lblFilesNotFound"));
                // A row adds one line to one list, so dropping one line per pass is enough to hold
                // the length. The counts are kept separately and still include entries that have
                // scrolled out.
                if (List1->count() > kMaxListLines) List1->dropOldest();
                if (List2->count() > kMaxListLines) List2->dropOldest();
            }
            // A refused commit is reported as an error, although the lists and counts already show
            // the rows as handled.
            if (!changes.commit())
                throw std::runtime_error(
                    (changes.error() + QStringLiteral("; nothing of this area was changed"))
                        .toStdString());
            // Comes after the commit, so the transaction is not held open while the message waits
            // for an answer.
            if (!offline.isEmpty())
                ShowMessageBox(lang("msgConfirmerFoldersOffline") + QStringLiteral("\r\n") +
                                   area.header + QStringLiteral("\r\n") +
                                   offline.join(QStringLiteral("\r\n")),
                               App::title(), MsgIcon::Exclamation);
        },
        [](const QString& description, QAnyStringView location) {
            ReportError(description + location.toString());
        });
}

}  // namespace brivon
