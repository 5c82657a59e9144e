// brivon-mkjet: writes a Jet database file (the older installations' .MDB format) from a script
// of CREATE TABLE and INSERT statements, for test fixtures and for trying the imports by hand.
//
//   brivon-mkjet [--jet3] [--codepage <n>] --output <file.mdb> <script.sql>...

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "platform/CodePage.h"
#include "support/JetWriter.h"

namespace {

void complain(const QString& text) {
    std::fprintf(stderr, "brivon-mkjet: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a Jet database from a script."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("The file to write."),
                                    QStringLiteral("file"));
    const QCommandLineOption jet3(QStringLiteral("jet3"), QStringLiteral("Jet 3 (2 KB pages)."));
    const QCommandLineOption codePage(QStringLiteral("codepage"),
                                      QStringLiteral("Code page of Jet 3 texts (1252)."),
                                      QStringLiteral("n"), QStringLiteral("1252"));
    parser.addOption(output);
    parser.addOption(jet3);
    parser.addOption(codePage);
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("Scripts, in order."));
    parser.process(app);
    if (!parser.isSet(output) || parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("--output and at least one script are needed"));
        return 2;
    }
    bool ok = false;
    const int cp = parser.value(codePage).toInt(&ok);
    if (!ok || !brivon::CodePage::isSupported(cp)) {
        complain(QStringLiteral("unknown code page ") + parser.value(codePage));
        return 2;
    }
    brivon::test::JetWriter writer(
        parser.isSet(jet3) ? brivon::test::JetVersion::Jet3 : brivon::test::JetVersion::Jet4, cp);
    for (const QString& path : parser.positionalArguments()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            complain(QStringLiteral("%1: %2").arg(path, file.errorString()));
            return 1;
        }
        QString error;
        if (!writer.runScript(QString::fromUtf8(file.readAll()), &error)) {
            complain(QStringLiteral("%1: %2").arg(path, error));
            return 1;
        }
    }
    QString error;
    if (!writer.write(parser.value(output), &error)) {
        complain(error);
        return 1;
    }
    return 0;
}
