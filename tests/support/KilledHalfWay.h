#pragma once
// A change killed half-way: this test program run again with `env`, filtered to `test`, which
// prints "half-way <text>" once it is inside the change; it is killed (SIGKILL) there.
#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace brivon::test {

struct HalfWay {
    bool reached = false;
    QString text;  // what followed "half-way " on its line
    QString said;  // everything it wrote, for a failure's message
};

inline HalfWay killAtHalfWay(const QProcessEnvironment& env, const QString& test) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    HalfWay out;
    if (!child.waitForStarted(30000)) return out;
    QByteArray said;
    // Does not hang: the child is half-way in seconds.
    while (!said.contains("half-way") && child.waitForReadyRead(120000))
        said += child.readAllStandardOutput();
    while (!said.endsWith('\n') && child.waitForReadyRead(10000))
        said += child.readAllStandardOutput();
    child.kill();
    child.waitForFinished(30000);
    out.said = QString::fromLocal8Bit(said + child.readAllStandardError());
    const qsizetype at = said.indexOf("half-way");
    out.reached = at >= 0;
    if (out.reached) {
        const QByteArray line = said.mid(at + 8);
        out.text = QString::fromLocal8Bit(line.left(line.indexOf('\n'))).trimmed();
    }
    return out;
}

}  // namespace brivon::test
