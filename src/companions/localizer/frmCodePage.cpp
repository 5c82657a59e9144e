/*
 * Edits the first row of tblCodePage through a combo box of character sets and a font label. The
 * constructor fills the list, then loads the stored row and selects its number, while three sample
 * buttons display the chosen face. Browse changes the label and the samples; Ok puts the selected
 * number into the shared State and then writes label and number to the pack. The font label
 * doubles as the storage for the chosen name until then.
 */
#include "core/CharsetNames.h"
#include "companions/localizer/frmCodePage.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "companions/localizer/LocalizerModule.h"
#include "core/ErrorReporter.h"
#include "core/WindowGeometry.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::localizer {

namespace {

// Controls inside a group box are measured from that box, not from the window: lblFontName at top
// 360 lies in frStudioFonts, which itself starts at 2640.
constexpr ControlPlace kPlaces[] = {
    {"Frame1", {120, 120, 6960, 2400}},         {"lblExplanation", {120, 300, 6720, 840}},
    {"cboCharset", {120, 1200, 3600, 345}},     {"lblDefault", {120, 1620, 6720, 660}},
    {"frStudioFonts", {120, 2640, 6960, 1800}}, {"lblFontName", {120, 360, 4800, 345}},
    {"cmdBrowseFont", {5640, 330, 1200, 405}},  {"cmdAutoPilot", {120, 960, 2100, 660}},
    {"cmdStopNext", {2400, 960, 2100, 660}},    {"cmdSkipTrack", {4680, 960, 2100, 660}},
    {"cmdOK", {5880, 4560, 1200, 405}},
};

const QString kCodePageTable = QStringLiteral("tblCodePage");

}  // namespace

frmCodePage::frmCodePage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCodePage"));
    setWindowTitle(QStringLiteral("Encoding & Fonts"));
    Frame1 = new QGroupBox(QStringLiteral("Encoding Selection"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblExplanation = new QLabel(
        QStringLiteral("Please select the character encoding of the language. This will be "
                       "altered to the language properties of Brivon and will not allow the "
                       "user to change it."),
        Frame1);
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
    lblExplanation->setWordWrap(true);
    cboCharset = new QComboBox(Frame1);
    cboCharset->setObjectName(QStringLiteral("cboCharset"));
    lblDefault = new QLabel(
        QStringLiteral("If you select DEFAULT though, users will be able to change the encoding "
                       "in Brivon. If the character set you want is not shown above, then select "
                       "DEFAULT."),
        Frame1);
    lblDefault->setObjectName(QStringLiteral("lblDefault"));
    lblDefault->setWordWrap(true);

    frStudioFonts = new QGroupBox(QStringLiteral("Studio Fonts Used In This Encoding "), this);
    frStudioFonts->setObjectName(QStringLiteral("frStudioFonts"));
    lblFontName = new QLabel(QStringLiteral("Font Display"), frStudioFonts);
    lblFontName->setObjectName(QStringLiteral("lblFontName"));
    cmdBrowseFont = new QPushButton(QStringLiteral("Browse"), frStudioFonts);
    cmdBrowseFont->setObjectName(QStringLiteral("cmdBrowseFont"));
    // The dark back colour and white text are set here, while the face comes later from
    // ShowStudioFont.
    auto sample = [this](const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromLatin1(caption), frStudioFonts);
        b->setObjectName(QLatin1String(name));
        b->setProperty("TypeName", QStringLiteral("Button3D"));
        b->setBackColor(QColor(64, 64, 64));
        b->setForeColor(QColor(255, 255, 255));
        return b;
    };
    cmdAutoPilot = sample("cmdAutoPilot", "AUTO PILOT");
    cmdStopNext = sample("cmdStopNext", "STOP NEXT");
    cmdSkipTrack = sample("cmdSkipTrack", "NEXT");
    cmdOK = new QPushButton(QStringLiteral("Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdBrowseFont, &QPushButton::clicked, this, [this] { Browse(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Ok(); });

    resizeToTwips(this, 7200, 5100);
    placeControls(this, kPlaces);
    // The list must be filled before the stored number is loaded, because SelectCharset looks for
    // it among the entries.
    FillCharset();
    LoadEncoding();
}

void frmCodePage::FillCharset() {
    cboCharset->clear();
    // The number travels as the entry's data, so selection and saving work by number and do not
    // depend on the list's order.
    for (const CharsetName& e : kCharsetNames)
        cboCharset->addItem(QString::fromLatin1(e.name), e.number);
}

// Looks through at most the first 20 entries and stops at the first match. With no match the
// selection stays as it was, which is none when LoadEncoding calls.
void frmCodePage::SelectCharset(int Charset) {
    const int entries = std::min(20, cboCharset->count());
    for (int i = 0; i < entries; ++i) {
        if (cboCharset->itemData(i).toInt() == Charset) {
            cboCharset->setCurrentIndex(i);
            return;
        }
    }
}

int frmCodePage::selectedCharset() const {
    return cboCharset->currentIndex() < 0 ? -1 : cboCharset->currentData().toInt();
}

void frmCodePage::LoadEncoding() {
    // Starts with nothing selected, so a stored number that the list does not hold is not shown as
    // some other character set.
    cboCharset->setCurrentIndex(-1);
    db::Connection& pack = State().pack;
    if (!pack.isOpen()) return;
    db::Query q(pack, QStringLiteral("SELECT LanguageStudioFont, LanguageCodepage FROM "
                                     "tblCodePage ORDER BY rowid LIMIT 1"));
    if (q.exec() && q.next()) {
        // Font and character set are read in separate guarded steps, so trouble with one still
        // lets the other load.
        skipOnError("frmCodePage.LoadEncoding font",
                    [&] { lblFontName->setText(q.text(QStringLiteral("LanguageStudioFont"))); });
        skipOnError("frmCodePage.LoadEncoding charset", [&] {
            const QVariant stored = q.value(QStringLiteral("LanguageCodepage"));
            // The number is narrowed to a signed 16-bit value before the search: 161 stays 161,
            // whereas 65537 would become 1.
            if (stored.isValid()) SelectCharset(static_cast<qint16>(stored.toInt()));
        });
    }
    ShowStudioFont();
}

// Changes the family alone, so the samples keep their size and weight. The label keeps the name as
// stored, while the buttons use the family it maps to.
void frmCodePage::ShowStudioFont() {
    for (ui::EnhancedButton* b : {cmdAutoPilot, cmdStopNext, cmdSkipTrack}) {
        QFont font = b->font();
        font.setFamily(ui::mappedFontFamily(lblFontName->text()));
        b->setFont(font);
    }
}

void frmCodePage::Browse() {
    skipOnError("frmCodePage.cmdBrowseFont_Click", [this] {
        bool chosen = false;
        QFont initial = font();
        initial.setFamily(lblFontName->text());
        const QFont picked = QFontDialog::getFont(&chosen, initial, this, QStringLiteral("Font"),
                                                  QFontDialog::DontUseNativeDialog);
        // Just the family is kept; a size or style picked in the dialog has no effect. Cancelling
        // leaves the label, and the samples are simply drawn again with the same face.
        if (chosen) lblFontName->setText(picked.family());
        ShowStudioFont();
    });
}

void frmCodePage::Ok() {
    skipOnError("frmCodePage.cmdOK_Click charset", [this] {
        // With no entry selected the shared number stays as it was, and the save below writes that
        // number back instead of -1.
        if (selectedCharset() >= 0) State().charset = selectedCharset();
    });
    // Must follow the step above, since SaveEncoding takes the number from State and not from the
    // combo box.
    skipOnError("frmCodePage.cmdOK_Click save", [this] { SaveEncoding(); });
    accept();
}

void frmCodePage::SaveEncoding() {
    db::Connection& pack = State().pack;
    if (!pack.isOpen()) return;
    // The lowest rowid is the row that LoadEncoding reads, so both work on the same one. In an
    // empty table MIN gives null, which matches no row, and nothing is added.
    db::updateRows(pack, kCodePageTable,
                   {{QStringLiteral("LanguageStudioFont"), lblFontName->text()},
                    {QStringLiteral("LanguageCodepage"), State().charset}},
                   QStringLiteral("rowid = (SELECT MIN(rowid) FROM tblCodePage)"));
}

}  // namespace brivon::localizer
