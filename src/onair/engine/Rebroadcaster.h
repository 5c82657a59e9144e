#pragma once
// The rebroadcaster control as the studio drives it: the relay of a line input or an internet
// stream that replaces the decks in the rebroadcast modes. The control itself is a subsystem of
// its own; the program's entry point registers it here. Without one the studio never enters the
// rebroadcast modes: whoever asks for them leaves the mode as it is and says so (one problem row
// "Rebroadcast: Not Available In This Build" per run).
//
// Thread rules: user-interface thread only, like the studio that reads its state on every call.

#include <QString>

namespace brivon::onair {

class Rebroadcaster {
public:
    virtual ~Rebroadcaster() = default;

    // The state the control keeps up to date.
    QString CurrentPipe;         // "LINE", "STREAM" or empty when no source is open
    QString CurrentDeviceOrURL;  // the card number or the stream address now open
    bool FullyPlaying = false;   // the relay plays at full level (its fade-in has ended)
    int AudioPresent = 0;        // 1 while audio is heard on the relayed signal
    bool Initializing = false;   // connecting to a new source
    bool Visible = false;

    virtual void InitControl(quint32 mixerStream) = 0;
    // Opens the source ("LINE" with the card index, "STREAM" with the address) into the mixer at
    // volume 0: 0 ready, 1 the stream did not open or join the mixer, -1 the line did not start.
    virtual qint16 PrepaireForRebroadcast(const QString& sourceType, const QString& device) = 0;
    virtual void StartPlayback(int fadeMs) = 0;
    virtual void StopPlayback(int fadeMs) = 0;
    virtual void DisconnectFromSource() = 0;
    virtual void CloseDownControl() = 0;
    virtual void DiscoennectAndCloseDown() = 0;
    virtual void setVisible(bool visible) { Visible = visible; }
};

// The program's rebroadcaster, or nullptr when this build has none. Not owned.
Rebroadcaster* rebroadcaster();
void setRebroadcaster(Rebroadcaster* control);

// Without a rebroadcaster: writes the problem row "Rebroadcast: Not Available In This Build" once
// per run (and the debug line) and answers false; with one, true.
bool rebroadcasterPresent();
// Forgets that the absence was reported (a new run; tests).
void resetRebroadcasterAbsence();

}  // namespace brivon::onair
