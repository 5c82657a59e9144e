// The end of the process: windows unloaded on the way out have unloaded when it ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include "core/ProgramEnd.h"
#include "core/Windows.h"

using namespace brivon;

namespace {

// A window that writes a file as it unloads, as a window saves its settings.
class MarkerWindow : public QWidget {
public:
    explicit MarkerWindow(QString marker) : m_marker(std::move(marker)) {
        setObjectName(QStringLiteral("frmMarker"));
    }
    ~MarkerWindow() override {
        QFile f(m_marker);
        if (f.open(QIODevice::WriteOnly)) f.write("unloaded");
    }

private:
    QString m_marker;
};

}  // namespace

TEST(ProgramEnd, AWindowUnloadedBeforeTheEndHasUnloadedWhenTheProcessEnds) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("unloaded"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The real end, in a process of its own.
        setProgramEndHandler({});
        auto* window = new MarkerWindow(marker);
        window->show();
        UnloadWindow(window);
        EndProgramNow(7);
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the window's unload ran before the end";
}
