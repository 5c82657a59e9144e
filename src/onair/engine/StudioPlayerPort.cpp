#include "onair/engine/StudioPlayerPort.h"

namespace brivon::onair {

namespace {

// Needs no sound device: the handles are 0, the play state is stopped and arming is refused.
class SilentStudioPlayer final : public StudioPlayerPort {
public:
    void initSound(qint32, qint16 outputGroup, const QString& name) override {
        m_output = outputGroup;
        m_name = name;
    }
    QString filename() const override { return QString(); }
    void setFilename(const QString& path) override {
        // After setFilename("a.wav") the diagnostic field reads "No player: a.wav" while
        // filename() stays empty, which shows the load failed.
        m_loaded = path.isEmpty() ? QString() : QStringLiteral("No player: ") + path;
    }
    void PreLoadFile(const QString&) override {}
    QString pendingFile() const override { return QString(); }
    QString loadedFileField() const override { return m_loaded; }
    void UnloadFile() override {}
    // Any text but "OK" tells the caller that the item does not play.
    QString Play() override { return QStringLiteral("No player"); }
    QVariant Pause() override { return QVariant(); }
    QVariant StopPlay() override { return QVariant(); }
    qint32 PlayState() override { return 0; }
    qint32 volume() const override { return m_volume; }
    void setVolume(qint32 value) override { m_volume = value; }
    bool BedVolume() const override { return m_bed; }
    void setBedVolume(bool value) override { m_bed = value; }
    void SetCompressorOn() override {}
    void SetCompressorOff() override {}
    void SetMonitorDefaultAutoplay() override {}
    void PleaseFadeOut(double, bool) override {}
    bool fadingOut() const override { return false; }
    float CurrentPosition() const override { return -1; }
    void setCurrentPosition(float) override {}
    float Duration() const override { return 0; }
    bool armStartAt(const StudioPlayerPort*, qint64) override { return false; }
    bool disarm() override { return false; }
    bool isArmed() const override { return false; }
    sound::Handle channel() const override { return 0; }
    sound::Handle outputGroup() const override { return 0; }
    qint16 outputNumber() const override { return m_output; }
    QString playerName() const override { return m_name; }

private:
    QString m_loaded, m_name;
    qint32 m_volume = 100;
    qint16 m_output = 0;
    bool m_bed = false;
};

// Built on the first call, so use during static initialisation does not depend on file order.
StudioPlayerKind& kind() {
    static StudioPlayerKind k;
    return k;
}

}  // namespace

// Replaces the shared object's contents; references from studioPlayers() then show the new kind.
void setStudioPlayers(StudioPlayerKind k) { kind() = std::move(k); }

const StudioPlayerKind& studioPlayers() { return kind(); }

std::unique_ptr<StudioPlayerPort> makeSilentStudioPlayer() {
    return std::make_unique<SilentStudioPlayer>();
}

}  // namespace brivon::onair
