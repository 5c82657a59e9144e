// The commercials index's campaign actions: delete, expire now and the two printouts.
#include <QApplication>
#include <QFile>
#include <cmath>

#include "audio/bnStudioPlayer.h"
#include "commercials/CommercialsTables.h"
#include "commercials/frmSpots_ActualPlaysReport.h"
#include "commercials/frmSpots_Index.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon {

namespace {

constexpr char kSkip[] = "frmSpots_Index";

// A path another campaign, a song or an element still plays is not the deleted campaign's to
// remove.
bool pathStillNamed(const QString& stored) {
    const db::Fields path = {{QStringLiteral("p"), stored}};
    for (const char* table : {"Com_Files", "snDatabase", "Elements_List"}) {
        const qint64 n = db::count(MainConnection(),
                                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fldFilename = :p")
                                       .arg(QLatin1String(table)),
                                   path);
        if (n != 0) return true;  // in use, or the count failed: keep the file
    }
    return false;
}

}  // namespace

void frmSpots_Index::cmdDelete_Click() {
    if (YesNo(LangText(QStringLiteral("msgSpotDelete"))).toInt() != kMsgYes) return;
    stopPreview();
    skipOnError(kSkip, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
    PreviewSpot = 0;
    const bool withAudio = YesNo(LangText(QStringLiteral("DeleteFileToo?"))).toInt() == kMsgYes;
    frmWait_Alone* wait = nullptr;
    skipOnError(kSkip, [&] {
        wait = frmWait_Alone::instance();
        wait->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    const int current = grdIndex->currentPosition();
    QList<double> spots;
    for (const ui::GridSelectedRow& r : grdIndex->selectedRows())
        if (!r.isGroupRow && r.position > 0) spots << spotOfRow(r.position);

    // The campaigns' files, programming and rows go together, or none of them.
    QStringList paths;
    QString error;
    {
        db::Connection& c = MainConnection();
        db::Transaction transaction(c);
        bool ok = transaction.isActive();
        if (!ok) error = transaction.error();
        for (double spot : spots) {
            if (!ok) break;
            const db::Fields id = {{QStringLiteral("c"), spot}};
            auto q = dbaccess::run(
                QStringLiteral("SELECT fldFilename FROM Com_Files WHERE fldReferencedCom = :c"),
                id);
            if (!q->ok()) {
                error = q->error();
                ok = false;
                break;
            }
            while (q->next()) paths << dbaccess::text(q->value(0));
            q->finish();
            ok = db::deleteRows(c, QStringLiteral("Com_Files"),
                                QStringLiteral("fldReferencedCom = :c"), id, &error) >= 0 &&
                 db::deleteRows(c, QStringLiteral("Com_ComTimes"), QStringLiteral("ComID = :c"), id,
                                &error) >= 0 &&
                 db::deleteRows(c, QStringLiteral("Com_List"), QStringLiteral("AUID = :c"), id,
                                &error) >= 0;
        }
        if (ok && !transaction.commit()) {
            ok = false;
            error = transaction.error();
        }
        if (!ok) {
            ReportError(QStringLiteral("Delete Error: (cmdDelete) : ") + error);
            paths.clear();
        }
    }
    // Audio only after the rows are gone; a missing or locked file does not stop the rest.
    if (withAudio) {
        paths.removeDuplicates();
        for (const QString& stored : paths) {
            if (stored.isEmpty() || pathStillNamed(stored)) continue;
            const QString file = ServerFile(stored);
            QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
            QFile::remove(file);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    RunSQL();
    if (wait) wait->hide();
    skipOnError(kSkip, [&] {
        if (current > 0 && current <= grdIndex->rowCount()) grdIndex->setCurrentPosition(current);
    });
}

void frmSpots_Index::mnExpireNow_Click() {
    skipOnError(kSkip, [&] {
        const double spot = spotOfRow(grdIndex->currentPosition());
        if (spot == 0) return;
        auto q = dbaccess::run(QStringLiteral("SELECT fldExpires FROM Com_List WHERE AUID = :c"),
                               {{QStringLiteral("c"), spot}});
        if (!q->ok() || !q->next()) return;
        const QVariant expires = q->value(0);
        q->finish();
        const double now = Clock::nowOle().value();
        db::Fields columns = {{QStringLiteral("fldStatus"), Commercials::kStatusOutdated}};
        // An expiry already past is kept.
        if (expires.isValid() && !expires.isNull() && expires.toDouble() > now)
            columns.append({QStringLiteral("fldExpires"), now});
        db::updateRows(MainConnection(), QStringLiteral("Com_List"), columns,
                       QStringLiteral("AUID = :c"), {{QStringLiteral("c"), spot}});
    });
    RunSQL();
}

void frmSpots_Index::mnPrintCampaign_Click() {
    skipOnError(kSkip, [&] {
        const double spot = spotOfRow(grdIndex->currentPosition());
        if (spot == 0) return;
        if (!services().printCampaign) return noWindow();
        services().printCampaign(spot);
    });
}

void frmSpots_Index::cmdPrintBroadcastedHours_Click() {
    skipOnError(kSkip, [&] {
        const int row = grdIndex->currentPosition();
        const double spot = spotOfRow(row);
        if (spot == 0) return;
        auto day = [&](int column) {
            const QVariant v = grdIndex->value(row, column);
            return v.isValid() && !v.isNull() ? OleDate(std::floor(v.toDouble())) : OleDate();
        };
        frmSpots_ActualPlaysReport* range = frmSpots_ActualPlaysReport::instance();
        frmSpots_ActualPlaysReport::setDay(range->txtStarts, day(kStarts));
        frmSpots_ActualPlaysReport::setDay(range->txtExpires, day(kExpires));
        range->setProperty("Tag", QString());
        range->exec();
        if (range->property("Tag").toString() == QLatin1String("2")) return;
        OleDate first;
        OleDate last;
        if (!range->period(first, last)) return;  // a text that is no date prints nothing
        if (!services().printBroadcasted) return noWindow();
        services().printBroadcasted(spot, first, last);
    });
}

}  // namespace brivon
