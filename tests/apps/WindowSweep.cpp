// Every window a user reaches, under the shipped English language pack, on the screen this
// program runs on (ctest runs it at 1024x768 and at 1280x1024): the control panel and its pages,
// every window the navigation shell can open (whatever has an opener joins by itself), the
// on-air screen and the windows its buttons open, and every modal dialog that shows on the way.
// For each it checks that every text shows whole in its own font, that the window and its
// OK/Cancel lie on the screen, that no text is light on a light background, and that a link
// still is one after translation. One line per defect; the case fails on any.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "apps/studio/StudioProgram.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "data/Connections.h"
#include "onair/window/frmStudio.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

// A control's path for the defect line: the window's name and the control's.
QString where(const QWidget* top, const QWidget* c) {
    const QString name = c->objectName().isEmpty()
                             ? QString::fromLatin1(c->metaObject()->className())
                             : c->objectName();
    return top->objectName() + '.' + name;
}

QString plain(QString text) {
    text.remove(QLatin1Char('&'));  // mnemonics take no width
    return text;
}

// The widest line of a text and its number of lines.
int widestLine(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : QString(text).replace("\r\n", "\n").split('\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}
int lineCount(const QString& text) {
    return int(QString(text).replace("\r\n", "\n").split('\n').size());
}

double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The colour behind a control as the window paints it: the commonest colour of its rectangle
// in a picture of the window (text covers only a small part of it).
QColor backgroundIn(const QImage& shot, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb best = 0xFFFFFFFFu;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// Whether anything listens to a signal of the object (QObject::receivers is protected; its
// member pointer taken through a derived class is an ordinary QObject member pointer).
struct ReceiverCount : QObject {
    using QObject::receivers;
};
bool hasReceivers(const QObject* o, const char* signal) {
    int (QObject::*count)(const char*) const = &ReceiverCount::receivers;
    return (o->*count)(signal) > 0;
}

// Buttons that are blank by design: a deck row's colour marker, and a palette's slots and banks
// while nothing is assigned to them (the demo station's palettes are empty).
bool blankByDesign(const QAbstractButton* b) {
    static const QStringList names = {"DeckRoundColor", "HotCom", "cmdBanks"};
    return names.contains(b->objectName());
}

class Sweep {
public:
    QStringList defects;
    QStringList seenWindows;

    // Checks a top-level window and every visible control in it.
    void check(QWidget* top) {
        if (!top->isVisible()) return;
        seenWindows << top->objectName();
        m_shot = top->grab().toImage();
        // Each window's picture as the sweep saw it, to be looked at.
        if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
            m_shot.save(
                QString("%1/%2-%3.png").arg(dir, top->objectName()).arg(seenWindows.size()));
        m_top = top;
        const QRect screen =
            (top->screen() ? top->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        const QRect frame = top->frameGeometry();
        if (!screen.contains(frame))
            add(top->objectName(), QString("window %1,%2 %3x%4 outside the screen %5x%6")
                                       .arg(frame.x())
                                       .arg(frame.y())
                                       .arg(frame.width())
                                       .arg(frame.height())
                                       .arg(screen.width())
                                       .arg(screen.height()));
        const QList<QWidget*> controls = top->findChildren<QWidget*>();
        for (QWidget* c : controls) {
            if (!c->isVisibleTo(top) || c->window() != top) continue;
            if (c->objectName().startsWith(QLatin1String("qt_"))) continue;
            checkControl(top, c, screen);
        }
    }

private:
    QImage m_shot;
    QWidget* m_top = nullptr;
    QColor backgroundOf(const QWidget* c) const {
        return backgroundIn(m_shot, QRect(c->mapTo(m_top, QPoint(0, 0)), c->size()));
    }

    void add(const QString& at, const QString& what) {
        const QString line = at + ": " + what;
        if (!defects.contains(line)) defects << line;
    }

    void checkWidth(const QWidget* top, const QWidget* c, const QString& text, int needed,
                    int given) {
        if (needed > given)
            add(where(top, c),
                QString("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(given));
    }

    void checkControl(QWidget* top, QWidget* c, const QRect& screen) {
        const QFontMetrics fm(c->font());
        if (auto* l = qobject_cast<QLabel*>(c)) return checkLabel(top, l, fm);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            const QString text = plain(b->text());
            const QString name = b->objectName();
            if ((name.startsWith(QLatin1String("cmdOK")) ||
                 name.startsWith(QLatin1String("cmdCancel")) || text == QLatin1String("OK") ||
                 text == QLatin1String("Cancel")) &&
                !screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                add(where(top, b), "lies off the screen");
            if (text.trimmed().isEmpty()) {
                auto* enhanced = qobject_cast<ui::EnhancedButton*>(b);
                auto* tool = qobject_cast<QToolButton*>(b);
                // An arrow drawn by the style is the button's picture (the up-down arrows).
                const bool pictured = !b->icon().isNull() ||
                                      (enhanced && !enhanced->picture().isNull()) ||
                                      (tool && tool->arrowType() != Qt::NoArrow);
                if (!pictured && !blankByDesign(b) && b->width() > 4 && b->height() > 4)
                    add(where(top, b), "no text and no picture");
                return;
            }
            // The enhanced button draws its caption 4 px in from each side.
            int needed = widestLine(fm, text) + (qobject_cast<ui::EnhancedButton*>(b) ? 8 : 4);
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
                needed += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                          b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            } else if (!b->icon().isNull()) {
                needed += b->iconSize().width() + 4;
            }
            checkWidth(top, b, text, needed, b->width());
            const int lines = lineCount(text);
            if (lines > 1 && lines * fm.lineSpacing() > b->height())
                add(where(top, b), QString("\"%1\" needs %2 px of height, has %3")
                                       .arg(text)
                                       .arg(lines * fm.lineSpacing())
                                       .arg(b->height()));
            // A button's text stands on its own face; a check box's on what is behind it.
            auto* enhanced = qobject_cast<ui::EnhancedButton*>(b);
            QColor fore = b->palette().color(b->foregroundRole());
            QColor face = backgroundOf(b);
            if (enhanced) {
                if (enhanced->shownTextColor().isValid()) fore = enhanced->shownTextColor();
                if (enhanced->backColor().isValid()) face = enhanced->backColor();
            }
            checkContrast(top, b, fore, text, face);
            return;
        }
        if (auto* box = qobject_cast<QComboBox*>(c)) {
            // A closed list shows its current entry in the field beside its arrow; a typed
            // entry scrolls, so only a list the user picks from is checked.
            if (box->isEditable() || box->currentText().isEmpty()) return;
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = false;
            option.frame = box->hasFrame();
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            const QString text = box->currentText();
            checkWidth(top, box, text, fm.horizontalAdvance(text) + 4, field.width());
            return;
        }
        if (auto* g = qobject_cast<QGroupBox*>(c)) {
            if (!g->title().isEmpty())
                checkWidth(top, g, g->title(), fm.horizontalAdvance(plain(g->title())) + 16,
                           g->width());
            return;
        }
        if (auto* t = qobject_cast<QTabBar*>(c)) {
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i)) continue;
                const QString text = plain(t->tabText(i));
                checkWidth(top, t, text, fm.horizontalAdvance(text) + 8, t->tabRect(i).width());
            }
            return;
        }
        if (auto* h = qobject_cast<QHeaderView*>(c)) {
            if (h->orientation() != Qt::Horizontal || !h->model()) return;
            const QFontMetrics hf(h->font());
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s) || h->sectionSize(s) <= 4) continue;
                const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
                if (text.isEmpty()) continue;
                checkWidth(top, h, text, hf.horizontalAdvance(text) + 8, h->sectionSize(s));
            }
        }
    }

    void checkLabel(QWidget* top, QLabel* l, const QFontMetrics& fm) {
        const QString text = l->text();
        const bool linked = hasReceivers(l, SIGNAL(linkActivated(QString)));
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (linked && !text.contains(QLatin1String("<a"), Qt::CaseInsensitive) && !text.isEmpty())
            add(where(top, l), QString("\"%1\" is a link that shows no link").arg(text));
        if (text.isEmpty() || (l->pixmap().isNull() == false)) return;
        const QRect room = l->contentsRect();
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (!l->wordWrap())
                checkWidth(top, l, doc.toPlainText(), int(std::ceil(doc.idealWidth())),
                           room.width());
            checkContrast(top, l, l->palette().color(l->foregroundRole()), doc.toPlainText());
            return;
        }
        const QString shown = plain(text);
        if (l->wordWrap()) {
            const QRect need =
                fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, shown);
            if (need.height() > room.height() + 2)
                add(where(top, l), QString("\"%1\" needs %2 px of height, has %3")
                                       .arg(shown)
                                       .arg(need.height())
                                       .arg(room.height()));
        } else {
            checkWidth(top, l, shown, widestLine(fm, shown) - 1, room.width() - 2 * l->margin());
        }
        checkContrast(top, l, l->palette().color(l->foregroundRole()), shown);
    }

    // A disabled control's grey is the platform's own sign of it.
    void checkContrast(QWidget* top, QWidget* c, const QColor& fore, const QString& text,
                       QColor back = QColor()) {
        if (!c->isEnabled()) return;
        // A title's drop shadow is drawn faint on purpose, under the title that reads.
        if (c->objectName() == QLatin1String("lblShadow")) return;
        if (!back.isValid()) back = backgroundOf(c);
        const double ratio = contrast(fore, back);
        if (ratio < 1.5 || (luminance(back) > 0.5 && ratio < 2.0))
            add(where(top, c),
                QString("\"%1\" in %2 on %3 cannot be read").arg(text, fore.name(), back.name()));
    }
};

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QList<QPointer<QWidget>> visibleTops() {
    QList<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty()) tops << w;
    return tops;
}

// The windows the studio's own buttons open.
const char* const kStudioOpeners[] = {"cmdPlaylists", "cmdPackets",        "cmdProblems",
                                      "cmdRDS",       "cmdInstantJingles", "cmdBrowser"};
// The pages of the control panel.
const char* const kControlPanelPages[] = {"imgGeneral", "imgDatabases", "imgScheduling",
                                          "imgUtilities", "imgOptions"};

}  // namespace

TEST(WindowSweep, EveryWindowShowsWholeOnTheScreenUnderTheShippedPack) {
    test::TempProgramFolder folder;
    ASSERT_TRUE(QFileInfo(folder.file("Language Packs/English.bnl")).isFile());
    for (const QString& f : QDir(folder.file("Databases")).entryList({"*.dat"}, QDir::Files))
        QFile::remove(folder.file("Databases/" + f));
    test::TestEnvironment::clearSettings();
    App::setPath(folder.path());
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    setScreenProbe([screenSize] { return ScreenInfo{screenSize, 96}; });
    ProgramSettings::saveSetting(QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                                 QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    QStringList boxes;
    setMessageBoxPresenter([&boxes](const MessageBoxRequest& r) {
        boxes << r.text;
        return r.buttons == MsgButtons::Ok ? kMsgOk : kMsgNo;
    });
    setProgramEndHandler([](int) {});
    const StartupServices before = startupServices();
    WireStudioProgram();
    Main();
    ASSERT_FALSE(ProgramEnded()) << StepLineHistory().join("\n").toStdString();
    ASSERT_GT(LanguageDictionary::instance().count(), 1000) << "the shipped pack is loaded";

    Sweep sweep;
    // Every modal dialog that shows on the way is checked and then closed, so that the sweep
    // goes on.
    QSet<QWidget*> sweptModals;
    QTimer modals;
    modals.setInterval(10);
    QObject::connect(&modals, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible()) return;
        if (!sweptModals.contains(m)) {
            sweptModals.insert(m);
            sweep.check(m);
        }
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    });
    modals.start();

    QSet<QWidget*> standing;
    for (const QPointer<QWidget>& w : visibleTops()) {
        standing.insert(w);
        sweep.check(w);
    }
    // Checks the windows an action showed, then closes them.
    auto sweepAfter = [&](const QString& what, const std::function<void()>& act) {
        boxes.clear();
        act();
        settle();
        for (const QPointer<QWidget>& w : visibleTops()) {
            if (!w || standing.contains(w)) continue;
            sweep.check(w);
        }
        for (const QPointer<QWidget>& w : visibleTops())
            if (w && !standing.contains(w)) w->close();
        settle();
        for (const QString& b : boxes)
            if (b.contains(QLatin1String("not available in this build")))
                sweep.defects << what + ": " + b;
    };

    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    for (const char* page : kControlPanelPages) {
        panel->show();
        panel->clickLink(QLatin1String(page));
        settle();
        sweep.check(panel);
    }
    panel->hide();
    standing.remove(panel);

    const QStringList windows = ShellJumps::windows();
    EXPECT_GE(windows.size(), 10) << windows.join(' ').toStdString();
    for (const QString& window : windows) {
        if (window == QLatin1String("frmStudio")) continue;
        sweepAfter(window, [&] { ShellJumps::open(window); });
    }

    ShellJumps::open(QStringLiteral("frmStudio"));
    settle();
    onair::frmStudio* studio = onair::frmStudio::instance();
    ASSERT_NE(studio, nullptr);
    QPointer<QWidget> studioWindow = studio;
    ASSERT_TRUE(waitFor([studio] { return studio->isVisible(); }));
    settle();
    sweep.check(studio);
    // The first layout is made for the size the screen gives the window: the wide-screen
    // layout (its ">" button) on a screen wider than 1024, and the studio down to the bottom.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(studio->frameGeometry()));
    EXPECT_TRUE(studio->isMaximized());
    EXPECT_EQ(studio->cmdExpandStudio->isVisible(), available.width() > 1024);
    EXPECT_EQ(studio->frStudioHost->geometry().bottom(), studio->height() - 1);
    standing.insert(studio);
    // The find panel with the database browser, in each of its views.
    studio->runCommand("cmdChange");
    settle();
    sweep.check(studio);
    QWidget* finder = studio->findChild<QWidget*>(QStringLiteral("bnPlaylistEditor"));
    EXPECT_NE(finder, nullptr);
    if (finder)
        for (const char* tab :
             {"cmdJingles", "cmdSpots", "cmdSweepers", "cmdEvents", "cmdFiles", "cmdSongs"}) {
            auto* button = finder->findChild<QAbstractButton*>(QLatin1String(tab));
            ASSERT_NE(button, nullptr) << tab;
            button->click();
            settle();
            sweep.check(studio);
        }
    // A picture of the whole screen with the on-air screen on it, to be looked at.
    if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString("%1/frmStudio-%2x%3.png")
                                                                 .arg(dir)
                                                                 .arg(screenSize.width())
                                                                 .arg(screenSize.height()));
    for (const char* button : kStudioOpeners)
        sweepAfter(QString("frmStudio.") + button, [&] { studio->runCommand(button); });
    modals.stop();

    std::printf("Window sweep at %dx%d: %d windows, %lld defects\n", screenSize.width(),
                screenSize.height(), int(sweep.seenWindows.size()),
                static_cast<long long>(sweep.defects.size()));
    // The defects still open are listed, one a line, in WindowSweepOpen.txt: a new defect fails
    // the case, and so does a listed one that is gone (the list only ever shrinks).
    QStringList open;
    QFile list(QStringLiteral(BRIVON_SOURCE_DIR "/tests/apps/WindowSweepOpen.txt"));
    if (list.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(list.readAll()).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#')) open << line.trimmed();
    QStringList fresh;
    for (const QString& d : sweep.defects) {
        std::printf("  %s\n", qPrintable(d));
        if (!open.contains(d)) fresh << d;
    }
    QStringList gone;
    for (const QString& d : open)
        if (!sweep.defects.contains(d)) gone << d;
    EXPECT_TRUE(fresh.isEmpty()) << "new defects:\n" << fresh.join('\n').toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "mended, take them off WindowSweepOpen.txt:\n"
                                << gone.join('\n').toStdString();

    TerminateProgram(true, false);
    StopListeningForLaterInstances();
    closeAllConnections();
    // The studio unloads while the engine's players it stops still stand.
    settle();
    delete studioWindow.data();
    settle();
    // The rest, but windows that another window owns and deletes itself.
    test::deleteTopLevelWindows([](const QWidget* w) {
        return test::isProgramWindow(w) && !w->objectName().startsWith(QLatin1String("frmWait"));
    });
    startupServices() = before;
    setScreenProbe({});
    setMessageBoxPresenter({});
    setProgramEndHandler({});
    ResetProgramEnded();
    CurrentStationPath().clear();
    App::setPath(QString());
}
