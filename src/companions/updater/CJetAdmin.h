#pragma once
// Administration of one database file of ours (SQLite): whether it can be opened exclusively now,
// compaction and repair, each optionally keeping a ".bak" copy that is put back when the
// operation fails. A Jet file (an older installation's) is never opened exclusively here, so it
// is neither compacted nor repaired. Failures are raised as VbError with the source
// "<program>.CJetAdmin". UI thread only.

#include <QString>

namespace brivon {

class CJetAdmin {
public:
    static constexpr int kErrFileNotFound = static_cast<int>(0x80044539u);
    static constexpr int kErrNoExclusiveAccess = static_cast<int>(0x8004453Au);
    static constexpr int kErrComponentFailure = static_cast<int>(0x8004453Bu);

    bool CanOpenDbExclusively(const QString& Filename);
    // The password is not used: our files carry none.
    bool CompactDatabase(const QString& Filename, const QString& Password = QString(),
                         bool CreateBackup = false);
    bool RepairDatabase(const QString& Filename, bool CreateBackup = false);

    static QString errorSource();

private:
    bool fileExists(const QString& Filename);
};

}  // namespace brivon
