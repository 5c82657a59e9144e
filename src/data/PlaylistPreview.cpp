#include "data/PlaylistPreview.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"

namespace brivon {

PlaylistPreviewModel::PlaylistPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList PlaylistPreviewModel::fieldNames() {
    return {"PRIORITY", "TRACKTYPE", "CONTENT", "TRACKID", "FILENAME"};
}

int PlaylistPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int PlaylistPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlaylistPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const PlaylistPreviewRow& r = at(index.row());
    switch (index.column()) {
        case ColPriority:
            return r.PRIORITY;
        case ColTrackType:
            return r.TRACKTYPE;
        case ColContent:
            return r.CONTENT;
        case ColTrackId:
            return r.TRACKID;
        case ColFilename:
            return r.FILENAME;
        default:
            return {};
    }
}

QVariant PlaylistPreviewModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // The shown columns carry captions; the rest keep their field names.
    if (section == ColPriority) return QStringLiteral("#");
    if (section == ColContent)
        return LangText(QStringLiteral("Artist")) + QStringLiteral(" - ") +
               LangText(QStringLiteral("Title"));
    const QStringList names = fieldNames();
    return section >= 0 && section < names.size() ? QVariant(names.at(section)) : QVariant();
}

void PlaylistPreviewModel::append(const PlaylistPreviewRow& row) {
    beginInsertRows({}, count(), count());
    m_rows.push_back(row);
    endInsertRows();
}

QStringList PlaylistPreviewModel::lines() const {
    QStringList out;
    for (const PlaylistPreviewRow& r : m_rows)
        out << QString::number(r.PRIORITY) + QLatin1Char(' ') + r.CONTENT;
    return out;
}

QString DescribePlaylistTrack(qint32 kind, double item, QString& file) {
    file.clear();
    Recordset rs;
    const char* first = nullptr;
    const char* second = nullptr;
    switch (kind) {
        case 1:
            rs = GetSongRecord(static_cast<qint32>(vb::roundHalfEven(item)));
            first = "fldARTISTNAME";
            second = "fldTitle";
            break;
        case 2:
        case 6:
        case 8:
        case 10:
            rs = GetElementRecord(item);
            first = "fldAuthor";
            second = "fldTitle";
            break;
        case 4:
            rs = GetSpotRecord(item);
            first = "fldComTitle";
            second = "fldAlias";
            break;
        default:
            return QString();
    }
    if (!rs.isOpen()) return QString();
    if (rs.recordCount() != 1)
        return QStringLiteral("<< ") + LangText(QStringLiteral("lblFilesNotFound")) +
               QStringLiteral(" >>");
    file = StringManipulation::NoQuotesText(rs.value(QStringLiteral("fldFilename")));
    return rs.text(QLatin1String(first)) + QStringLiteral(" - ") + rs.text(QLatin1String(second));
}

std::unique_ptr<PlaylistPreviewModel> BuildPlaylistPreview(qint32 playlist) {
    const QString location = QStringLiteral("in DatabaseRetrieval.PreviewPlaylistToGrid ");
    auto model = std::make_unique<PlaylistPreviewModel>();
    // The stored rows are read first: the pending events that run between preview rows then
    // never meet an open statement.
    auto q = dbaccess::run(QStringLiteral("SELECT fldTrackIndex, fldTrackAUID, fldExternalFilename "
                                          "FROM Playlists_Data WHERE fldPlaylistAUID = :playlist "
                                          "ORDER BY fldPlaylistOrder"),
                           {{QStringLiteral("playlist"), playlist}});
    Recordset rows = Recordset::fromQuery(*q);
    q.reset();
    if (!rows.isOpen()) dbaccess::report(rows.error(), location);

    if (rows.recordCount() == 0) {
        model->append({0, -1, LangText(QStringLiteral("msgEmpty")), -1, QString()});
        return model;
    }
    qint64 number = 1;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        PlaylistPreviewRow row;
        row.PRIORITY = number;
        row.TRACKTYPE = rows.value(0).toLongLong();
        const QVariant trackId = rows.value(1);
        if (row.TRACKTYPE == 12) {
            row.CONTENT = StringManipulation::ExtractNameFromFile(dbaccess::text(rows.value(2)));
            row.FILENAME = dbaccess::text(rows.value(2));
            row.TRACKID = 0;
        } else {
            row.CONTENT = DescribePlaylistTrack(static_cast<qint32>(row.TRACKTYPE),
                                                trackId.toDouble(), row.FILENAME);
            row.TRACKID = trackId.toLongLong();
        }
        model->append(row);
        ++number;
        QCoreApplication::processEvents();
    }
    return model;
}

void PreviewPlaylistToGrid(qint32 playlist, QTableView* grid) {
    QPointer<QTableView> view(grid);
    auto model = BuildPlaylistPreview(playlist);
    if (!view) return;  // the window went while the preview was filled
    QAbstractItemModel* old = view->model();
    model->setParent(view);
    view->setModel(model.release());
    if (old && old->parent() == view && qobject_cast<PlaylistPreviewModel*>(old))
        old->deleteLater();
    view->setColumnHidden(PlaylistPreviewModel::ColTrackType, true);
    view->setColumnHidden(PlaylistPreviewModel::ColTrackId, true);
    view->setColumnHidden(PlaylistPreviewModel::ColFilename, true);
    // 500 twips, the grid's own unit.
    view->setColumnWidth(PlaylistPreviewModel::ColPriority, 500 / 15);
}

}  // namespace brivon
