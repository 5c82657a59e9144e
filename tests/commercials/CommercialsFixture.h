/*
 * Cases fill a break by writing rows directly and then read it back through the real assembly. The
 * id from addCampaign goes into addFile, both ids go into program together with a break id from
 * breakAt, and assemble runs GetSpotBreakRecordset over the result. Setup changes state shared by
 * the whole process, such as GenProperties, the stored settings and the message box presenter, so
 * SetUp and TearDown depend on the order of their steps.
 */
#pragma once
// A copy of the shipped main database with helpers that add campaigns, files and programming
// rows; message boxes are answered by the case and collected.

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <functional>

#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "data/RetrievalFixture.h"

namespace brivon::test {

class CommercialsFixture : public RetrievalFixture {
protected:
    // The base runs first because the steps below need its log settings in GenProperties and its
    // open database.
    void SetUp() override {
        RetrievalFixture::SetUp();
        // The installation's defaults (skin colours, volumes), with the fixture's log settings.
        {
            // This has to be a copy, taken before setGeneralDefaults writes to GenProperties; a
            // reference would read the defaults back instead of the fixture's values.
            const GeneralPropertiesRecord fixture = GenProperties;
            setGeneralDefaults(GenProperties);
            GenProperties.LogsPath = fixture.LogsPath;
            GenProperties.SuppressErrors = fixture.SuppressErrors;
            GenProperties.KeepBroadcastLog = fixture.KeepBroadcastLog;
            GenProperties.LogDebugInfo = fixture.LogDebugInfo;
            GenProperties.LogSpecialSongs = fixture.LogSpecialSongs;
        }
        // Settings outlive a single case, so a value stored through setSpotsValue earlier must not
        // decide how this case shuffles or rotates.
        TestEnvironment::clearSettings();
        // Set after setGeneralDefaults, so that a default cannot replace it.
        GenProperties.MixAccuracy = 300;
        // Answers are used up in the order they were queued, and a box beyond the last one gets
        // kMsgOk. With one answer queued, the second box is answered OK. The lambda captures this
        // fixture, so it must be removed before the fixture is destroyed.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_messages << r.text;
            return m_answers.isEmpty() ? kMsgOk : m_answers.takeFirst();
        });
        // Each text is built from its own key, so a case can predict what a box or label shows
        // without the shipped translations.
        for (const char* key : kCommercialsKeys)
            LanguageDictionary::instance().add(key, bracket(key));
        // The module keeps the default category between calls, so it is read again from this
        // case's database. A case that changes Com_Categories must call this again before it
        // relies on DefaultCategoryID.
        SPOTS_DataModule::GetDefaultCategory();
    }
    void TearDown() override {
        // An on-air break's rotation write lands on this test's database, not a later one's.
        SPOTS_DataModule::FinishRotations();
        // Windows hold queries on the connection: gone before it closes.
        UnloadAllWindows();
        // Objects released with deleteLater are destroyed only when this event is delivered, and
        // no event loop is running here to do it. Without this line they would outlive the
        // connection.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops the lambda that points at this fixture, so that no later box calls into a
        // destroyed object.
        setMessageBoxPresenter({});
        TestEnvironment::clearSettings();
        RetrievalFixture::TearDown();
    }

    // The time defaults to midnight, so at(2011, 12, 7) is the plain day as stored in DateRef.
    static OleDate at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return OleDate::fromParts(y, mo, d, h, mi, s);
    }

    // Call this before assemble; the value is text, as in "0" or "1" for DifferentSpotsIfRandom.
    void setSpotsValue(const QString& name, const QString& value) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\Spots", name, value);
    }

    // The shipped break at hh:mm.
    qint64 breakAt(int hour, int minute) {
        // The time is stored as a fraction of a day, where 08:30 is 8.5 / 24 = 0.354166..., so
        // rows are matched by decoded hour and minute rather than by comparing doubles in SQL.
        db::Query q(db(), "SELECT AUID, fldComBreak FROM Com_BreakReference");
        q.exec();
        while (q.next()) {
            const QTime t = OleDate(q.number("fldComBreak")).time();
            if (t.hour() == hour && t.minute() == minute) return q.integer("AUID");
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and the case runs on with id 0.
        ADD_FAILURE() << "no break at " << hour << ":" << minute;
        return 0;
    }

    // An active campaign by dates in the default category and activity, valid through 2011-12.
    qint64 addCampaign(const QString& title, db::Fields extra = {}) {
        db::Fields columns = {{"fldTitle", title},
                              {"fldStatus", Commercials::kStatusActive},
                              {"fldBroadcastBasis", Commercials::kBasisByDates},
                              {"fldOrder", Commercials::kOrderSpecificFile},
                              {"fldCategory", 1},
                              {"fldOccupation", 1},
                              {"fldClientRef", 1},
                              {"fldAddCompanyRef", 1},
                              {"fldStarts", at(2011, 12, 1)},
                              {"fldExpires", at(2011, 12, 31, 23, 59)},
                              {"fldLastBroatcastFile", 0}};
        // An extra column replaces the default of the same name, otherwise it is appended. Passing
        // fldCategory 3 overwrites the 1 above, so the insert names the column once.
        for (const db::Field& f : extra) {
            bool replaced = false;
            for (db::Field& c : columns)
                if (c.name == f.name) {
                    c.value = f.value;
                    replaced = true;
                }
            if (!replaced) columns << f;
        }
        return insert("Com_List", columns);
    }
    // The order of calls matters for rotating campaigns: the first file added is position 0, the
    // second position 1. Only the row is written, no sound file is created.
    qint64 addFile(qint64 campaign, const QString& alias, double duration = 30) {
        return insert("Com_Files", {{"fldReferencedCom", campaign},
                                    {"fldAlias", alias},
                                    {"fldFilename", "/spots/" + alias + ".wav"},
                                    {"fldDuration", duration}});
    }
    // The date must suit the campaign's basis: a calendar day for by-dates and diduzudovo
    // campaigns, weeklyDateRef(1) to weeklyDateRef(7) for weekly ones. The last argument orders
    // rows within the diduzudovo position, so 3, 1, 2 play as 1, 2, 3.
    qint64 program(qint64 campaign, qint64 file, qint64 breakId, OleDate dateRef, int priority,
                   int diduzudovoOrder = 0) {
        return insert("Com_ComTimes", {{"ComID", campaign},
                                       {"FileID", file},
                                       {"TimeRef", breakId},
                                       {"DateRef", dateRef},
                                       {"PriorityRef", priority},
                                       {"IfBroadcasted", 0},
                                       {"fldDiduzudovoPriority", diduzudovoOrder}});
    }

    // The lengths start at -1 so that a 0 written by the assembly can be told from a value it left
    // alone.
    struct Assembly {
        SPOTS_DataModule::BreakList list;
        OleDate start;
        bool immediately = false;
        double tail = -1;
        OleDate breakTime;
        double defaultLength = -1;
    };
    // `landed`: an on-air break's rotation write has landed (or failed) on return, as it has by
    // the next break.
    Assembly assemble(qint64 breakId, OleDate day, bool skipMixing = true, bool numbered = false,
                      OleDate breakTimeBefore = OleDate(1.5), bool landed = true) {
        Assembly a;
        // Both input and output: an empty break leaves it as it was, which the unusual default of
        // 1.5 makes visible.
        a.breakTime = breakTimeBefore;
        a.list = SPOTS_DataModule::GetSpotBreakRecordset(static_cast<qint32>(breakId), day, a.start,
                                                         a.immediately, a.tail, a.breakTime,
                                                         a.defaultLength, skipMixing, numbered);
        // Previews do not advance rotations, so there is nothing to wait for. With landed false
        // the write may still be pending on return, and the case calls FinishRotations itself or
        // leaves it to TearDown.
        if (!skipMixing && landed) SPOTS_DataModule::FinishRotations();
        return a;
    }
    // Titles come in play order; a numbered assembly puts the priority in front, as in "(06) time
    // sponsor".
    static QStringList titles(const SPOTS_DataModule::BreakList& list) {
        QStringList out;
        for (const auto& r : list) out << r.fldSpotTitle;
        return out;
    }
    // On air these are the files chosen by rotation, which can differ from the FileID given to
    // program.
    static QList<qint64> files(const SPOTS_DataModule::BreakList& list) {
        QList<qint64> out;
        for (const auto& r : list) out << r.fldFileID;
        return out;
    }

    QStringList m_messages;
    // Queue answers before the action that opens the boxes.
    QList<int> m_answers;

private:
    // Keep the comma after every entry: two adjacent literals would silently join into one key.
    static constexpr const char* kCommercialsKeys[] = {"Title",
                                                       "YouHave",
                                                       "TracksUsedPleaseDelete",
                                                       "msgCardNumberUnreadable",
                                                       "msgCardNumberNotProtected",
                                                       "cmdAdCompanies",
                                                       "Clients",
                                                       "lbAddAnalysis",
                                                       "msgCannotCreateNewRecord",
                                                       "msgMissingTitle",
                                                       "DidntEnterCompany",
                                                       "DidNotEnterStartDate",
                                                       "DidntEnterEndDate",
                                                       "DidntEnterCategory",
                                                       "DidntEnterActivity",
                                                       "msgDidNotEnterAnyFile",
                                                       "msgAllFilled",
                                                       "msgAgreementCostNotAmount",
                                                       "msgCurAdDisEn",
                                                       "Never",
                                                       "Drafts",
                                                       "ActiveSpots",
                                                       "OutDatedSpots",
                                                       "DisabledSpots",
                                                       "msgStartBiggerExpire",
                                                       "SelectStartFirst",
                                                       "msgExpireSmallerThanStart",
                                                       "msgNoAliasSelected",
                                                       "msgRefferenceDelete",
                                                       "msgLastFileDelete",
                                                       "msgQuesWannaAutoCue",
                                                       "PleaseWait",
                                                       "lblExpireDate",
                                                       "SpecificOrder",
                                                       "InOrder",
                                                       "Randomly",
                                                       "optAllDays",
                                                       "Weekly",
                                                       "Diduzudovo",
                                                       "lblCommentsNotPrinted",
                                                       "Synolo",
                                                       "Infinite",
                                                       "ByWeek",
                                                       "msgCannotEditSpotsNeedFile",
                                                       "SelectPriority",
                                                       "msgProgrammingFound",
                                                       "AdLoseData",
                                                       "msgCannotTurnToNormalBasis",
                                                       "Times",
                                                       "Program",
                                                       "msgNoColumnSelected",
                                                       "msgGivePresetName",
                                                       "cmdChoosePriority",
                                                       "msgClearPlaylist",
                                                       "capExactPlayTime",
                                                       "chkStartImmediately",
                                                       "Duration",
                                                       "lblCommercialsDuration"};
};

}  // namespace brivon::test
