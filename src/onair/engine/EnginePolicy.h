#pragma once
// Where an engine that does not air (a preview) plays by other rules than the air. The owner of
// such an engine states every difference in one object of its own; an engine without a policy
// keeps the air's rules. UI thread only.

#include <QString>

namespace brivon::onair {

class DeckTable;

class EnginePolicy {
public:
    virtual ~EnginePolicy() = default;

    // The switch's wait for a started player: true counts passes of about 1 ms each up to
    // LoadTimeOut; false (the air) counts LoadTimeOut milliseconds.
    virtual bool loadWaitCountsPasses() const { return false; }
    // An item of deck 0 that did not load or start. True: the switch tries the next deck; false:
    // the item stays on deck 0 and the sequencer stays off until someone skips. The policy
    // writes its own record of the failure; the air's (problem row, disabled song) is not made.
    virtual bool failedToPlay(const DeckTable& decks) = 0;
    // The value the switch fades the item on air with (the air passes -1).
    virtual double switchFade() const { return -1; }
    // How many changes of the clock's second the switch waits for before it preloads (the air
    // waits for the next one).
    virtual int secondsBeforePreload() const { return 1; }
    // The sequencer starts an item's own fade this much earlier than its fade point.
    virtual double ownFadeLead() const { return 0; }
    // A sweeper started playing (deck 0 of the sweeper table).
    virtual void sweeperStarted(const DeckTable& sweepers) {}
    // Stopped sweepers go back to the scheduler's rotation (the air's).
    virtual bool releaseStoppedSweepers() const { return true; }
    // A sweeper whose place code the preparation leaves unconverted is dropped instead of
    // keeping its code (which starts it at once).
    virtual bool dropUnplacedSweepers() const { return false; }
};

}  // namespace brivon::onair
