#pragma once
// The folder browser behind every folder choice, and the start-up step that shares the program
// folder with the station's workstations.
//
// The share is never an open one: Samba's "net usershare" shares the folder under its own name
// with guest access off, so only users the computer knows reach it and the files' own permissions
// decide what they may do. The step's result says what really happened; without Samba it says so
// and the start-up goes on. UI thread only.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace brivon {

class CBrowseForFolder {
public:
    static constexpr int kErrComponentFailure = 17063;

    // A folder was chosen; false when cancelled (SelectedPath keeps its value).
    bool Browse();
    void Init(const QString& InitialPath, QWidget* HWndOwner, const QString& DialogTitle,
              qint32 flags);

    QString DialogTitle() const { return m_title; }
    void setDialogTitle(const QString& v) { m_title = v; }
    qint32 flags() const { return m_flags; }
    void setFlags(qint32 v) { m_flags = v; }
    QWidget* HWndOwner() const { return m_owner; }
    void setHWndOwner(QWidget* v) { m_owner = v; }
    QString InitialPath() const { return m_initialPath; }
    void setInitialPath(const QString& v) { m_initialPath = v; }
    QString SelectedPath() const { return m_selectedPath; }

private:
    qint32 m_flags = 0x45;
    QPointer<QWidget> m_owner;
    QString m_initialPath;
    QString m_title;
    QString m_selectedPath;
};

namespace MBrowseForFolder {

inline const QString kShareRemark = QStringLiteral("Brivon Tessaron Remote System Databases");

// The share's name: the program folder's own name.
QString ShareName(const QString& programFolder);
// The arguments of "net" that share the folder: usershare add, name, path, remark, the share ACL
// (access decided by the files' permissions) and guest access off.
QStringList ShareArguments(const QString& programFolder);

// Writes the step "Establishing Network Shares" and its result; 0 when the share exists
// afterwards, -1 without Samba, otherwise the exit status of the request.
int EstablishNetworkShares();
// The program that makes the share ("net" on the PATH by default).
void setShareProgram(const QString& program);

}  // namespace MBrowseForFolder

using MBrowseForFolder::EstablishNetworkShares;

}  // namespace brivon
