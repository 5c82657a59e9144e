#pragma once
// The read-only preview of one stored playlist: a running number and one readable line per
// track, with the track's kind, library identifier and stored file name in hidden columns.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTableView;

namespace brivon {

struct PlaylistPreviewRow {
    qint64 PRIORITY = 0;   // running number from 1; 0 on the empty-playlist row
    qint64 TRACKTYPE = 0;  // fldTrackIndex; -1 on the empty-playlist row
    QString CONTENT;       // the readable line
    qint64 TRACKID = 0;    // fldTrackAUID; 0 for a direct file; -1 on the empty-playlist row
    QString FILENAME;      // the stored file name, unresolved
};

class PlaylistPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColPriority, ColTrackType, ColContent, ColTrackId, ColFilename, ColumnCount };

    explicit PlaylistPreviewModel(QObject* parent = nullptr);

    static QStringList fieldNames();  // "PRIORITY", "TRACKTYPE", "CONTENT", "TRACKID", "FILENAME"

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void append(const PlaylistPreviewRow& row);
    const PlaylistPreviewRow& at(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    int count() const { return static_cast<int>(m_rows.size()); }
    // What the user reads: the running number and the line, one text per row.
    QStringList lines() const;

private:
    std::vector<PlaylistPreviewRow> m_rows;
};

// Builds the preview of a playlist (its Playlists_Titles AUID). Pending window events run between
// rows, so a long playlist does not freeze the window.
std::unique_ptr<PlaylistPreviewModel> BuildPlaylistPreview(qint32 playlist);

// Fills a grid with the preview: the model becomes the view's (the view takes ownership), the
// kind, identifier and file columns are hidden and the number column gets its narrow width.
void PreviewPlaylistToGrid(qint32 playlist, QTableView* grid);

// The readable line of one library track and, in file, its stored file name.
QString DescribePlaylistTrack(qint32 kind, double item, QString& file);

}  // namespace brivon
