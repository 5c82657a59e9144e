#include "controls/volprobe/frmAbout.h"

#include <QGuiApplication>
#include <QScreen>

#include "controls/volprobe/volDiskInfo.h"
#include "platform/ui/Conversions.h"

namespace brivon::controls {

namespace {
constexpr int kPictureTwips = 744;
constexpr int kPictureLeft = 160;
constexpr int kGap = 120;
constexpr int kOkTop = 1680;
constexpr int kOkWidth = 972;
constexpr int kOkHeight = 372;
constexpr int kBottomMargin = 480;
// Tops of the text lines by index: product, notice, rights, version.
constexpr int kLineTops[4] = {120, 720, 960, 360};
constexpr int kLinkTop = 1320;
}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + QLatin1String(kAboutTexts.product));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::mappedFont(QStringLiteral("MS Sans Serif"), 8.25));
    imgMain = new QLabel(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setPixmap(volDiskInfo::picture().scaled(ui::twipsToPixels(QSize(744, 744))));
    imgMain->setScaledContents(false);
    imgMain->resize(ui::twipsToPixels(QSize(kPictureTwips, kPictureTwips)));
    const char* texts[4] = {kAboutTexts.product, kAboutTexts.notice, kAboutTexts.rights,
                            kAboutTexts.version};
    for (int i = 0; i < 4; ++i) {
        lbl[i] = new QLabel(QString::fromUtf8(texts[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl_%1").arg(i));
        lbl[i]->adjustSize();
        lbl[i]->move(0, ui::twipsToPixels(kLineTops[i]));
    }
    QFont product = lbl[0]->font();
    product.setBold(true);
    lbl[0]->setFont(product);
    lbl[0]->adjustSize();
    aLink = new AHLink(this);
    aLink->setObjectName(QStringLiteral("aLink"));
    aLink->ReadProperties({{QStringLiteral("HyperLink"), QLatin1String(kAboutTexts.address)},
                           {QStringLiteral("Caption"), QLatin1String(kAboutTexts.address)}});
    aLink->move(0, ui::twipsToPixels(kLinkTop));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->resize(ui::twipsToPixels(QSize(kOkWidth, kOkHeight)));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    Form_Load();
}

void frmAbout::Form_Load() {
    imgMain->move(ui::twipsToPixels(kPictureLeft), ui::twipsToPixels(120));
    const int textLeft = kPictureLeft + kPictureTwips + kGap;
    for (QLabel* l : lbl) l->move(ui::twipsToPixels(textLeft), l->y());
    aLink->move(ui::twipsToPixels(textLeft), aLink->y());
    const int width = textLeft + ui::pixelsToTwips(lbl[1]->width()) + kPictureTwips / 2;
    const int height = kOkTop + kOkHeight + kBottomMargin;
    setFixedSize(ui::twipsToPixels(QSize(width, height)));
    cmdOK->move(ui::twipsToPixels(width / 2 - kOkWidth / 2), ui::twipsToPixels(kOkTop));
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QRect frmAbout::twipsOf(const QWidget* w) const { return ui::pixelsToTwips(w->geometry()); }
int frmAbout::widthTwips() const { return ui::pixelsToTwips(width()); }
int frmAbout::heightTwips() const { return ui::pixelsToTwips(height()); }

}  // namespace brivon::controls
