/*
 * Edits one jingle button in a modal-style dialog: GetButton reads its row of PalleteData into the
 * fields, the user changes title, file, colour, mix points or volume, and OK writes the row back
 * or inserts a new one. m_key links these steps, as it holds the row's AUID, or -1 while no row
 * was found. Title, filename and marker changes lead to CheckIfOK, which redraws the preview
 * button and decides whether OK is enabled. Colour goes through setPreviewColor, which keeps the
 * value that is saved later. GetButton has to run before OK or Delete, since both work on the key
 * it leaves.
 */
#include "instants/frmInstants_ButtonProperties.h"

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "instants/InstantPalette.h"
#include "instants/PalettesModule.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {
// A QPointer turns null by itself when the window is destroyed, so a closed window leaves no
// dangling pointer here.
QPointer<frmInstants_ButtonProperties> g_instance;
// Stands in for the file dialog when set; while it is empty, cmdBrowse_Click opens the real one.
frmInstants_ButtonProperties::FileChooser g_chooser;

// Red, green, blue for each row. The row number is also the Index property of the radio button and
// the demo button beside it, so reordering rows changes which colour an index means. Row 0, white,
// is also the colour a newly browsed file gets.
constexpr int kSwatches[10][3] = {{255, 255, 255}, {255, 192, 192}, {255, 224, 192},
                                  {255, 255, 192}, {192, 255, 192}, {0, 255, 255},
                                  {128, 128, 255}, {255, 128, 128}, {255, 192, 128},
                                  {0, 255, 0}};

// Swatch rows are placed by the loop below from their first row's place.
constexpr ControlPlace kPlaces[] = {
    {"HotCom", {240, 240, 2190, 1080}},
    {"lblTitle", {2640, 240, 5400, 270}},
    {"txtTitle", {2640, 540, 5400, 345}},
    {"lblFilename", {2640, 960, 5400, 270}},
    {"txtFilename", {2640, 1260, 4920, 345}},
    {"cmdBrowse", {7620, 1260, 420, 345}},
    {"frColor", {8280, 180, 2160, 3840}},
    {"bnMixMarker1", {240, 1800, 7800, 4200}},
    {"cmdDelete", {240, 6240, 1800, 450}},
    {"cmdOK", {7560, 6240, 1380, 450}},
    {"cmdCancel", {9060, 6240, 1380, 450}},
};
// In twips, inside frColor: row i starts at 300 + i * 345, so the last one, i = 9, starts at 3405
// and ends at 3705, just within the frame's height of 3840. Another row would need a taller frame.
constexpr int kSwatchTop = 300;
constexpr int kSwatchStep = 345;

QString location(const char* procedure) {
    return QStringLiteral("in Brivon01_Studio.frmInstants_ButtonProperties.%1 ").arg(procedure);
}
}  // namespace

frmInstants_ButtonProperties* frmInstants_ButtonProperties::instance() {
    return windowInstance(g_instance);
}
bool frmInstants_ButtonProperties::isLoaded() { return brivon::isLoaded(g_instance); }
void frmInstants_ButtonProperties::setFileChooser(FileChooser chooser) {
    g_chooser = std::move(chooser);
}

// Gives the colour as one number with red in the lowest byte: row 1 (255, 192, 192) becomes 255 +
// 192 * 256 + 192 * 65536 = 0xC0C0FF. An index outside 0 to 9 gives white.
qint32 frmInstants_ButtonProperties::swatch(int index) {
    if (index < 0 || index > 9) return 0xFFFFFF;
    return qint32(ui::rgbOle(kSwatches[index][0], kSwatches[index][1], kSwatches[index][2]));
}

// Proposes a button title: "C:\audio\news.mp3" is cut after the last slash of either kind to
// "news.mp3", loses its last four characters and becomes "NEWS". Without a slash, lastIndexOf
// gives -1 and the whole text is the name. A name of four characters or fewer gives an empty
// title, which keeps OK disabled.
QString frmInstants_ButtonProperties::titleFromFile(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    QString name = path.mid(slash + 1);
    name.chop(std::min<qsizetype>(4, name.size()));
    return name.toUpper();
}

frmInstants_ButtonProperties::frmInstants_ButtonProperties() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmInstants_ButtonProperties"));
    setWindowTitle(QStringLiteral("Instant Jingle"));
    HotCom = new ui::EnhancedButton(QStringLiteral("Instant Jingle"), this);
    HotCom->setObjectName(QStringLiteral("HotCom"));
    HotCom->setForeColor(Qt::black);
    HotCom->setFont(ui::mappedFont(QStringLiteral("Verdana"), 8, true));
    lblTitle = new QLabel(QStringLiteral("Title to be displayed on the button"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    lblFilename = new QLabel(QStringLiteral("Filename"), this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    txtFilename = new QLineEdit(this);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    // Read only, so the path comes from the stored row or from cmdBrowse_Click and never from
    // typing.
    txtFilename->setReadOnly(true);
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // would then press one of them. The same is switched off for OK and Cancel.
    cmdBrowse->setAutoDefault(false);
    frColor = new QFrame(this);
    frColor->setObjectName(QStringLiteral("frColor"));
    frColor->setFrameShape(QFrame::StyledPanel);
    auto* colorCaption = new QLabel(QStringLiteral("Color"), frColor);
    colorCaption->setObjectName(QStringLiteral("lblColor"));
    colorCaption->setGeometry(6, 2, 100, 16);
    for (int i = 0; i < 10; ++i) {
        auto* opt = new QRadioButton(frColor);
        opt->setObjectName(QStringLiteral("optColor"));
        opt->setProperty("Index", i);
        // Qt refuses to uncheck the checked button of an auto-exclusive group, but GetButton must
        // be able to show none checked for a colour outside the table. optColor_Click therefore
        // keeps the buttons exclusive itself.
        opt->setAutoExclusive(false);
        opt->setGeometry(ui::twipsToPixels(QRect(120, kSwatchTop + i * kSwatchStep, 300, 300)));
        auto* demo = new ui::EnhancedButton(frColor);
        demo->setObjectName(QStringLiteral("cmdDemoColor"));
        demo->setProperty("Index", i);
        demo->setBackColor(ui::colorFromOle(quint32(swatch(i))));
        demo->setGeometry(ui::twipsToPixels(QRect(480, kSwatchTop + i * kSwatchStep, 1500, 300)));
        // Uses clicked, which setChecked does not emit, so the checking done in optColor_Click and
        // GetButton does not call the handler again.
        connect(opt, &QRadioButton::clicked, this, [this, i] { optColor_Click(i); });
        connect(demo, &QAbstractButton::clicked, this, [this, i] { cmdDemoColor_Click(i); });
        optColor[std::size_t(i)] = opt;
        cmdDemoColor[std::size_t(i)] = demo;
    }
    bnMixMarker1 = new bnMixMarker(this);
    bnMixMarker1->setObjectName(QStringLiteral("bnMixMarker1"));
    cmdDelete = new ui::EnhancedButton(QStringLiteral("Clear Button"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setBackColor(QColor(255, 128, 128));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    resizeToTwips(this, 10680, 6900);
    placeControls(this, kPlaces, &m_anchors);

    connect(txtTitle, &QLineEdit::textChanged, this, [this] { CheckIfOK(); });
    connect(txtFilename, &QLineEdit::textChanged, this, [this] { CheckIfOK(); });
    connect(bnMixMarker1, &bnMixMarker::UserChangedSomething, this, [this] { CheckIfOK(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete, &QAbstractButton::clicked, this, [this] { cmdDelete_Click(); });

    guarded(location("Form_Load"), [&] {
        ShowLocal(this);
        ShowLocal(bnMixMarker1);
    });
    guarded(location("Form_Load"), [&] { bnMixMarker1->InitializeControl(); });
}

void frmInstants_ButtonProperties::setPreviewColor(qint32 color) {
    // The value is kept whole for saving; only the preview drops the top byte, which is no part of
    // the red, green and blue. The mouse-over colour is set too, so that hovering does not hide
    // the choice.
    m_color = color;
    HotCom->setBackColor(ui::colorFromOle(quint32(color) & 0x00FFFFFFu));
    HotCom->setBackColorMouseOver(ui::colorFromOle(quint32(color) & 0x00FFFFFFu));
}

void frmInstants_ButtonProperties::GetButton(const QVariant& buttonKey, qint32 paletteKey,
                                             qint16 position) {
    // Every failure here is ignored: the window shows what could be read.
    QString title, file;
    double start = 0, mix = 0;
    qint32 volume = GenProperties.DefaultVolume;
    // These are the values of a new button. They stay when no row has the given key, and -1 then
    // makes cmdOK_Click insert instead of update.
    m_key = -1;
    m_paletteKey = paletteKey;
    m_position = position;
    m_color = 0xFFFFFF;
    skipOnError("frmInstants_ButtonProperties.GetButton ", [&] {
        db::Query q(MainConnection(), QStringLiteral("SELECT * FROM PalleteData WHERE AUID = :id"));
        if (!q.exec({{QStringLiteral(":id"), buttonKey}}) || !q.next()) return;
        // The row's own palette and position replace the ones passed in; a value that cannot be
        // converted leaves the caller's.
        if (auto v = vb::CLng(q.value(QStringLiteral("PalleteID")))) m_paletteKey = *v;
        if (auto v = vb::CInt(q.value(QStringLiteral("ButtonPosition")))) m_position = *v;
        if (auto c = PalettesModule::colorValue(q.value(QStringLiteral("Color")))) m_color = *c;
        file = q.text(QStringLiteral("filename"));
        // A stored volume of 0 counts as not set and leaves the default volume.
        if (auto v = vb::CLng(q.value(QStringLiteral("volume"))); v && *v != 0) volume = *v;
        if (auto v = vb::CDbl(q.value(QStringLiteral("mixtime")))) mix = *v;
        if (auto v = vb::CDbl(q.value(QStringLiteral("starttime")))) start = *v;
        title = q.text(QStringLiteral("title"));
        m_key = q.value(QStringLiteral("AUID"));
    });
    skipOnError("frmInstants_ButtonProperties.GetButton ", [&] {
        // Without the blockers each setText would run CheckIfOK while the marker still holds the
        // previous button's file. It runs once at the end instead, when everything is loaded.
        const QSignalBlocker b1(txtTitle), b2(txtFilename);
        txtTitle->setText(title);
        txtFilename->setText(file);
    });
    skipOnError("frmInstants_ButtonProperties.GetButton ", [&] {
        bnMixMarker1->setFilename(file.isEmpty() ? QString() : ServerFile(file));
        bnMixMarker1->setSelStart(start);
        bnMixMarker1->setSelMixtime(mix);
        bnMixMarker1->setVolume(volume);
    });
    setPreviewColor(m_color);
    // Clears all ten first, because a stored colour that matches no swatch must leave none checked
    // rather than the previous button's.
    for (QRadioButton* o : optColor) o->setChecked(false);
    for (int i = 0; i < 10; ++i)
        if (swatch(i) == m_color) {
            optColor[std::size_t(i)]->setChecked(true);
            break;
        }
    CheckIfOK();
}

// Builds the preview caption from the title and, on a second line, the marker's selected duration
// with one decimal, such as NEWS over 12.3s. OK needs both a title and a filename.
void frmInstants_ButtonProperties::CheckIfOK() {
    guarded(location("CheckIfOK"), [&] {
        HotCom->setCaption(txtTitle->text() + "\r\n" +
                           vb::formatNumber(bnMixMarker1->selDuration(), QStringLiteral("0.0")) +
                           "s");
        cmdOK->setEnabled(!txtTitle->text().isEmpty() && !txtFilename->text().isEmpty());
    });
}

void frmInstants_ButtonProperties::cmdBrowse_Click() {
    guarded(location("cmdBrowse_Click"), [&] {
        ui::FileDialogOptions options;
        options.title = QStringLiteral("Load Audio File");
        options.filter = QString::fromLatin1(kAudioFilter);
        const QString chosen =
            g_chooser ? g_chooser(this, options) : ui::askOpenFileName(this, options);
        // An empty answer means nothing was chosen, and the button keeps its file, title and
        // colour.
        if (chosen.isEmpty()) return;
        txtFilename->setText(ServerFile(chosen));
        bnMixMarker1->setFilename(ServerFile(txtFilename->text()));
        bnMixMarker1->setVolume(GenProperties.DefaultVolume);
        // A new file starts afresh: default volume, white, and a title from its name, replacing
        // whatever the user had set.
        cmdDemoColor_Click(0);
        // Comes last, so the CheckIfOK that a changed title sets off already sees the new file in
        // the marker.
        txtTitle->setText(titleFromFile(chosen));
    });
}

void frmInstants_ButtonProperties::optColor_Click(int index) {
    guarded(location("optColor_Click"), [&] {
        for (int i = 0; i < 10; ++i) optColor[std::size_t(i)]->setChecked(i == index);
        setPreviewColor(swatch(index));
    });
}

// The coloured bar acts as a larger target for its radio button, and the check mark follows as
// well.
void frmInstants_ButtonProperties::cmdDemoColor_Click(int index) { optColor_Click(index); }

void frmInstants_ButtonProperties::cmdOK_Click() {
    guarded(location("cmdOK_Click"), [&] {
        // The field may hold more than the column takes; only the first kTitleLength characters
        // are stored.
        const QString title = txtTitle->text().left(kTitleLength);
        const db::Fields columns = {
            {QStringLiteral("PalleteID"), m_paletteKey},
            {QStringLiteral("ButtonPosition"), m_position},
            {QStringLiteral("Color"), m_color},
            {QStringLiteral("Duration"), vb::numberText(bnMixMarker1->selDuration()) + "s"},
            {QStringLiteral("filename"), txtFilename->text()},
            {QStringLiteral("mixtime"), bnMixMarker1->selMixtime()},
            {QStringLiteral("starttime"), bnMixMarker1->selStart()},
            {QStringLiteral("volume"), bnMixMarker1->volume()},
            {QStringLiteral("title"), title},
        };
        QString error;
        // Asks the table instead of trusting m_key: a row that has been deleted since GetButton
        // counts 0 and is inserted anew. A negative count means the query itself failed, so it
        // must be tested before the other two cases.
        const qint64 existing = db::count(MainConnection(),
                                          QStringLiteral("SELECT COUNT(*) FROM PalleteData WHERE "
                                                         "AUID = :id"),
                                          {{QStringLiteral(":id"), m_key}}, &error);
        if (existing < 0) throw VbError(int(0x80004005u), objectName(), error);
        if (existing > 0) {
            if (db::updateRows(MainConnection(), QStringLiteral("PalleteData"), columns,
                               QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), m_key}},
                               &error) < 0)
                throw VbError(int(0x80004005u), objectName(), error);
        } else {
            qint64 id = 0;
            if (!db::insertRow(MainConnection(), QStringLiteral("PalleteData"), columns, &id,
                               &error))
                throw VbError(int(0x80004005u), objectName(), error);
            // Keeps the new row's key, so that a later save from this window updates that row
            // instead of adding a second one.
            m_key = id;
        }
    });
    // Stops playback and takes the file out of the marker, so the window does not go on playing or
    // holding it after it closes.
    guarded(location("cmdOK_Click"), [&] {
        bnMixMarker1->StopPlayer();
        bnMixMarker1->setFilename(QString());
    });
    guarded(location("cmdOK_Click"), [&] { SaveProperties(); });
    accept();
}

// Nothing is written to the table before OK, so cancelling has only the playback to stop.
void frmInstants_ButtonProperties::cmdCancel_Click() {
    guarded(location("cmdCancel_Click"), [&] { bnMixMarker1->StopPlayer(); });
    reject();
}

void frmInstants_ButtonProperties::cmdDelete_Click() {
    // Playback ends before the question appears, so it stays stopped even when the answer is No.
    guarded(location("cmdDelete_Click"), [&] { bnMixMarker1->StopPlayer(); });
    const int answer = ShowMessageBox(LangText(QStringLiteral("ReallyDelete?")), App::title(),
                                      MsgIcon::Question, MsgButtons::YesNo);
    if (answer != kMsgYes) return;
    skipOnError("frmInstants_ButtonProperties.cmdDelete_Click ", [&] {
        db::deleteRows(MainConnection(), QStringLiteral("PalleteData"), QStringLiteral("AUID = :id"),
                       {{QStringLiteral(":id"), m_key}});
    });
    skipOnError("frmInstants_ButtonProperties.cmdDelete_Click ", [&] {
        // The palette on screen still shows the deleted button, so its data is loaded again and
        // then drawn, in that order. Without a studio palette there is nothing to refresh.
        if (InstantPalette* studio = studioPalette()) {
            studio->LoadPalletteData(0);
            studio->DisplayActivePallete();
        }
    });
    // Ends with the same result as OK, so the caller learns that something changed but not that
    // the button was cleared.
    accept();
}

}  // namespace brivon
