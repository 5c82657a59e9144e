#include "controls/volprobe/volDiskInfo.h"

#include <QPainter>

#include "controls/volprobe/frmAbout.h"
#include "core/VbError.h"
#include "platform/DiskInfo.h"
#include "platform/ui/Conversions.h"

namespace brivon::controls {

namespace {
constexpr int kPictureSize = 31;
int liveDiskInfos = 0;
}  // namespace

volDiskInfo::volDiskInfo(QWidget* parent) : Control(parent) {
    ++liveDiskInfos;
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::colorFromOle(0x80000005u));
    setPalette(p);
    setFixedSize(kPictureSize, kPictureSize);
}

volDiskInfo::~volDiskInfo() { --liveDiskInfos; }

QPixmap volDiskInfo::picture() {
    // A hard disk seen from the front: a grey case, a darker slot and a green light.
    QPixmap pm(kPictureSize, kPictureSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 192));
    p.drawRoundedRect(QRectF(2.5, 9.5, 26, 13), 2, 2);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(5.5, 13.5, 14, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 192, 0));
    p.drawEllipse(QRectF(22, 17, 4, 4));
    return pm;
}

void volDiskInfo::paintEvent(QPaintEvent*) { QPainter(this).drawPixmap(0, 0, picture()); }

void volDiskInfo::resizeEvent(QResizeEvent* event) {
    Control::resizeEvent(event);
    if (size() != QSize(kPictureSize, kPictureSize)) resize(kPictureSize, kPictureSize);
}

void volDiskInfo::About() {
    frmAbout about(this);
    about.exec();
}

bool volDiskInfo::SystemFlagEx(qint32 Flag) const {
    if (Flag == 0) return true;
    // -1 means the volume gave no information, not that it has every property.
    if (m_systemFlags == -1) return false;
    return (Flag & m_systemFlags) == Flag;
}

void volDiskInfo::setDriveLetter(const QString& letter) {
    const QChar c = letter.isEmpty() ? QChar(u' ') : letter.at(0).toUpper();
    if (c > QChar(u'Z') || c < QChar(u'A'))
        throw VbError(kErrInvalidDrive, QStringLiteral("volDiskInfo"),
                      QStringLiteral("Invalid drive"));
    m_driveLetter = c;
    PropertyChanged(QStringLiteral("DriveLetter"));
    Refresh();
}

void volDiskInfo::Refresh() {
    m_totalSpace = m_freeSpace = m_usedSpace = 0;
    if (const auto space = DiskInfo::freeSpace(m_driveLetter)) {
        m_totalSpace = space->totalBytes;
        m_freeSpace = space->totalFreeBytes;
        m_usedSpace = m_totalSpace - m_freeSpace;
        m_driveAvailable = true;
    } else {
        m_totalSpace = m_freeSpace = m_usedSpace = -1;
        m_driveAvailable = false;
    }
    m_volumeName.clear();
    m_serialNumber.clear();
    m_fileSystem.clear();
    m_systemFlags = -1;
    m_maxFileLength = -1;
    m_driveType = volDI_DRIVE_UNKNOWN;
    if (!m_driveAvailable) return;
    if (const auto volume = DiskInfo::volumeInformation(m_driveLetter)) {
        m_volumeName = volume->volumeName;
        m_serialNumber = volume->serialNumber;
        m_fileSystem = volume->fileSystem;
        m_systemFlags = volume->systemFlags;
        m_maxFileLength = volume->maxFileLength;
    }
    const int type = DiskInfo::driveType(m_driveLetter);
    m_driveType = type >= 1 && type <= 6 ? type : volDI_DRIVE_UNKNOWN;
}

void volDiskInfo::InitProperties() { setDriveLetter(QStringLiteral("C")); }

void volDiskInfo::ReadProperties(const PropertyBag& b) {
    const QString letter = bag::readString(b, QStringLiteral("DriveLetter"), QStringLiteral("C"));
    const QChar c = letter.isEmpty() ? QChar(u' ') : letter.at(0).toUpper();
    // A kept letter that no write would accept falls back to the default.
    m_driveLetter = c >= QChar(u'A') && c <= QChar(u'Z') ? QString(c) : QStringLiteral("C");
}

void volDiskInfo::WriteProperties(PropertyBag& b) {
    bag::write(b, QStringLiteral("DriveLetter"), m_driveLetter, QStringLiteral("C"));
    Refresh();
}

namespace volDInfo {

bool DllRegisterServer() {
    registerControlClass(QLatin1String(volDiskInfo::kProgId),
                         [](QWidget* parent) -> Control* { return new volDiskInfo(parent); });
    return true;
}

bool DllUnregisterServer() {
    unregisterControlClass(QLatin1String(volDiskInfo::kProgId));
    return true;
}

ControlFactory DllGetClassObject(const QString& progId) {
    return progId == QLatin1String(volDiskInfo::kProgId) ? controlClass(progId) : ControlFactory();
}

bool DllCanUnloadNow() { return liveDiskInfos == 0; }

}  // namespace volDInfo

}  // namespace brivon::controls
