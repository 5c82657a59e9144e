// The enhanced button's pressed state for push, toggle and option buttons, and its events.
#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"

using namespace brivon::ui;

namespace {

TEST(EnhancedButton, AToggleButtonFlipsItsValueOnEachClick) {
    EnhancedButton b(QStringLiteral("Auto Gain"));
    b.setKind(EnhancedButton::Kind::Toggle);
    b.resize(80, 30);
    QSignalSpy changed(&b, &EnhancedButton::valueChanged);
    QSignalSpy clicked(&b, &QAbstractButton::clicked);
    EXPECT_EQ(b.value(), 0);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.value(), 1);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(changed.count(), 2);
    // The space bar clicks as the mouse does.
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(b.value(), 1);
}

// A caption stays readable whatever face the code gives the button: the text colour holds
// unless it disappears on the face, then black or white takes its place.
TEST(EnhancedButton, TheCaptionReadsOnEveryFace) {
    struct Case {
        QColor fore, face, shown;
    } const cases[] = {
        {Qt::white, QColor(0, 255, 0), Qt::black},       // a mode on (bright green)
        {Qt::white, QColor(192, 192, 192), Qt::black},   // light grey
        {Qt::white, QColor(32, 32, 32), Qt::white},      // the studio's dark grey: as designed
        {Qt::black, QColor(16, 24, 40), Qt::white},      // black on navy
        {Qt::black, QColor(224, 224, 224), Qt::black},   // as designed
        {QColor(255, 255, 0), QColor(0, 0, 128), QColor(255, 255, 0)},
    };
    for (const Case& c : cases) {
        EnhancedButton b(QStringLiteral("LIVE ASSIST"));
        b.setForeColor(c.fore);
        b.setBackColor(c.face);
        EXPECT_EQ(b.shownTextColor(), c.shown) << c.fore.name().toStdString() << " on "
                                               << c.face.name().toStdString();
        // And it is what the button paints: a pixel of the caption's colour shows.
        b.resize(120, 40);
        const QImage shot = b.grab().toImage();
        bool found = false;
        for (int y = 0; y < shot.height() && !found; ++y)
            for (int x = 0; x < shot.width() && !found; ++x)
                found = QColor(shot.pixel(x, y)) == c.shown;
        EXPECT_TRUE(found) << c.shown.name().toStdString();
    }
}

TEST(EnhancedButton, OptionButtonsOfAGroupRaiseEachOther) {
    QWidget host;
    EnhancedButton add(QStringLiteral("Add"), &host), replace(QStringLiteral("Replace"), &host),
        insert(QStringLiteral("Insert"), &host), other(QStringLiteral("Other"), &host);
    for (EnhancedButton* b : {&add, &replace, &insert, &other}) {
        b->setKind(EnhancedButton::Kind::Option);
        b->resize(80, 30);
    }
    other.setOptionGroup(2);
    other.setValue(1);
    add.setValue(1);
    QTest::mouseClick(&replace, Qt::LeftButton);
    EXPECT_EQ(add.value(), 0);
    EXPECT_EQ(replace.value(), 1);
    EXPECT_EQ(insert.value(), 0);
    EXPECT_EQ(other.value(), 1);  // another group
    // Clicking the one that is down keeps it down.
    QTest::mouseClick(&replace, Qt::LeftButton);
    EXPECT_EQ(replace.value(), 1);
    // Code may raise every one of them.
    replace.setValue(0);
    EXPECT_EQ(add.value() + replace.value() + insert.value(), 0);
}

TEST(EnhancedButton, APushButtonKeepsTheValueCodeGivesIt) {
    EnhancedButton b(QStringLiteral("Enter"));
    b.resize(80, 30);
    QSignalSpy up(&b, &EnhancedButton::mouseUp);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.value(), 0);
    b.setValue(5);  // any non-zero is down
    EXPECT_EQ(b.value(), 1);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.value(), 1);
    QSignalSpy clicked(&b, &QAbstractButton::clicked);
    QTest::mouseClick(&b, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 0);  // only the left button clicks
    ASSERT_EQ(up.count(), 3);
    EXPECT_EQ(up.at(2).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(up.at(2).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(up.at(2).at(2).toPoint(), QPoint(10, 10));
    // A release outside the button is no mouse-up over it.
    QTest::mousePress(&b, Qt::LeftButton);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(up.count(), 3);
}

TEST(EnhancedButton, TheFaceTakesItsColoursAndShowsARow) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    QPixmap pic(16, 16);
    pic.fill(Qt::transparent);
    {
        QPainter p(&pic);
        p.setBrush(Qt::white);
        p.drawEllipse(2, 2, 12, 12);
    }
    auto* a = new EnhancedButton(QStringLiteral("Songs"));
    a->setBackColor(colorFromOle(0x8080));  // olive
    a->setBackColorMouseOver(colorFromOle(0xC0C0));
    a->setForeColor(Qt::white);
    a->setKind(EnhancedButton::Kind::Option);
    a->setValue(1);
    auto* b = new EnhancedButton(QStringLiteral("Jingles"));
    b->setBackColor(colorFromOle(0x8000));
    b->setForeColor(Qt::white);
    b->setKind(EnhancedButton::Kind::Option);
    auto* c = new EnhancedButton(QStringLiteral("Title\r\n03:25"));
    c->setBackColor(QColor(100, 100, 100));
    c->setForeColor(Qt::yellow);
    auto* d = new EnhancedButton;
    d->setPicture(pic);
    d->setBackColor(QColor(0, 0, 160));
    d->setKind(EnhancedButton::Kind::Toggle);
    auto* e = new EnhancedButton(QStringLiteral("Off"));
    e->setEnabled(false);
    for (auto* w : {a, b, c, d, e}) {
        w->setMinimumSize(90, 44);
        layout->addWidget(w);
    }
    row.resize(500, 60);
    row.show();
    EXPECT_EQ(a->backColor(), QColor(128, 128, 0));
    EXPECT_EQ(c->caption(), QStringLiteral("Title\n03:25"));
    const QImage img = row.grab().toImage();
    // The raised face of the up button carries its colour in the middle of an empty area.
    const QPoint inside = b->geometry().topLeft() + QPoint(6, 6);
    EXPECT_EQ(img.pixelColor(inside), QColor(0, 128, 0));
    const QString dir = qEnvironmentVariable("BRIVON_SHOT_DIR");
    if (!dir.isEmpty()) img.save(QDir(dir).filePath(QStringLiteral("buttons.png")));
}

}  // namespace
