/*
 * Checks the disk control volDiskInfo, the link label AHLink and the box frmAbout as live widgets.
 * The fixture registers the control's class, points drive letter T: at a temporary folder and
 * routes opened addresses into a catcher, so a test knows what the disk should report and what a
 * click would have launched. Writing a letter makes the disk control read the drive, and the
 * figures are then compared with the system's own. Controls are created through the registered
 * class, so registration comes before the first one and is undone after the host is gone.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "controls/volprobe/AHLink.h"
#include "controls/volprobe/frmAbout.h"
#include "controls/volprobe/volDiskInfo.h"
#include "core/VbError.h"
#include "platform/StoredPath.h"

using namespace brivon::controls;
using brivon::StoredPath;
using brivon::VbError;

namespace {

// Saves a picture only when BRIVON_SNAPSHOT_DIR is set; otherwise it does nothing, and no test
// result depends on the picture.
void diskSnapshot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// Receives the addresses the links hand to the desktop, in place of a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Grows with each call of the slot, so the tests empty it before a click to make its size
    // speak for that click alone.
    QList<QUrl> opened;
public slots:
    // QDesktopServices invokes this by the name "open", so it has to stay a slot of that name
    // taking one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// GoogleTest builds a new fixture for each test, so each one starts with its own folder, host
// window and empty catcher.
class DiskInfoHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateControlAs looks the class up by its ProgId, so the registration has to stand
        // before disk() is called.
        volDInfo::DllRegisterServer();
        StoredPath::setMappings({{"T:", m_dir.path()}});
        host = std::make_unique<QWidget>();
        host->resize(500, 200);
        host->show();
        // The list also holds schemes the link must refuse. If file or ftp were opened by mistake,
        // the catcher would record it and the test would fail, instead of the desktop starting a
        // program.
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    }
    void TearDown() override {
        // URL handlers belong to the whole process and keep a pointer to the catcher, so they are
        // taken out before the fixture, and the catcher with it, is destroyed.
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(scheme);
        // The host takes its child widgets with it, so this comes while the T: mapping and the
        // class registration they were made under still exist.
        host.reset();
        StoredPath::setMappings({});
        volDInfo::DllUnregisterServer();
    }
    // Without a bag this gives a newly placed control, with one a control loaded from saved
    // properties; the two start in different states.
    volDiskInfo* disk(const PropertyBag* bag = nullptr) {
        auto* d = CreateControlAs<volDiskInfo>(volDiskInfo::kProgId, host.get(), bag);
        EXPECT_NE(d, nullptr);
        // EXPECT_NE records a failure but does not stop, hence the separate test before the
        // pointer is used.
        if (d) {
            d->move(20, 20);
            d->show();
        }
        return d;
    }
    // On the shared-memory disk where there is one: the disk the builds and the other tests
    // write to never holds still long enough to compare its free blocks with the control's.
    static QString quietDisk() {
        // An empty result means there is no writable shared-memory disk, and m_dir then falls back
        // to the default temporary place. QTemporaryDir replaces the XXXXXX with characters that
        // make the name unique.
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.filePath() + QStringLiteral("/disk-XXXXXX")
                                               : QString();
    }
    QTemporaryDir m_dir = quietDisk().isEmpty() ? QTemporaryDir() : QTemporaryDir(quietDisk());
    std::unique_ptr<QWidget> host;
    UrlCatcher catcher;
};

}  // namespace

// An accepted write keeps the first character in upper case and signals once. A refused one throws
// and must leave the letter, the figures and the signal count as they were.
TEST_F(DiskInfoHostTest, DriveLettersAreOneLetterFromAToZ) {
    volDiskInfo* d = disk();
    ASSERT_EQ(d->DriveLetter(), "C");
    ASSERT_TRUE(d->DriveAvailable());  // "C" is the root folder
    QSignalSpy changed(d, &Control::propertyChanged);
    struct Case {
        const char* write;
        const char* letter;  // nullptr: "Invalid drive"
    };
    // "@" and "[" are the neighbours of "A" and "Z" in the character table, so they test both ends
    // of the range; the last entry is an accented letter in UTF-8, a letter but outside A to Z.
    // "C:\Windows" follows "C", so writing the letter already held must signal too.
    const Case cases[] = {
        {"t", "T"},     {"C", "C"},     {"C:\\Windows", "C"}, {"T:", "T"},           {"", nullptr},
        {"1", nullptr}, {"[", nullptr}, {"@", nullptr},       {"\xc3\xa9", nullptr},
    };
    for (const Case& c : cases) {
        changed.clear();
        const QString before = d->DriveLetter();
        const qint64 total = d->TotalSpace();
        if (c.letter) {
            d->setDriveLetter(QString::fromUtf8(c.write));
            EXPECT_EQ(d->DriveLetter(), c.letter) << c.write;
            ASSERT_EQ(changed.size(), 1) << c.write;
            EXPECT_EQ(changed[0][0].toString(), "DriveLetter");
            EXPECT_TRUE(d->DriveAvailable()) << c.write;
            continue;
        }
        try {
            d->setDriveLetter(QString::fromUtf8(c.write));
            ADD_FAILURE() << "accepted " << c.write;
        } catch (const VbError& e) {
            // The code does not fit a signed int as a positive number: 0x80040001 becomes
            // -2147221503, which is how the error carries it.
            EXPECT_EQ(e.number, int(0x80040001u)) << c.write;
            EXPECT_EQ(e.source, "volDiskInfo");
            EXPECT_EQ(e.description, "Invalid drive");
        }
        EXPECT_EQ(d->DriveLetter(), before) << c.write;
        EXPECT_EQ(d->TotalSpace(), total) << c.write;
        EXPECT_TRUE(changed.isEmpty()) << c.write;
    }
}

// Free space can change at any moment, so the control's reading is bracketed by two statvfs calls
// and counts only if both saw the same number of free blocks. With 5 ms between up to 400
// attempts, the sleeps add up to about two seconds before the test gives up.
TEST_F(DiskInfoHostTest, AMappedLetterReportsWhatTheSystemSaysOfItsDisk) {
    volDiskInfo* d = disk();
    bool compared = false;
    for (int attempt = 0; attempt < 400 && !compared; ++attempt) {
        if (attempt > 0) QThread::msleep(5);
        struct statvfs before {
        }, after{};
        ASSERT_EQ(::statvfs(QFile::encodeName(m_dir.path()).constData(), &before), 0);
        d->setDriveLetter("T");
        ASSERT_EQ(::statvfs(QFile::encodeName(m_dir.path()).constData(), &after), 0);
        if (before.f_bfree != after.f_bfree) continue;  // someone wrote meanwhile
        // statvfs counts blocks in units of f_frsize, not f_bsize: 1000 free blocks of 4096 bytes
        // are 4096000 bytes. FreeSpace is held against f_bfree, which includes blocks reserved for
        // the superuser, and not against the smaller f_bavail.
        const qint64 block = qint64(before.f_frsize);
        // A block written and freed again between the two readings: read once more.
        if (d->FreeSpace() != qint64(before.f_bfree) * block) continue;
        EXPECT_EQ(d->TotalSpace(), qint64(before.f_blocks) * block);
        EXPECT_EQ(d->FreeSpace(), qint64(before.f_bfree) * block);
        EXPECT_EQ(d->UsedSpace(), d->TotalSpace() - d->FreeSpace());
        EXPECT_EQ(d->MaxFileLength(), qint32(before.f_namemax));
        compared = true;
    }
    ASSERT_TRUE(compared) << "the disk never held still";
    EXPECT_GT(d->TotalSpace(), 0);
    EXPECT_TRUE(d->DriveAvailable());
    EXPECT_EQ(d->FileSystem(), QString::fromUtf8(QStorageInfo(m_dir.path()).fileSystemType()));
    EXPECT_TRUE(d->DriveType() == volDI_DRIVE_FIXED || d->DriveType() == volDI_DRIVE_REMOVABLE ||
                d->DriveType() == volDI_DRIVE_RAMDISK)
        << d->DriveType();
    EXPECT_NE(d->SystemFlags(), -1);
    // The argument is a mask, and the answer is yes when all its bits are set in the flags. A mask
    // of 0 asks for nothing and so passes, the flags pass against themselves, and one additional
    // bit makes the answer no.
    EXPECT_TRUE(d->SystemFlagEx(0));
    EXPECT_TRUE(d->SystemFlagEx(d->SystemFlags()));
    EXPECT_FALSE(d->SystemFlagEx(d->SystemFlags() | volDI_REMOTE_STORAGE));

    // An unmapped letter is a drive that is not there; -1 flags are no flags at all.
    d->setDriveLetter("q");
    EXPECT_FALSE(d->DriveAvailable());
    EXPECT_EQ(d->TotalSpace(), -1);
    EXPECT_EQ(d->FreeSpace(), -1);
    // Subtracting the two unknowns would give -1 - (-1) = 0, a believable figure, so the missing
    // drive has to be handled before the subtraction.
    EXPECT_EQ(d->UsedSpace(), -1);
    EXPECT_EQ(d->SystemFlags(), -1);
    EXPECT_EQ(d->MaxFileLength(), -1);
    EXPECT_EQ(d->DriveType(), volDI_DRIVE_UNKNOWN);
    EXPECT_EQ(d->VolumeName(), "");
    EXPECT_EQ(d->SerialNumber(), "");
    EXPECT_EQ(d->FileSystem(), "");
    // In binary, -1 has all bits set, and a plain mask test would say yes to any flag. The control
    // must therefore treat -1 apart, while a mask of 0 still passes.
    EXPECT_FALSE(d->SystemFlagEx(volDI_CASE_PRESERVED));
    EXPECT_FALSE(d->SystemFlagEx(volDI_ENCRYPTION | volDI_SENSETIVE_SEARCH));
    EXPECT_TRUE(d->SystemFlagEx(0));

    // A folder mapped but gone answers nothing either.
    StoredPath::setMappings({{"T:", m_dir.path() + "/gone"}});
    // Writing the letter makes the control look at the drive again, now through the changed
    // mapping.
    d->setDriveLetter("T");
    EXPECT_FALSE(d->DriveAvailable());
    EXPECT_EQ(d->DriveType(), volDI_DRIVE_UNKNOWN);
}

TEST_F(DiskInfoHostTest, BagKeepsTheLetterAndALoadedControlWaitsForAWrite) {
    volDiskInfo* fresh = disk();
    PropertyBag bag;
    fresh->WriteProperties(bag);
    // "C" is the default letter, and a default is left out of the bag.
    EXPECT_TRUE(bag.isEmpty());
    fresh->setDriveLetter("T");
    fresh->WriteProperties(bag);
    EXPECT_EQ(bag, (PropertyBag{{"DriveLetter", "T"}}));

    volDiskInfo* loaded = disk(&bag);
    EXPECT_EQ(loaded->DriveLetter(), "T");
    // A loaded control knows its letter but has not read the drive yet: its figures are 0, unlike
    // the -1 of a drive that was read and found missing.
    EXPECT_EQ(loaded->TotalSpace(), 0);
    EXPECT_EQ(loaded->FreeSpace(), 0);
    EXPECT_FALSE(loaded->DriveAvailable());
    EXPECT_EQ(loaded->SystemFlags(), 0);
    EXPECT_EQ(loaded->DriveType(), 0);
    // Saving refreshes.
    PropertyBag again;
    loaded->WriteProperties(again);
    EXPECT_EQ(again, bag);
    EXPECT_TRUE(loaded->DriveAvailable());
    EXPECT_GT(loaded->TotalSpace(), 0);

    // Entries of the wrong type or outside A-Z read as "C".
    for (const QVariant& kept : {QVariant(5), QVariant("1"), QVariant(""), QVariant(true)}) {
        const PropertyBag broken{{"DriveLetter", kept}};
        volDiskInfo* d = disk(&broken);
        EXPECT_EQ(d->DriveLetter(), "C") << kept.toString().toStdString();
        delete d;
    }

    // The control keeps its picture's size.
    fresh->resize(200, 100);
    EXPECT_EQ(fresh->size(), QSize(31, 31));
    diskSnapshot(host.get(), "volDiskInfo");
}

TEST_F(DiskInfoHostTest, LinkOpensOnlyWebAndMailAddressesAndFollowsItsText) {
    AHLink link(host.get());
    link.setObjectName("aLink1");
    QSignalSpy changed(&link, &Control::propertyChanged);
    // The caption is taken from the object name, so the name has to be set before this call.
    link.InitProperties();
    EXPECT_EQ(link.HyperLink(), "http://");
    EXPECT_EQ(link.Caption(), "aLink1");
    EXPECT_EQ(changed.size(), 2);
    PropertyBag bag;
    link.WriteProperties(bag);
    // Both values are still the defaults, so nothing is saved.
    EXPECT_TRUE(bag.isEmpty());
    link.show();

    const int narrow = link.width();
    link.setCaption("A much longer text than the name");
    EXPECT_GT(link.width(), narrow);
    EXPECT_EQ(link.size(), link.lblMain->size());
    EXPECT_EQ(link.lblMain->text(), "A much longer text than the name");

    QSignalSpy click(&link, &AHLink::Click);
    QSignalSpy dbl(&link, &AHLink::DblClick);
    QSignalSpy down(&link, &AHLink::MouseDown);
    struct Case {
        const char* address;
        bool opened;
        bool clicked;
    };
    // Click and opening are separate: a refused address still raises Click, and only the empty
    // address raises neither.
    const Case cases[] = {
        {"https://www.brivon-tessaron.example/", true, true},
        {"http://radio.example/a?b=c", true, true},
        {"mailto:studio@radio.example", true, true},
        {"file:///etc/passwd", false, true},
        {"/usr/bin/xterm", false, true},
        {"ftp://radio.example/", false, true},
        {"http://", false, true},  // the bare prefix names no place
        {"", false, false},
    };
    for (const Case& c : cases) {
        catcher.opened.clear();
        click.clear();
        link.setHyperLink(c.address);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(catcher.opened.size(), c.opened ? 1 : 0) << c.address;
        if (c.opened && !catcher.opened.isEmpty()) {
            EXPECT_EQ(catcher.opened[0], QUrl(c.address)) << c.address;
        }
        EXPECT_EQ(click.size(), c.clicked ? 1 : 0) << c.address;
    }
    // This spy is not cleared in the loop, so it holds one MouseDown per case, the empty address
    // included.
    EXPECT_EQ(down.size(), int(std::size(cases)));
    EXPECT_EQ(down[0][0].toInt(), 1);
    // Positions are reported in twips, 15 to the pixel: the click at 3 pixels arrives as 45.
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), 45);
    QTest::mouseDClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(dbl.size(), 1);

    // A right click opens nothing.
    link.setHyperLink("https://radio.example/");
    catcher.opened.clear();
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(catcher.opened.isEmpty());

    // Loaded: the bag's texts in the designed font.
    const PropertyBag kept{{"HyperLink", "https://radio.example/"}, {"Caption", "Radio"}};
    AHLink loaded(host.get());
    loaded.setObjectName("aLink2");
    loaded.ReadProperties(kept);
    EXPECT_EQ(loaded.lblMain->text(), "Radio");
    EXPECT_TRUE(loaded.lblMain->font().underline());
    PropertyBag saved;
    loaded.WriteProperties(saved);
    EXPECT_EQ(saved, kept);
}

TEST_F(DiskInfoHostTest, AboutBoxIsAsWideAsItsNoticeLine) {
    frmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    diskSnapshot(&about, "frmAbout");
    // In twips, like the other distances below; pixel positions are multiplied by 15 before they
    // are compared.
    const int picture = 744;
    EXPECT_EQ(about.twipsOf(about.imgMain).left(), 165);  // 160 on the pixel grid
    const int textLeft = about.lbl[1]->x() * 15;
    // Adding 7 before the whole-number division rounds to the nearest pixel: 160 + 744 + 120 =
    // 1024, and 1031 / 15 gives 68.
    EXPECT_EQ(about.lbl[1]->x(), (160 + picture + 120 + 7) / 15);
    for (QLabel* l : about.lbl) EXPECT_EQ(l->x(), about.lbl[1]->x());
    EXPECT_EQ(about.aLink->x(), about.lbl[1]->x());
    // The window ends half a picture width, 372 twips, after the notice line. The tolerance of 15
    // twips is one pixel.
    EXPECT_NEAR(about.widthTwips(), textLeft + about.lbl[1]->width() * 15 + picture / 2, 15);
    EXPECT_NEAR(about.heightTwips(), 1680 + 372 + 480, 15);
    EXPECT_NEAR(about.cmdOK->x() + about.cmdOK->width() / 2.0, about.width() / 2.0, 1);
    EXPECT_EQ(about.lbl[3]->text(), "Version 1.0");
    EXPECT_EQ(about.aLink->HyperLink(), kAboutTexts.address);
    EXPECT_EQ(about.aLink->Caption(), kAboutTexts.address);
    // No line is cut: the notice line is the widest.
    for (QLabel* l : about.lbl) {
        EXPECT_LE(l->width(), about.lbl[1]->width()) << l->text().toStdString();
        // A label narrower than its size hint would cut its text.
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    }
    EXPECT_LE(about.aLink->geometry().right(), about.width());
    EXPECT_TRUE(about.screen()->availableGeometry().contains(about.frameGeometry()));
}

// About() returns only once the box is closed, so the click on OK has to come from a timer that
// runs inside the box's own event loop.
TEST_F(DiskInfoHostTest, AboutShowsTheBoxModallyUntilOk) {
    volDiskInfo* d = disk();
    bool seen = false;
    // Answered once the box shows.
    std::function<void()> answer;
    // The function names itself to try again every 10 ms, which is why the variable is declared
    // before the lambda is assigned. It stops rearming once it has found a visible box.
    answer = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<frmAbout*>(w);
            if (box && box->isVisible()) {
                seen = box->isModal();
                QTest::mouseClick(box->cmdOK, Qt::LeftButton);
                return;
            }
        }
        QTimer::singleShot(10, answer);
    };
    // Has to be armed before About(), since nothing after that call runs while the box is open.
    QTimer::singleShot(0, answer);
    d->About();
    EXPECT_TRUE(seen);
    // The box must be destroyed, not merely hidden, when About() returns.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmAbout*>(w), nullptr);
}

#include "volDiskInfoTest.moc"
