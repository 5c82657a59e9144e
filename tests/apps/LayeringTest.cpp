#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>

// The areas stand in layers, lowest first: platform <- core <- data <- shell <- audio <- the
// instant palettes <- the on-air engine <- its panels <- the studio window <- the screens and
// subsystems <- the programs. A file includes only its own layer and those below it, so that a
// lower area builds and tests without any higher one.
namespace {

int layerOf(const QString& path) {
    struct Layer {
        const char* prefix;  // an area, or an area's folder
        int layer;
    };
    static const Layer kLayers[] = {
        {"platform/", 0},     {"core/", 1},          {"data/", 2},         {"shell/", 3},
        {"audio/", 4},        {"instants/", 5},      {"onair/engine/", 6}, {"onair/panels/", 7},
        {"onair/window/", 8}, {"onair/", 8},         {"apps/", 10},
    };
    for (const Layer& l : kLayers)
        if (path.startsWith(QLatin1String(l.prefix))) return l.layer;
    return 9;  // the other screens and subsystems
}

TEST(LayeringTest, NoAreaIncludesAHigherOne) {
    const QString src = QStringLiteral(BRIVON_SOURCE_DIR "/src");
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s+"([^"]+)\")"));
    QStringList violations;
    int files = 0;
    QDirIterator it(src, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = file.mid(src.size() + 1);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        ++files;
        const int own = layerOf(relative);
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch() || !m.captured(1).contains('/')) continue;
            if (layerOf(m.captured(1)) > own) violations << relative + " -> " + m.captured(1);
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

// The two layers' own examples of the rule, so that the layer table itself is checked.
TEST(LayeringTest, LayersAreOrdered) {
    EXPECT_LT(layerOf("platform/VbRuntime.h"), layerOf("core/ErrorReporter.h"));
    EXPECT_LT(layerOf("core/ErrorReporter.h"), layerOf("data/Connections.h"));
    EXPECT_LT(layerOf("data/Connections.h"), layerOf("shell/Startup.h"));
    EXPECT_LT(layerOf("shell/Startup.h"), layerOf("audio/bnStudioPlayer.h"));
    EXPECT_LT(layerOf("audio/bnStudioPlayer.h"), layerOf("onair/Engine.h"));
    EXPECT_LT(layerOf("audio/bnStudioPlayer.h"), layerOf("instants/InstantPalette.h"));
    EXPECT_LT(layerOf("instants/InstantPalette.h"), layerOf("onair/engine/StudioEngine.h"));
    EXPECT_LT(layerOf("onair/engine/StudioEngine.h"), layerOf("onair/panels/ctlFileBrowser.h"));
    EXPECT_LT(layerOf("onair/panels/ctlFileBrowser.h"), layerOf("onair/window/frmStudio.h"));
    EXPECT_LT(layerOf("onair/window/frmStudio.h"), layerOf("songs/x.h"));
    EXPECT_LT(layerOf("onair/window/frmStudio.h"), layerOf("scheduling/x.h"));
    EXPECT_LT(layerOf("songs/x.h"), layerOf("apps/studio/main.cpp"));
}

// The on-air engine runs without a window: none of its files includes a Qt Widgets header (the
// lower areas it links still bring the module in).
TEST(LayeringTest, TheOnAirEngineIncludesNoQtWidgetsHeader) {
    const QDir widgets(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
    ASSERT_TRUE(widgets.exists(QStringLiteral("QWidget"))) << widgets.path().toStdString();
    const QString engine = QStringLiteral(BRIVON_SOURCE_DIR "/src/onair/engine");
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s+<(?:QtWidgets/)?(Q[A-Za-z]+)>)"));
    QStringList violations;
    int files = 0;
    QDirIterator it(engine, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        ++files;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
            const QRegularExpressionMatch m = include.match(line);
            if (m.hasMatch() && widgets.exists(m.captured(1)))
                violations << file.mid(engine.size() + 1) + " -> " + m.captured(1);
        }
    }
    EXPECT_GT(files, 20);
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

// Inside the platform layer the basic routines do not reach back into each other in a circle.
TEST(LayeringTest, VariantRulesAndDatePicturesDoNotIncludeEachOther) {
    const QString src = QStringLiteral(BRIVON_SOURCE_DIR "/src/platform/");
    auto text = [&](const char* name) {
        QFile f(src + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("missing");
    };
    EXPECT_FALSE(text("VbRuntime.cpp").contains("platform/DateFormat.h"));
    EXPECT_FALSE(text("VbRuntime.h").contains("platform/DateFormat.h"));
    EXPECT_FALSE(text("DateFormat.h").contains("platform/VbRuntime.h"));
}

}  // namespace
