// Colours, twips, font names, masks, file filters and the up-down arrows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QPalette>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Conversions.h"

using namespace brivon::ui;

namespace {

// Checks conversions from older toolkit conventions to Qt ones, then two small controls. The first
// cases pass fixed inputs to free functions and compare the results; the later ones drive UpDown
// and ImageList through short call sequences where each step builds on the one before. No state is
// shared between cases, so their order does not matter, but fonts, widgets and the palette need a
// running QApplication, which the cases do not create.
TEST(Conversions, ColoursAreStoredBlueGreenRed) {
    struct Case {
        quint32 ole;
        QColor color;
    };
    // Red sits in the lowest byte: 0x00C8FFFF splits into blue C8 (200), green FF and red FF,
    // hence QColor(255, 255, 200).
    const Case cases[] = {
        {0x000000FF, QColor(255, 0, 0)},     {0x0000FF00, QColor(0, 255, 0)},
        {0x00FF0000, QColor(0, 0, 255)},     {0x00008080, QColor(128, 128, 0)},
        {0x00C8FFFF, QColor(255, 255, 200)}, {0x00FFFFFF, QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorFromOle(c.ole), c.color) << std::hex << c.ole;
        EXPECT_EQ(colorToOle(c.color), c.ole) << std::hex << c.ole;
    }
    EXPECT_EQ(rgbOle(240, 240, 240), 0xF0F0F0u);
    // The grey above reads the same in either byte order; this one proves that the third argument,
    // blue, lands in the top colour byte.
    EXPECT_EQ(rgbOle(0, 0, 200), 0xC80000u);
    // System colours follow the palette.
    EXPECT_EQ(colorFromOle(0x80000008), QApplication::palette().color(QPalette::Text));
    // With the highest bit set, the low byte is an index and not an amount of red: 0x0F picks the
    // button colour, 8 the text colour.
    EXPECT_EQ(colorFromOle(0x8000000F), QApplication::palette().color(QPalette::Button));
}

TEST(Conversions, FifteenTwipsAreOnePixel) {
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(twipsToPixels(500), 33);
    // Rounds to the nearest pixel: 1000 / 15 = 66.67 gives 67, while 500 / 15 = 33.33 gives 33.
    EXPECT_EQ(twipsToPixels(1000), 67);
    EXPECT_EQ(twipsToPixels(7), 0);
    EXPECT_EQ(twipsToPixels(8), 1);
    EXPECT_EQ(twipsToPixels(-30), -2);
    // The way back is not exact: 500 twips became 33 pixels, and 33 * 15 is 495.
    EXPECT_EQ(pixelsToTwips(33), 495);
    EXPECT_EQ(twipsToPixels(QRect(150, 300, 1500, 285)), QRect(10, 20, 100, 19));
}

TEST(Conversions, MissingWindowsFontsBecomeDejaVu) {
    EXPECT_EQ(mappedFontFamily(QStringLiteral("Verdana")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("MS Sans Serif")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("tahoma")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("Courier New")), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("Times New Roman")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(mappedFontFamily(QString()), QStringLiteral("DejaVu Sans"));
    const QFont f = mappedFont(QStringLiteral("Arial"), 8, true);
    // QFontInfo names the font the system really matched, so this needs DejaVu Sans installed.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(f.pointSizeF(), 8.0);
}

TEST(CommonControls, MasksAndFiltersTakeTheQtForm) {
    EXPECT_EQ(lineEditMask(QStringLiteral("##:##")), QStringLiteral("99:99;_"));
    EXPECT_EQ(lineEditMask(QStringLiteral("##:##:##"), QLatin1Char('_')),
              QStringLiteral("99:99:99;_"));
    // In Qt's masks 9 is a required digit and 0 an optional one, so # turns into 9 and 9 into 0;
    // the escaped A stays a literal.
    EXPECT_EQ(lineEditMask(QStringLiteral("\\A-999")), QStringLiteral("\\A-000;_"));
    EXPECT_EQ(lineEditMask(QString()), QString());
    QLineEdit edit;
    edit.setInputMask(lineEditMask(QStringLiteral("##:##")));
    edit.setText(QStringLiteral("0930"));
    EXPECT_EQ(edit.text(), QStringLiteral("09:30"));

    // Captions and patterns alternate between the bars. A caption that already ends in its pattern
    // does not get it a second time.
    EXPECT_EQ(fileDialogFilter(QStringLiteral("Audio Files|*.mp3;*.wav|All Files (*.*)|*.*")),
              QStringLiteral("Audio Files (*.mp3 *.wav);;All Files (*.*)"));
    EXPECT_EQ(fileDialogFilter(QString()), QString());
}

TEST(CommonControls, TheArrowsStepTheBuddyWithinTheirRangeOnly) {
    QLineEdit box;
    UpDown arrows;
    arrows.setBuddy(&box);
    arrows.setRange(0, 23);
    box.setText(QStringLiteral("22"));
    arrows.stepBy(1);
    EXPECT_EQ(box.text(), QStringLiteral("23"));
    arrows.stepBy(1);
    EXPECT_EQ(box.text(), QStringLiteral("23"));
    // Typed text is not limited; the next step brings it into the range.
    box.setText(QStringLiteral("30"));
    EXPECT_EQ(arrows.value(), 30);
    // 30 - 1 = 29 is still above the range, so the result is cut to 23.
    arrows.stepBy(-1);
    EXPECT_EQ(box.text(), QStringLiteral("23"));
    box.setText(QStringLiteral("abc"));
    // Text that is no number counts as 0, and 0 + 1 = 1.
    arrows.stepBy(1);
    EXPECT_EQ(box.text(), QStringLiteral("1"));
    arrows.setIncrement(5);
    arrows.setWrap(true);
    box.setText(QStringLiteral("21"));
    // 21 + 5 = 26 passes the upper end and lands on the lower end, 0, without carrying the excess
    // over.
    arrows.stepBy(1);
    EXPECT_EQ(box.text(), QStringLiteral("0"));
}

TEST(CommonControls, ImagesAreNumberedFromOne) {
    ImageList images;
    QPixmap a(4, 4), b(8, 8);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    EXPECT_EQ(images.add(QIcon(a), QStringLiteral("folder")), 1);
    EXPECT_EQ(images.add(QIcon(b)), 2);
    EXPECT_FALSE(images.icon(1).isNull());
    // 0 and numbers past the last image give a null icon.
    EXPECT_TRUE(images.icon(0).isNull());
    EXPECT_TRUE(images.icon(3).isNull());
    EXPECT_FALSE(images.icon(QStringLiteral("folder")).isNull());
    EXPECT_TRUE(images.icon(QStringLiteral("none")).isNull());
}

}  // namespace
