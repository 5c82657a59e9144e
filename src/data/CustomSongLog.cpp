#include "data/CustomSongLog.h"

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "data/KeptWrites.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon::LoggingModuleStudio {

namespace {

QString registryFormat(const char* name) {
    return guardedOr<QString>("in LoggingModule.UpdateCustomSongLog ", QString(), [name] {
        const QVariant v =
            SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                        QLatin1String(name), QStringLiteral(""));
        return v.toString();
    });
}

QString field(const QString& value, int width) {
    return value.leftJustified(width, QLatin1Char(' '), true);
}

QString columnText(const QSqlRecord& song, const char* name) {
    const int i = song.indexOf(QLatin1String(name));
    return i < 0 || song.isNull(i) ? QString() : dbaccess::text(song.value(i));
}

// The moment of a song's lines: its time of broadcast (written after a crash, they keep it).
QDateTime broadcastMoment(const QSqlRecord& song) {
    const int i = song.indexOf(QStringLiteral("fldLastBroadcast"));
    const auto n = i < 0 || song.isNull(i) ? std::nullopt : vb::toNumber(song.value(i));
    if (!n || *n <= 2.0) return LogMoment();
    QDateTime at = OleDate(*n).toDateTime();
    at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return at;
}

void appendTo(const char* folder, const QString& line, const QDateTime& at) {
    if (GenProperties.LogSpecialSongs == 0) return;
    // As the other as-played logs: a line that finds a full disk waits and goes in, in order,
    // when there is room. A custom log whose folder is missing is not kept, as it never was:
    // the log never stops the air.
    AppendKeptLogEntry(CustomSongLogFile(QLatin1String(folder), OleDate::fromDate(at.date())), line,
                       "in LoggingModule.UpdateCustomSongLog ", true);
}

}  // namespace

QString CustomSongLogFile(const QString& folder, OleDate day) {
    return LogsFolder() + folder + QLatin1Char('/') +
           DateFormat::format(day, QStringLiteral("DD-MM-YYYY")) + QStringLiteral(".txt");
}

QString FixedCustomSongLogLine(const QSqlRecord& song) {
    const OleDate now = OleDate::fromDateTime(broadcastMoment(song));
    QString label = columnText(song, "fldLabel").left(10).trimmed();
    if (label == QLatin1String("NotEntered")) label = QStringLiteral("-");
    return DateFormat::format(now, QStringLiteral("YYYYMMDD")) +
           DateFormat::format(now, QStringLiteral("hhnnss")) +
           field(LocalProperties.LocalStationName, 15) + field(columnText(song, "fldTitle"), 35) +
           field(columnText(song, "fldAlbum"), 35) + field(columnText(song, "fldComposer"), 35) +
           field(columnText(song, "fldSongWriter"), 35) +
           field(columnText(song, "fldARTISTNAME").trimmed(), 35) + field(label, 10);
}

void UpdateCustomSongLog(const QSqlRecord& song) {
    const QString first = registryFormat("CustomSongLogFormat");
    const QString second = registryFormat("CustomSongLogFormat2");
    const QDateTime at = broadcastMoment(song);
    appendTo(
        "Custom",
        first.isEmpty() ? FixedCustomSongLogLine(song) : FormatCustomSongLogString(song, first),
        at);
    if (!second.isEmpty()) appendTo("Custom2", FormatCustomSongLogString(song, second), at);
}

void SaveAEPI(const QString& line) { appendTo("Custom", line, LogMoment()); }

void SaveAEPI2(const QString& line) { appendTo("Custom2", line, LogMoment()); }

void SaveLogSPOT(double fileKey, OleDate playTime, const QString& breakText) {
    const QString location = QStringLiteral("in LoggingModuleStudio.SaveLogSPOT ");
    const QStringList fields = breakText.split(QLatin1Char('|'));
    std::optional<double> breakId;
    if (fields.size() >= 2) {
        breakId = vb::textToNumber(fields.first());
        if (!breakId) dbaccess::report(vb::errorDescription(vb::kErrTypeMismatch), location);
    }
    // The airing and its break's broadcast mark: each kept while another process holds the
    // database and written in order when it is free; a failed row does not keep the mark from
    // being set. One statement each, so a retry never doubles a row.
    const QString airing =
        QStringLiteral("spot %1 at %2").arg(fileKey).arg(playTime.value(), 0, 'f', 6);
    // When the logs of an item are completed after a crash, a row for this file and moment may
    // be there already.
    const bool once = CompletingLogs::active();
    KeptWrites::writeOrKeep(airing, location, [fileKey, playTime, once](QString& error) {
        db::Query row(MainConnection());
        if (row.prepare(QStringLiteral(
                "INSERT INTO Com_SpotLog (fldSpotFileRef, fldActualPlayTime) SELECT :f, :t WHERE "
                "NOT :once OR NOT EXISTS (SELECT 1 FROM Com_SpotLog WHERE fldSpotFileRef = :f2 "
                "AND fldActualPlayTime = :t2)")) &&
            row.exec({{QStringLiteral(":f"), fileKey},
                      {QStringLiteral(":t"), playTime.value()},
                      {QStringLiteral(":once"), once ? 1 : 0},
                      {QStringLiteral(":f2"), fileKey},
                      {QStringLiteral(":t2"), playTime.value()}}))
            return true;
        error = row.error();
        return false;
    });
    if (!breakId) return;
    KeptWrites::writeOrKeep(airing, location, [id = *breakId](QString& error) {
        return db::updateRows(MainConnection(), QStringLiteral("Com_BreakInsertionInfo"),
                              {{QStringLiteral("fldComBroadcasted"), true}},
                              QStringLiteral("AUID = :id"), {{QStringLiteral("id"), id}},
                              &error) >= 0;
    });
}

}  // namespace brivon::LoggingModuleStudio
