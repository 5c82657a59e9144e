#pragma once
// The modal list of artists, searched anywhere in "name surname" and ordered by name or surname.
// In managing mode it adds, views and deletes artists through the artist card; as a picker it
// answers the chosen artist. Outcome: Tag "1" with chosenArtist() the picked key, or "2" when
// cancelled (also by the close box). The shared window (instance()) stays loaded until its
// caller unloads it; the artist card's link picker is a separate window. UI thread only.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivon {

namespace ui {
class DataGrid;
}

class frmSongs_ArtistIndex : public QDialog {
    Q_OBJECT
public:
    frmSongs_ArtistIndex();
    static frmSongs_ArtistIndex* instance();
    static bool loaded();

    bool ManageMode = false;
    bool ReferencedArtistDeleted = false;

    void FillList();
    void GoToArtist(qint32 artist);
    void UpdateSongsCount();
    // Hides the managing buttons (the link picker of the artist card).
    void makePicker();

    void cmdAdd_Click();
    void cmdView_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    qint32 chosenArtist() const { return m_chosen; }
    qint32 currentArtist() const { return m_current; }
    // The key of the selected row; 0 when none.
    qint32 selectedArtist() const;

    QLabel* lblArtists;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    QCheckBox* chkBySurname;
    ui::DataGrid* grdArtists;
    QLabel* lblArtistsCount;
    QLabel* lblSongsRelatedToArtist;
    QPushButton* cmdAdd;
    QPushButton* cmdView;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dispatch(const QString& button);
    void afterCard(const QString& tag, qint32 artist);

    qint32 m_current = 0;
    qint32 m_chosen = 0;
};

}  // namespace brivon
