#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

// The areas stand in layers, lowest first: platform <- core <- data <- shell <- audio <- the
// screens and subsystems <- the programs. A file includes only its own layer and those below it,
// so that a lower area builds and tests without any higher one.
namespace {

int layerOf(const QString& path) {
    static const QStringList kLayers = {"platform", "core", "data", "shell", "audio"};
    const QString area = path.section('/', 0, 0);
    const int known = static_cast<int>(kLayers.indexOf(area));
    if (known >= 0) return known;
    if (area == QLatin1String("apps")) return 6;
    return 5;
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
    EXPECT_LT(layerOf("songs/x.h"), layerOf("apps/studio/main.cpp"));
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
