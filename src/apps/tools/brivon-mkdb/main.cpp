// brivon-mkdb: builds a shipped database from SQL files (and a language pack's texts) with the
// program's own database layer; its NOCASE indexes are SQLite's own order, which the file's header
// says (PRAGMA user_version), so that a station made from it is not rebuilt at its first start.
//
//   brivon-mkdb --output <file> [--language <texts.tsv>] <file.sql>...
//
// The SQL files run in the order given. The texts file holds one "key<TAB>English text" per
// line (UTF-8; "\t", "\n", "\r" and "\\" escaped) and fills tblLanguageTable. The database is
// built beside the output under a temporary name and renamed over it only when complete.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <cstdio>
#include <filesystem>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlScript.h"
#include "platform/db/TextOrder.h"
#include "platform/db/Transaction.h"

namespace {

using namespace brivon;

void complain(const QString& text) {
    std::fprintf(stderr, "brivon-mkdb: %s\n", text.toLocal8Bit().constData());
}

QString unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QLatin1Char('\\') + QString(n);
    }
    return out;
}

bool readFile(const QString& path, QString& text, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    text = QString::fromUtf8(bytes);
    return true;
}

bool loadTexts(db::Connection& connection, const QString& path, QString& error) {
    QString text;
    if (!readFile(path, text, error)) return false;
    db::Query insert(connection);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO tblLanguageTable (fldControlName, fldEnglishDescription, "
                           "fldLocalLanguage) VALUES (:key, :text, :text)"))) {
        error = insert.error();
        return false;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) {
            error = QStringLiteral("%1:%2: a line must be key<TAB>text").arg(path).arg(n + 1);
            return false;
        }
        insert.bind(QStringLiteral("key"), unescape(line.left(tab)));
        insert.bind(QStringLiteral("text"), unescape(line.mid(tab + 1)));
        if (!insert.exec()) {
            error = QStringLiteral("%1:%2: %3").arg(path).arg(n + 1).arg(insert.error());
            return false;
        }
    }
    return true;
}

bool build(const QString& target, const QStringList& scripts, const QString& texts,
           QString& error) {
    db::Connection connection(QStringLiteral("mkdb"));
    db::Connection::Options options;
    options.createIfMissing = true;
    if (!connection.open(target, options)) {
        error = connection.lastError();
        return false;
    }
    {
        db::Transaction transaction(connection);
        if (!transaction.isActive()) {
            error = transaction.error();
            return false;
        }
        for (const QString& path : scripts) {
            QString sql;
            if (!readFile(path, sql, error)) return false;
            if (!db::runScript(connection, sql, path, &error)) return false;
        }
        if (!texts.isEmpty() && !loadTexts(connection, texts, error)) return false;
        if (!connection.exec(
                QStringLiteral("PRAGMA user_version = %1").arg(db::kTextOrderVersion))) {
            error = connection.lastError();
            return false;
        }
        if (!transaction.commit()) {
            error = transaction.error();
            return false;
        }
    }
    const auto check = db::scalar(connection, QStringLiteral("PRAGMA integrity_check"));
    if (!check || check->toString() != QLatin1String("ok")) {
        error = QStringLiteral("integrity check: %1")
                    .arg(check ? check->toString() : connection.lastError());
        return false;
    }
    const auto foreign = db::scalar(connection, QStringLiteral("PRAGMA foreign_key_check"));
    if (!foreign || foreign->isValid()) {
        error = QStringLiteral("foreign key check failed in table %1")
                    .arg(foreign ? foreign->toString() : connection.lastError());
        return false;
    }
    if (!connection.close()) {
        error = QStringLiteral("could not close %1").arg(target);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a database from SQL files."));
    parser.addHelpOption();
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The database file to write."),
                                          QStringLiteral("file"));
    const QCommandLineOption textsOption(QStringLiteral("language"),
                                         QStringLiteral("Language texts (key TAB text) to add."),
                                         QStringLiteral("tsv"));
    parser.addOption(outputOption);
    parser.addOption(textsOption);
    parser.addPositionalArgument(QStringLiteral("sql"), QStringLiteral("SQL files, in order."));
    parser.process(app);

    const QString output = parser.value(outputOption);
    const QStringList scripts = parser.positionalArguments();
    if (output.isEmpty() || scripts.isEmpty()) {
        complain(QStringLiteral("an output file and at least one SQL file are needed"));
        return 2;
    }
    const QFileInfo info(output);
    if (!QDir().mkpath(info.absolutePath())) {
        complain(QStringLiteral("cannot create %1").arg(info.absolutePath()));
        return 1;
    }
    QString temporary;
    {
        QTemporaryFile file(info.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
        file.setAutoRemove(false);
        if (!file.open()) {
            complain(QStringLiteral("cannot create a file beside %1").arg(output));
            return 1;
        }
        temporary = file.fileName();
    }
    QString error;
    const bool built = build(temporary, scripts, parser.value(textsOption), error);
    std::error_code ec;
    if (built) {
        // The temporary file was made private; the shipped file is an ordinary one.
        QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::WriteGroup | QFile::ReadOther);
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                                QFile::encodeName(info.absoluteFilePath()).toStdString(), ec);
        if (ec)
            error = QStringLiteral("cannot rename to %1: %2")
                        .arg(output, QString::fromStdString(ec.message()));
    }
    if (!built || ec) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        complain(error);
        return 1;
    }
    return 0;
}
