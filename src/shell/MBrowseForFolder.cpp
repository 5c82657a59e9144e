#include "shell/MBrowseForFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "core/AppInfo.h"
#include "core/StepLine.h"
#include "core/VbError.h"

namespace brivon {

bool CBrowseForFolder::Browse() {
    try {
        QFileDialog dialog(m_owner, m_title, m_initialPath);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if (!m_initialPath.isEmpty()) dialog.selectFile(m_initialPath);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir())
            throw std::runtime_error("The chosen item is not a folder");
        m_selectedPath = QDir::toNativeSeparators(chosen.first());
        return true;
    } catch (...) {
        throw VbError(kObjectErrorBase + kErrComponentFailure,
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                          QStringLiteral(".CBrowseForFolder"),
                      QStringLiteral("CBrowseForFolder component failure"));
    }
}

void CBrowseForFolder::Init(const QString& InitialPath, QWidget* HWndOwner,
                            const QString& DialogTitle, qint32 flags) {
    m_initialPath = InitialPath;
    m_owner = HWndOwner;
    m_title = DialogTitle;
    m_flags = flags;
}

namespace MBrowseForFolder {

namespace {
QString& shareProgram() {
    static QString program = QStringLiteral("net");
    return program;
}
}  // namespace

void setShareProgram(const QString& program) { shareProgram() = program; }

QString ShareName(const QString& programFolder) {
    return QFileInfo(QDir::cleanPath(programFolder)).fileName();
}

QStringList ShareArguments(const QString& programFolder) {
    const QString path = QDir::cleanPath(programFolder);
    // "--" ends net's options: a folder named "-x" is the share's name, never an option.
    return {QStringLiteral("usershare"),
            QStringLiteral("add"),
            QStringLiteral("--"),
            ShareName(path),
            path,
            kShareRemark,
            QStringLiteral("Everyone:F"),
            QStringLiteral("guest_ok=n")};
}

int EstablishNetworkShares() {
    ReportStep(QStringLiteral("Establishing Network Shares"));
    try {
        const QString folder = App::path();
        if (ShareName(folder).isEmpty()) {
            ReportStepResult(
                QStringLiteral("Not shared: the program folder has no name of its own"));
            return -1;
        }
        const QString program = QStandardPaths::findExecutable(shareProgram());
        if (program.isEmpty()) {
            ReportStepResult(QStringLiteral("Not shared: Samba is not installed on this computer"));
            return -1;
        }
        QProcess net;
        net.setProcessChannelMode(QProcess::MergedChannels);
        net.start(program, ShareArguments(folder));
        if (!net.waitForStarted(5000) || !net.waitForFinished(15000)) {
            net.kill();
            net.waitForFinished(1000);
            ReportStepResult(QStringLiteral("Not shared: Samba did not answer"));
            return -1;
        }
        if (net.exitStatus() == QProcess::NormalExit && net.exitCode() == 0) {
            ReportStepResult(QStringLiteral("Done"));
            return 0;
        }
        QString reason =
            QString::fromLocal8Bit(net.readAll()).trimmed().section(QLatin1Char('\n'), 0, 0);
        if (reason.isEmpty()) reason = QStringLiteral("exit status %1").arg(net.exitCode());
        ReportStepResult(QStringLiteral("Not shared: ") + reason);
        return net.exitCode() != 0 ? net.exitCode() : -1;
    } catch (const std::exception& e) {
        ReportStepResult(QString::fromUtf8(e.what()));
        return -1;
    }
}

}  // namespace MBrowseForFolder

}  // namespace brivon
