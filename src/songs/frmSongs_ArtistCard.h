#pragma once
// The modal card of one artist: names, birth, history, kind, comments and the linked artists the
// scheduler blocks together with this one (links go both ways). One window serves every caller
// and is hidden after each use. Outcome: Tag "1" with storedArtist() the stored artist's key, or
// "2" when cancelled (also by the close box). UI thread only.

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brivon {

class frmSongs_ArtistCard : public QDialog {
    Q_OBJECT
public:
    frmSongs_ArtistCard();
    static frmSongs_ArtistCard* instance();
    static bool loaded();

    // True: OK stores the card as a new artist; false: OK updates the shown artist.
    bool NewArtist = false;

    void ClearFields();
    void GetRecord(qint32 artist, bool clearOnly);
    // The new artist's key, 0 when it could not be stored (reported).
    qint32 SaveNewRecord();
    // Updates the shown artist and renames it on its songs, all or nothing; false when it
    // failed (reported).
    bool SaveRecord();
    static void AddRemoveArtistToBlockList(qint32 otherArtist, qint32 thisArtist, bool add);
    void GetArtistLinks();
    QString ArtistLinks() const;
    void CheckValid();
    void CheckNullFields();
    void FillCombos();

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    qint32 shownArtist() const { return m_shownArtist; }
    qint32 storedArtist() const { return m_storedArtist; }
    QString linkSearchText() const { return m_linkSearch; }

    QLabel* lblArtistCard;
    QLabel* lblArtistName;
    QLabel* lblArtistSurname;
    QLabel* lblArtistBorn;
    QLabel* lblArtistBornLocal;
    QLabel* lblArtistType;
    QLabel* lblArtistHistory;
    QLabel* lblComment;
    QLabel* lblLinkedArtists;
    QLineEdit* txtArtistName;
    QLineEdit* txtArtistSurname;
    QDateEdit* dtArtistBorn;
    QLineEdit* txtArtistBornLocal;
    QComboBox* cboArtistType;
    QPlainTextEdit* txtArtistHistory;
    QPlainTextEdit* txtComment;
    QListWidget* lstLinkedArtists;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void dispatch(const QString& button);
    void writeColumns(QVariantMap& columns) const;
    void enableLinks();

    qint32 m_shownArtist = 0;  // 0: none
    qint32 m_storedArtist = 0;
    QString m_storedLinks;
    QString m_linkSearch;
};

}  // namespace brivon
