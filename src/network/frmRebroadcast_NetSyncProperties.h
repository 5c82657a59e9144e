#pragma once
// The network synchronisation of commercial breaks with a mother station: the UDP port the
// command listener binds (from the next start of the program), the addresses it accepts the
// mother's commands from, the delay of the local break, and what fills a local break that is
// shorter than the mother's (jingles below the threshold, songs above it). Ports 1 to 65535 are
// accepted (kept in the 16-bit field as their bit pattern); a port nothing could listen on and
// an address that is none are refused with a message and nothing is stored. UI thread only.

#include <QDialog>

#include "core/CAnchors.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brivon {

namespace ui {
class UpDown;
}

class frmRebroadcast_NetSyncProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmRebroadcast_NetSyncProperties(QWidget* owner = nullptr);

    void FillCombos();
    void UpdateControls();
    // Copies the controls into the general properties and the mother stations into the settings
    // store. False, after a message, when the port or an address is refused (nothing is stored).
    bool SaveControls();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The port typed, or nullopt when nothing could listen on it (no number, 0, negative, or
    // above 65535).
    static std::optional<quint16> portOf(const QString& text);
    // The addresses typed (";"-separated), or nullopt when one of them is no address.
    static std::optional<QStringList> mothersOf(const QString& text);
    // The stored value of the "NetSync Mother Stations" setting.
    static QString storedMothers();

    QLineEdit *txtListeningPort, *txtStartDelay, *txtFillTimeThreshold, *txtMotherStations;
    ui::UpDown *updStartDelay, *updFillTimeThresh;
    QComboBox *cboJingleProperties, *cboSongCategories;
    QPushButton *cmdOK, *cmdCancel;

private:
    CAnchors m_anchors;
};

// Registers the opener "frmRebroadcast_NetSyncProperties" (modal over the window that asks).
void InstallNetSyncProperties();

}  // namespace brivon
