#include "import/ImportBrivon2Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "import/ImportBrivon2.h"
#include "import/ImportBrivon2Areas.h"
#include "import/ImportDatabases.h"
#include "import/frmImport_OldVersionProgress.h"
#include "platform/StoredPath.h"

namespace brivon::ImportDatabases {

namespace brivon2 {

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString text(const QVariant& value) { return isNull(value) ? QString() : value.toString(); }

bool yes(const QVariant& value) {
    const auto n = number(value);
    return n && *n != 0;
}

std::optional<double> number(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    bool ok = false;
    const double n = value.toDouble(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QVariant storedNumber(const std::optional<double>& value, const QString& what,
                      const QString& location) {
    if (value) return *value;
    report(QStringLiteral("%1: no number").arg(what), location);
    return QVariant();
}

QStringList requiredColumns(const QString& table) {
    static const std::pair<const char*, QStringList> kTables[] = {
        {"SONGS",
         {QStringLiteral("AUID"), QStringLiteral("title"), QStringLiteral("name"),
          QStringLiteral("Surname"), QStringLiteral("filename")}},
        {"TYPES", {QStringLiteral("types")}},
        {"JINGLES", {QStringLiteral("AUID"), QStringLiteral("title"), QStringLiteral("filename")}},
        {"FolowUps", {QStringLiteral("title"), QStringLiteral("filename")}},
        {"AddCompanys", {QStringLiteral("AddCompany")}},
        {"Jobs", {QStringLiteral("Job")}},
        {"Protereotita", {QStringLiteral("comment"), QStringLiteral("OrderNumber")}},
        {"ADDS", {QStringLiteral("AUID"), QStringLiteral("title"), QStringLiteral("filename")}},
        {"Pallettes", {QStringLiteral("AUID"), QStringLiteral("palTitle")}},
        {"PalleteData", {QStringLiteral("title"), QStringLiteral("PalleteID")}},
        {"PlaylistNames", {QStringLiteral("AUID"), QStringLiteral("PlayListName")}},
        {"Playlists",
         {QStringLiteral("TrackIndex"), QStringLiteral("TrackAUID"),
          QStringLiteral("PlayListAUID")}},
        {"PlaylistTimes", {QStringLiteral("OriginalAUID"), QStringLiteral("BroadcastTime")}},
    };
    for (const auto& [name, columns] : kTables)
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return columns;
    return {};
}

bool hasTables(db::SourceDatabase& source, const QStringList& tables, const QString& location) {
    for (const QString& t : tables)
        if (!SourceHasColumns(source, t, requiredColumns(t), location)) return false;
    return true;
}

void letEventsRun() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void report(const QString& description, const QString& location) {
    ReportError(description + QStringLiteral("\r\n") + location);
}

bool OldFile::open(const QString& path, const QStringList& tables) {
    QString name;
    if (path.isEmpty()) {
        m_db = &SourceConnection();
        name = m_db->path();
        if (!m_db->isOpen()) {
            report(QStringLiteral("The old database was not opened"), m_location);
            return false;
        }
    } else {
        name = StoredPath::matchCase(path);
        if (!QFileInfo(name).isFile()) {
            report(QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(path)),
                   m_location);
            return false;
        }
        if (!m_own.open(name)) {
            report(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(name), m_own.lastError()),
                   m_location);
            return false;
        }
    }
    if (hasTables(*m_db, tables, m_location)) return true;
    m_own.close();
    return false;
}

std::unique_ptr<db::SourceRows> readWhole(std::unique_ptr<db::SourceRows> rows) {
    if (!rows || rows->size() >= 0) return rows;
    return db::readWhole(*rows);
}

std::unique_ptr<db::SourceRows> OldFile::rows(const QString& table, const QStringList& orderBy) {
    auto whole = readWhole(m_db->select(table, {}, orderBy));
    if (!whole) {
        report(QStringLiteral("%1: %2").arg(table, m_db->lastError()), m_location);
        return nullptr;
    }
    if (!whole->error().isEmpty()) {
        report(QStringLiteral("%1: the table cannot be read to its end: %2")
                   .arg(table, whole->error()),
               m_location);
        return nullptr;
    }
    return whole;
}

qint64 OldFile::count(const QString& table) {
    const qint64 n = m_db->count(table);
    if (n < 0) {
        report(QStringLiteral("%1: %2").arg(table, m_db->lastError()), m_location);
        return 0;
    }
    return n;
}

Progress::Progress() : m_window(frmImport_OldVersionProgress::instance()) {}

void Progress::show() {
    m_window->showProgress();
    letEventsRun();
}

void Progress::status(const QString& text) {
    m_window->setStatus(text);
    letEventsRun();
}

void Progress::range(int maximum) { m_window->setRange(0, maximum); }

void Progress::value(int value) { m_window->setValue(value); }

bool Progress::cancelled() const { return !m_window->isVisible(); }

void Progress::unload() {
    UnloadWindow(m_window);
    letEventsRun();
}

AreaWrite::AreaWrite(QString location)
    : m_location(std::move(location)),
      m_transaction(std::make_unique<db::Transaction>(MainConnection())) {
    if (!m_transaction->isActive())
        m_failure =
            QStringLiteral("The station's database cannot be written: ") + m_transaction->error();
}

AreaWrite::~AreaWrite() = default;  // the transaction, not kept, rolls back

qint64 AreaWrite::add(const QString& table, const db::Fields& row) {
    if (!ok()) return 0;
    qint64 id = 0;
    QString error;
    if (db::insertRow(MainConnection(), table, row, &id, &error)) return id;
    if (IsStorageFault(error) || IsDatabaseBusy(error) || !MainConnection().inTransaction())
        fail(QStringLiteral("%1: %2").arg(table, error));
    else
        report(QStringLiteral("%1: row not stored: %2").arg(table, error), m_location);
    return 0;
}

void AreaWrite::fail(const QString& why) {
    if (m_failure.isEmpty()) m_failure = why.isEmpty() ? QStringLiteral("Unknown error") : why;
}

bool AreaWrite::keep(const QString& area) {
    if (ok() && !m_transaction->commit()) fail(m_transaction->error());
    if (ok()) return true;
    takeBack(area);
    return false;
}

void AreaWrite::takeBack(const QString& area) {
    if (m_transaction->isActive()) m_transaction->rollback();
    report(QStringLiteral("%1 were not imported, and nothing of them was changed: %2")
               .arg(area, m_failure.isEmpty() ? QStringLiteral("the import stopped") : m_failure),
           m_location);
}

}  // namespace brivon2

bool ImportBrivon2SpotsDatabase() { return ImportBrivon2SpotsFrom(QString()); }

bool ImportBrivon2FollowUpsDatabase() { return ImportBrivon2FollowUpsFrom(QString()); }

bool ImportBrivon2PlaylistsDatabase() { return ImportBrivon2PlaylistsFrom(QString()); }

void InstallBrivon2Importers() {
    ImportBrivon2Spots = ImportBrivon2SpotsDatabase;
    ImportBrivon2FollowUps = ImportBrivon2FollowUpsDatabase;
    ImportBrivon2Playlists = ImportBrivon2PlaylistsDatabase;
}

}  // namespace brivon::ImportDatabases
