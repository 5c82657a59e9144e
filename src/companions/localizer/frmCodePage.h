#pragma once
// "Encoding & Fonts": the open pack's character set and the font face the studio uses for its
// texts (tblCodePage). Nothing is stored until "Ok"; the close box leaves the pack and the
// character-set number as they were. UI thread only.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace brivon::ui {
class EnhancedButton;
}

namespace brivon::localizer {

class frmCodePage : public QDialog {
    Q_OBJECT
public:
    explicit frmCodePage(QWidget* parent = nullptr);

    void FillCharset();
    void SelectCharset(int Charset);
    // The value of the selected entry; -1 when none is selected.
    int selectedCharset() const;
    void Browse();
    void Ok();

    QGroupBox* Frame1;
    QLabel* lblExplanation;
    QComboBox* cboCharset;
    QLabel* lblDefault;
    QGroupBox* frStudioFonts;
    QLabel* lblFontName;
    QPushButton* cmdBrowseFont;
    ui::EnhancedButton* cmdAutoPilot;
    ui::EnhancedButton* cmdStopNext;
    ui::EnhancedButton* cmdSkipTrack;
    QPushButton* cmdOK;

private:
    void LoadEncoding();
    void SaveEncoding();
    void ShowStudioFont();
};

}  // namespace brivon::localizer
