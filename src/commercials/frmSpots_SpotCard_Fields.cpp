// The spot card's general-data fields: the lists, the status list, the advertiser pickers and the
// start and expiry dates.
#include <QApplication>
#include <cmath>

#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "commercials/frmSpots_AdvertiserCard.h"
#include "commercials/frmSpots_AdvertiserList.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateDiff.h"
#include "platform/DateFormat.h"
#include "shell/DialogRoutines.h"
#include "shell/frmGen_SelectDate.h"

namespace brivon {

namespace {

// The advertiser boxes: client, ad company, media shop.
struct Picker {
    // A pointer to member lets one static table serve the card; pickExisting and createNew bind it
    // to the actual box with this->*p.box.
    QLineEdit* frmSpots_SpotCard::*box;
    // Chooses between the client windows and name lookup and those of the ad companies. The media
    // shop row has false, so it shares the ad company list, card and names.
    bool client;
    const char* newLocation;  // reported failures of the New button; nullptr: skipped silently
};
// The row order is fixed by the header's button handlers, which pass 0 for client, 1 for ad
// company and 2 for media shop as plain indexes into this table.
const Picker kPickers[] = {
    {&frmSpots_SpotCard::txtClient, true, nullptr},
    {&frmSpots_SpotCard::txtAdCompany, false, nullptr},
    {&frmSpots_SpotCard::txtMediaShop, false, "in frmSpots_SpotCard.cmdNewMediaShop_Click "},
};

QString nameOf(bool client, qint64 id) {
    return client ? SPOTS_DataModule::GetClientName(id) : SPOTS_DataModule::GetAdCompanyName(id);
}

}  // namespace

// The lists are filled in separate guarded steps, so a query that fails in one of them does not
// keep the others from being filled.
void frmSpots_SpotCard::FillCombos() {
    const QString location = QStringLiteral("in frmSpots_SpotCard.FillCombos");
    // The SQL has to return the key in column 0 and the text in column 1. A blank row with key 0
    // comes first and ends up selected, so an untouched list reads back as 0.
    auto fillFrom = [&](QComboBox* list, const char* sql) {
        guarded(location, [&] {
            list->clear();
            list->addItem(QString(), 0);
            auto q = dbaccess::run(QLatin1String(sql));
            // Turns a failed query into an exception for the guard; the list is then left with
            // just its blank row.
            if (!q->ok()) throw std::runtime_error(q->error().toStdString());
            while (q->next()) list->addItem(dbaccess::text(q->value(1)), q->value(0).toLongLong());
            list->setCurrentIndex(0);
        });
    };
    fillFrom(cboCategory,
             "SELECT AUID, fldSpotCategory FROM Com_Categories ORDER BY fldSpotCategory");
    fillFrom(cboActivity,
             "SELECT AUID, fldOccupationName FROM Com_Occupations ORDER BY fldOccupationName");
    // These entries carry no item data, so a choice is known by its position. Reordering the keys
    // would change what a position means.
    guarded(location, [&] {
        cboSpecificRandom->setEnabled(false);
        cboSpecificRandom->clear();
        for (const char* key : {"SpecificOrder", "InOrder", "Randomly"})
            cboSpecificRandom->addItem(LangText(QLatin1String(key)));
        cboSpecificRandom->setCurrentIndex(0);
        cboSpecificRandom->setEnabled(true);
    });
    guarded(location, [&] {
        // The query runs before the list is cleared, so when it fails the earlier priorities stay
        // in place, unlike in fillFrom.
        auto q = dbaccess::run(QStringLiteral("SELECT * FROM Com_Priorities ORDER BY fldPriority"));
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        cboPriority->clear();
        cboPriority->addItem(LangText(QStringLiteral("PleaseSelect")), 0);
        while (q->next()) {
            const QString title = q->text(QStringLiteral("fldPriorityTitle"));
            // Rows without a title, and the one whose fldHourID is kPriorityDiduzudovo, cannot be
            // picked by hand and are left out.
            if (title.isEmpty() ||
                q->integer(QStringLiteral("fldHourID")) == Commercials::kPriorityDiduzudovo)
                continue;
            const qint64 priority = q->integer(QStringLiteral("fldPriority"));
            // The number is padded to two digits for display while the item data keeps the plain
            // value: priority 5 titled "News" shows as "05 News" and reads back as 5.
            cboPriority->addItem(
                QStringLiteral("%1 %2").arg(priority, 2, 10, QLatin1Char('0')).arg(title),
                priority);
        }
        cboPriority->setCurrentIndex(0);
    });
    guarded(location, [&] {
        cboProgrammingBasis->setEnabled(false);
        cboProgrammingBasis->clear();
        // The position counts here too, since cboProgrammingBasis_Change receives the index and
        // not a key.
        for (const char* key : {"optAllDays", "Weekly", "Diduzudovo"})
            cboProgrammingBasis->addItem(LangText(QLatin1String(key)));
        cboProgrammingBasis->setCurrentIndex(0);
        cboProgrammingBasis->setEnabled(true);
    });
}

// Offers the campaign's present status together with the one it may change to from there, then
// selects the present one.
void frmSpots_SpotCard::FillStatus() {
    guarded("in frmSpots_SpotCard.FillStatus", [&] {
        // Adding the first item to an empty combo box selects it. With signals on, that could run
        // cboStatus_Click and overwrite CurrentStatus: a disabled campaign lists the active status
        // first and would turn active.
        cboStatus->blockSignals(true);
        cboStatus->clear();
        cboStatus->setEnabled(true);
        using namespace Commercials;
        auto add = [&](const char* key, int status) {
            cboStatus->addItem(LangText(QLatin1String(key)), status);
        };
        const OleDate ends = expiry();
        // Expired: the whole days from the expiry to now are 0 or more.
        const bool expired = DateDiff(u"d", ends, Clock::nowOle()) >= 0;
        switch (CurrentStatus) {
            case kStatusDraft:
                add("Drafts", kStatusDraft);
                add("ActiveSpots", kStatusActive);
                break;
            case kStatusActive:
                add("ActiveSpots", kStatusActive);
                // The expiry matters for an active campaign alone. One that expires later today
                // already gives a difference of 0 days, so it is offered outdated instead of
                // disabled.
                expired ? add("OutDatedSpots", kStatusOutdated)
                        : add("DisabledSpots", kStatusDisabled);
                break;
            case kStatusOutdated:
                add("OutDatedSpots", kStatusOutdated);
                add("ActiveSpots", kStatusActive);
                break;
            case kStatusDisabled:
                add("ActiveSpots", kStatusActive);
                add("DisabledSpots", kStatusDisabled);
                break;
            // An unknown status leaves the list empty; nothing is selected below and CurrentStatus
            // keeps its value.
            default:
                break;
        }
        // Searched by item data because the present status is not at a fixed position: it is the
        // first entry for a draft but the second for a disabled campaign.
        for (int i = 0; i < cboStatus->count(); ++i)
            if (cboStatus->itemData(i).toInt() == CurrentStatus) {
                cboStatus->setCurrentIndex(i);
                break;
            }
        cboStatus->blockSignals(false);
    });
}

void frmSpots_SpotCard::cboStatus_Click() {
    skipOnError("frmSpots_SpotCard.cboStatus_Click ", [&] {
        // An emptied list has index -1, which must not be read as a status.
        if (cboStatus->currentIndex() >= 0) CurrentStatus = cboStatus->currentData().toInt();
    });
}

void frmSpots_SpotCard::cboActivity_Click() {
    CheckData();
    skipOnError("frmSpots_SpotCard.cboActivity_Click ", [&] {
        // Cleared before the lookup, so the blank entry, a missing row or a failed query all count
        // as an activity without conflicts.
        ActivityConflicts = false;
        auto q = dbaccess::run(
            QStringLiteral(
                "SELECT AUID, fldActivityConflicts FROM Com_Occupations WHERE AUID = :id"),
            {{QStringLiteral("id"), cboActivity->currentData().toLongLong()}});
        if (q->ok() && q->next())
            ActivityConflicts = q->boolean(QStringLiteral("fldActivityConflicts"));
    });
}

void frmSpots_SpotCard::pickExisting(int which) {
    const Picker& p = kPickers[which];
    QLineEdit* box = this->*p.box;
    skipOnError("frmSpots_SpotCard.cmdFind_Click ", [&] {
        frmSpots_AdvertiserList* list =
            p.client ? static_cast<frmSpots_AdvertiserList*>(frmSpots_Clients::instance())
                     : frmSpots_AdCompanies::instance();
        list->EditMode = false;
        // The box shows a name, while the key it stands for is its hidden value; the list is
        // positioned by that key.
        list->FindRecord(hiddenValue(box));
        list->exec();
        // A window tag of "2" ends the pick with the box and its key as they were.
        if (WindowTag(list) == QLatin1String("2")) return;
        // The key is taken from the window before UnloadWindow, after which the list must not be
        // used.
        const qint64 id = list->SelectedAUID;
        box->setText(nameOf(p.client, id));
        // Text and key have to change together, and before CheckData, so that the check sees the
        // new advertiser.
        setHiddenValue(box, QString::number(id));
        UnloadWindow(list);
        CheckData();
    });
}

void frmSpots_SpotCard::createNew(int which) {
    const Picker& p = kPickers[which];
    QLineEdit* box = this->*p.box;
    auto body = [&] {
        frmSpots_AdvertiserCard* card =
            p.client ? static_cast<frmSpots_AdvertiserCard*>(frmSpots_ClientCard::instance())
                     : frmSpots_AdCompanyCard::instance();
        card->GetRecord(0);
        card->exec();
        if (WindowTag(card) == QLatin1String("2")) return;
        // As in pickExisting, the key is read while the card is still loaded.
        const qint64 id = card->SavedAUID;
        box->setText(nameOf(p.client, id));
        setHiddenValue(box, QString::number(id));
        UnloadWindow(card);
        CheckData();
    };
    // Only the media shop row names a location, so a failure there is reported; for the client and
    // the ad company it is skipped.
    if (p.newLocation)
        guarded(p.newLocation, body);
    else
        skipOnError("frmSpots_SpotCard.cmdNew_Click ", body);
}

void frmSpots_SpotCard::placeDateDialog(QWidget* button) {
    // Adds the button's offset within the card to the card's own position, so the shared date
    // dialog opens over the button. The callers do this before PickDate.
    frmGen_SelectDate::instance()->move(pos() + button->mapTo(this, QPoint(0, 0)));
}

void frmSpots_SpotCard::cmdSelectStart_Click() {
    guarded("in frmSpots_SpotCard.cmdSelectStart_Click", [&] {
        // Saved first because the by-dates programming is loaded again below, which would
        // otherwise drop cells changed since the last save.
        SaveProgram();
        placeDateDialog(cmdSelectStart);
        const OleDate held = start();
        const OleDate chosen =
            PickDate(held.isEmpty() ? Clock::nowOle() : held, 0,
                     ProgrammingBasis == Commercials::kBasisWeekly, Clock::today());
        if (chosen.isEmpty()) return;
        const OleDate ends = expiry();
        // The whole part of an OleDate is the day, so the time is ignored: an expiry of 45000.4 is
        // accepted with a start of 45000.75, while 44999.9 is refused. Without an expiry there is
        // nothing to compare.
        if (!ends.isEmpty() && std::floor(ends.value()) < std::floor(chosen.value())) {
            Message(LangText(QStringLiteral("msgStartBiggerExpire")));
            return;
        }
        setStart(chosen);
        setExpiry(ends);
        if (ProgrammingBasis == Commercials::kBasisByDates) LoadProgram(false);
    });
}

void frmSpots_SpotCard::cmdSelectExpire_Click() {
    guarded("in frmSpots_SpotCard.cmdSelectExpire_Click", [&] {
        // The start is needed first, since both the offered expiry and the day passed to PickDate
        // are worked out from it.
        if (txtStarts->text().isEmpty()) {
            Message(LangText(QStringLiteral("SelectStartFirst")));
            return;
        }
        const OleDate ends = expiry();
        if (!ends.isEmpty()) SaveProgram();
        placeDateDialog(cmdSelectExpire);
        const OleDate begins = start();
        const OleDate startDay(std::floor(begins.value()));
        const bool weekly = ProgrammingBasis == Commercials::kBasisWeekly;
        // Without an expiry the last minute of the start day is offered: a start of 45000.75 gives
        // day 45000, plus 1439 of 1440 minutes, which is 23:59 that day.
        const OleDate offered =
            txtExpires->text().isEmpty() ? OleDate(startDay.value() + 1439.0 / 1440) : ends;
        const OleDate chosen = PickDate(offered, weekly ? 2 : 1, weekly, startDay,
                                        LangText(QStringLiteral("lblExpireDate")));
        if (chosen.isEmpty()) return;
        // Days are compared without their times, so a campaign may start and expire on the same
        // day.
        if (!begins.isEmpty() && std::floor(chosen.value()) < std::floor(begins.value())) {
            ShowMessageBox(LangText(QStringLiteral("msgExpireSmallerThanStart")),
                           QStringLiteral("Brivon"), MsgIcon::Exclamation);
            return;
        }
        setExpiry(chosen);
        setStart(begins);
        if (ProgrammingBasis == Commercials::kBasisByDates) LoadProgram(false);
    });
}

void frmSpots_SpotCard::dateBoxChanged(QLineEdit* box, const char* location) {
    guarded(location, [&] {
        CheckData();
        const QString v = hiddenValue(box);
        // A box showing "Never" also has a day count behind it, but its weekday would mean
        // nothing, so it gets no tooltip. The weekday comes from the hidden value, which therefore
        // has to be current when this runs.
        const bool isDate = !box->text().isEmpty() && !v.isEmpty() &&
                            box->text() != LangText(QStringLiteral("Never"));
        box->setToolTip(isDate ? DateFormat::format(OleDate(v.toDouble()), QStringLiteral("dddd"))
                               : QString());
    });
}

}  // namespace brivon
