/*
 * Runs the editor for a song line format as one shared modal window.
 * InstallCustomizeMusicLogEditor registers a callback that overwrites the window's texts, runs
 * exec and then decides by the Tag property whether to hand back the edited format. The button
 * handlers set Tag before they end the modal loop, and Escape and the close box are routed through
 * the cancel handler so that they set it too. The preview reads songs from the main database,
 * turns each row into a record with songRow and expands the format as it stands in the editor.
 */
#include "songs/frmGen_Properties_CustomizeMusicLog.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

// A QPointer reads null once the window is deleted, so a destroyed window cannot be mistaken for a
// loaded one.
QPointer<frmGen_Properties_CustomizeMusicLog> g_instance;

constexpr const char* kSkip = "frmGen_Properties_CustomizeMusicLog";

// Names here must match the object names given in the constructor. Positions are relative to the
// parent: txtKeywords at 120, 300 lies inside frKeyWords. The right edges line up at 9360
// (cmdCancelGraphic 8100 + 1260), which leaves 240 of the window's 9600.
constexpr ControlPlace kPlaces[] = {
    {"lblTitle", {240, 120, 9120, 420}, kAnchorSize, kAnchorNone},
    {"frKeyWords", {240, 600, 3600, 5400}, kAnchorNone, kAnchorSize},
    {"txtKeywords", {120, 300, 3360, 4980}, kAnchorNone, kAnchorSize},
    {"lblKeyWordsFormatHelp", {4080, 600, 5280, 300}, kAnchorSize, kAnchorNone},
    {"txtTextLogFormat", {4080, 900, 5280, 1200}, kAnchorSize, kAnchorNone},
    {"lblTextOutput", {4080, 2220, 5280, 300}, kAnchorSize, kAnchorNone},
    {"txtTextOutput", {4080, 2520, 5280, 3000}, kAnchorSize, kAnchorSize},
    {"cmdPreviewTextOutput", {4080, 5640, 2400, 420}, kAnchorNone, kAnchorFar},
    {"cmdOK", {6720, 6240, 1260, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancelGraphic", {8100, 6240, 1260, 420}, kAnchorFar, kAnchorFar},
};

}  // namespace

// The field names come from the query's record and the values are copied in by index, so q must
// stand on a row. The result keeps its values when q moves on.
QSqlRecord songRow(const db::Query& q) {
    QSqlRecord row = q.record();
    for (int i = 0; i < row.count(); ++i) row.setValue(i, q.value(i));
    return row;
}

frmGen_Properties_CustomizeMusicLog* frmGen_Properties_CustomizeMusicLog::instance() {
    return windowInstance(g_instance);
}
bool frmGen_Properties_CustomizeMusicLog::loaded() { return isLoaded(g_instance); }

frmGen_Properties_CustomizeMusicLog::frmGen_Properties_CustomizeMusicLog() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmGen_Properties_CustomizeMusicLog"));
    setWindowTitle(QStringLiteral("Customize Music Log"));
    setModal(true);
    // Gives a control its parent and object name; without a parent argument it goes on the window
    // itself. The type is kept, so the result fits the member without a cast.
    auto make = [this](auto* w, const char* name, QWidget* parent = nullptr) {
        w->setParent(parent ? parent : this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblTitle = make(new QLabel(QStringLiteral("Customize Music Export Log For The Custom Folder")),
                    "lblTitle");
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblTitle->setFont(big);
    frKeyWords = make(new QGroupBox(QStringLiteral("Keywords")), "frKeyWords");
    txtKeywords = make(new QPlainTextEdit, "txtKeywords", frKeyWords);
    txtKeywords->setReadOnly(true);
    lblKeyWordsFormatHelp =
        make(new QLabel(QStringLiteral("Type here the format of your text log")),
             "lblKeyWordsFormatHelp");
    txtTextLogFormat = make(new QTextEdit, "txtTextLogFormat");
    // Pasted text loses its formatting, so what the user sees is what toPlainText returns.
    txtTextLogFormat->setAcceptRichText(false);
    lblTextOutput = make(new QLabel(QStringLiteral("Text Output")), "lblTextOutput");
    txtTextOutput = make(new QPlainTextEdit, "txtTextOutput");
    txtTextOutput->setReadOnly(true);
    // Keeps each song on one screen line, however long its expanded format is.
    txtTextOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdPreviewTextOutput =
        make(new QPushButton(QStringLiteral("Preview Text Output")), "cmdPreviewTextOutput");
    cmdOK = make(new QPushButton(QStringLiteral("OK")), "cmdOK");
    cmdCancelGraphic = make(new QPushButton(QStringLiteral("Cancel")), "cmdCancelGraphic");
    // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
    for (QPushButton* b : {cmdPreviewTextOutput, cmdOK, cmdCancelGraphic}) b->setAutoDefault(false);
    resizeToTwips(this, 9600, 6840);
    // Has to follow the creation of the controls, as the table refers to them by object name.
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdPreviewTextOutput, &QPushButton::clicked, this,
            [this] { cmdPreviewTextOutput_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancelGraphic, &QPushButton::clicked, this, [this] { cmdCancelGraphic_Click(); });
    // Texts and colours are guarded apart, so that a failure in the first does not keep the second
    // from running.
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, true); });
}

// The box is emptied before the query runs, so after an error it does not go on showing the lines
// of an earlier preview.
void frmGen_Properties_CustomizeMusicLog::cmdPreviewTextOutput_Click() {
    constexpr const char* kLocation =
        "in frmGen_Properties_CustomizeMusicLog.cmdPreviewTextOutput_Click";
    txtTextOutput->clear();
    guarded(kLocation, [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT * FROM snDatabase ORDER BY fldLastBroadcast DESC"));
        // The ten latest, and every song that ties with the tenth.
        q.setTop(10, {QStringLiteral("fldLastBroadcast")});
        if (!q.exec()) throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
        const QString format = txtTextLogFormat->toPlainText();
        QString text;
        // Tells an empty database from a list of songs; without a single row a message takes the
        // place of the preview.
        bool any = false;
        while (q.next()) {
            any = true;
            text +=
                FormatCustomSongLogString(songRow(q), format, OleDate()) + QStringLiteral("\r\n");
        }
        txtTextOutput->setPlainText(any ? text
                                        : QStringLiteral("There are no songs in the database yet, "
                                                         "so Brivon cannot show you a preview"));
    });
}

// The driver looks at Tag, not at the result of exec, so Tag has to be set before the modal loop
// ends. The format is not checked here.
void frmGen_Properties_CustomizeMusicLog::cmdOK_Click() {
    setProperty("Tag", QStringLiteral("1"));
    hide();
    accept();
}

void frmGen_Properties_CustomizeMusicLog::cmdCancelGraphic_Click() {
    // Marks the edit as dropped; the text stays in the editor until the driver overwrites it at
    // the next opening.
    setProperty("Tag", QStringLiteral("2"));
    hide();
    // The qualified call is needed: a plain reject() would reach the override below, which calls
    // this handler again without end.
    QDialog::reject();
}

// Escape arrives here. Without this override it would close the window with the Tag of an earlier
// run, perhaps the "1" of an OK.
void frmGen_Properties_CustomizeMusicLog::reject() { cmdCancelGraphic_Click(); }

// A close that comes from the window system is refused and handled as a cancel, so the window is
// only hidden. A close made by the program goes the normal way of QDialog.
void frmGen_Properties_CustomizeMusicLog::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    cmdCancelGraphic_Click();
}

void InstallCustomizeMusicLogEditor() {
    setCustomizeSongExportEditor([](const QString& help, const QString& heading,
                                    const QString& templateText) -> std::optional<QString> {
        // The same window may serve several calls, so each text that an earlier call could have
        // left behind is replaced before exec.
        frmGen_Properties_CustomizeMusicLog* w = frmGen_Properties_CustomizeMusicLog::instance();
        w->txtKeywords->setPlainText(help);
        w->lblTitle->setText(heading);
        w->txtTextLogFormat->setPlainText(templateText);
        w->txtTextOutput->clear();
        w->exec();
        // Only "2" means cancelled. An emptied format is still an answer and comes back as an
        // empty string, not as nullopt.
        if (w->property("Tag").toString() == QLatin1String("2")) return std::nullopt;
        return w->txtTextLogFormat->toPlainText();
    });
}

}  // namespace brivon
