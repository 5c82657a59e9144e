#include "network/frmRebroadcast_Analysis.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "network/RebroadcastWeek.h"
#include "platform/VbRuntime.h"
#include "network/frmRebroadcast_Scheduler.h"
#include "platform/DateFormat.h"
#include "platform/ui/CommonControls.h"

namespace brivon {

namespace {

QPointer<frmRebroadcast_Analysis> g_instance;

constexpr const char* kSkip = "frmRebroadcast_Analysis ";

constexpr const char* kPresetCaptions[] = {"1'", "2'", "5'", "10'", "30'", "1h",
                                           "2h", "3h", "4h", "6h",  "12h"};

constexpr ControlPlace kPlaces[] = {
    {"lblRebroadcastScheduler", {120, 120, 7200, 420}},
    {"lblDay", {120, 720, 1800, 285}},
    {"cboDays", {2040, 690, 2400, 315}},
    {"lblStartTime", {120, 1140, 1800, 285}},
    {"meditStart", {2040, 1110, 1200, 315}},
    {"lblDurSec", {120, 1560, 1800, 285}},
    {"meditDuration", {2040, 1530, 1200, 315}},
    {"lblPresets", {120, 1980, 1800, 285}},
    {"lblDuration", {120, 2820, 1800, 285}},
    {"lblDurationDisplay", {2040, 2820, 1500, 285}},
    {"lblEndTime", {120, 3180, 1800, 285}},
    {"lblEndTimeDisplay", {2040, 3180, 1500, 285}},
    {"lblPleaseSelRebSource", {120, 3600, 7200, 285}},
    {"cboRebSources", {120, 3900, 7200, 315}},
    {"chkAllowSpotsToInterrupt", {120, 4320, 7200, 300}},
    {"cmdOK", {4800, 4800, 1200, 420}},
    {"cmdCancel", {6120, 4800, 1200, 420}},
};

// The presets in two rows of six and five under their label.
constexpr TwipsRect presetPlace(int i) {
    return {2040 + (i % 6) * 870, 1950 + (i / 6) * 390, 810, 360};
}

QString langOr(const char* key, const char* english) {
    const QString t = LangText(QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String(key) ? QString::fromUtf8(english) : t;
}

template <class T>
T* make(QWidget* parent, const QString& name, const char* text = nullptr) {
    auto* w = new T(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        if (text) w->setText(QString::fromUtf8(text));
    return w;
}

void paint(QLabel* label, const QString& text, bool bad) {
    label->setText(text);
    label->setProperty("invalid", bad);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, bad ? QColor(Qt::red) : QColor(Qt::black));
    label->setPalette(p);
}

}  // namespace

frmRebroadcast_Analysis::frmRebroadcast_Analysis() {
    setObjectName(QStringLiteral("frmRebroadcast_Analysis"));
    setWindowTitle(QStringLiteral("Brivon Rebroadcast Analysis"));
    lblRebroadcastScheduler =
        make<QLabel>(this, QStringLiteral("lblRebroadcastScheduler"), "Rebroadcast Analysis");
    QFont bold = lblRebroadcastScheduler->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblRebroadcastScheduler->setFont(bold);
    lblDay = make<QLabel>(this, QStringLiteral("lblDay"), "Day");
    cboDays = make<QComboBox>(this, QStringLiteral("cboDays"));
    lblStartTime = make<QLabel>(this, QStringLiteral("lblStartTime"), "Start Time");
    meditStart = make<QLineEdit>(this, QStringLiteral("meditStart"));
    meditStart->setInputMask(ui::lineEditMask(QStringLiteral("##:##:##")));
    lblDurSec = make<QLabel>(this, QStringLiteral("lblDurSec"), "Duration");
    meditDuration = make<QLineEdit>(this, QStringLiteral("meditDuration"));
    lblPresets = make<QLabel>(this, QStringLiteral("lblPresets"), "Preset");
    for (int i = 0; i < 11; ++i) {
        cmdPresetDuration[std::size_t(i)] = make<QPushButton>(
            this, QStringLiteral("cmdPresetDuration%1").arg(i + 1), kPresetCaptions[i]);
        cmdPresetDuration[std::size_t(i)]->setGeometry(twipsRectToPixels(presetPlace(i)));
        connect(cmdPresetDuration[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdPresetDuration_Click(i); });
    }
    lblDuration = make<QLabel>(this, QStringLiteral("lblDuration"), "Duration");
    lblDurationDisplay = make<QLabel>(this, QStringLiteral("lblDurationDisplay"), "00:00:00");
    lblEndTime = make<QLabel>(this, QStringLiteral("lblEndTime"), "End Time");
    lblEndTimeDisplay = make<QLabel>(this, QStringLiteral("lblEndTimeDisplay"), "00:00:00");
    lblPleaseSelRebSource = make<QLabel>(this, QStringLiteral("lblPleaseSelRebSource"),
                                         "Please select the rebroadcast source");
    cboRebSources = make<QComboBox>(this, QStringLiteral("cboRebSources"));
    chkAllowSpotsToInterrupt = make<QCheckBox>(this, QStringLiteral("chkAllowSpotsToInterrupt"),
                                               "Allow spots to interrupt rebroadcast");
    cmdOK = make<QPushButton>(this, QStringLiteral("cmdOK"), "OK");
    cmdCancel = make<QPushButton>(this, QStringLiteral("cmdCancel"), "Cancel");

    const std::pair<QPushButton*, void (frmRebroadcast_Analysis::*)()> buttons[] = {
        {cmdOK, &frmRebroadcast_Analysis::cmdOK_Click},
        {cmdCancel, &frmRebroadcast_Analysis::cmdCancel_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    // Only a change of the length refreshes the displays, as the editor always did.
    connect(meditDuration, &QLineEdit::textChanged, this, [this] { refreshDisplays(); });

    resizeToTwips(this, 7440, 5400);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    FillCombos();
}

frmRebroadcast_Analysis* frmRebroadcast_Analysis::instance() { return windowInstance(g_instance); }

bool frmRebroadcast_Analysis::loaded() { return isLoaded(g_instance); }

void frmRebroadcast_Analysis::FillCombos() {
    skipOnError(kSkip, [&] {
        cboDays->clear();
        const QStringList days = rebroadcast::weekdayNames();
        for (int i = 0; i < days.size(); ++i) cboDays->addItem(days.at(i), i + 1);
        cboDays->setCurrentIndex(0);
    });
    skipOnError(kSkip, [&] {
        cboRebSources->clear();
        const struct {
            bool enabled;
            QString text;
        } sources[] = {
            {GenProperties.Card1Enabled == 1, QStringLiteral("(1) ") + GenProperties.Card1Title},
            {GenProperties.Card2Enabled == 1, QStringLiteral("(2) ") + GenProperties.Card2Title},
            {GenProperties.Card3Enabled == 1, QStringLiteral("(3) ") + GenProperties.Card3Title},
            {GenProperties.StreamEnabled == 1,
             QStringLiteral("(4) ") + GenProperties.StreamTitle + QStringLiteral(" (Stream)")},
        };
        for (int card = 0; card < 4; ++card)
            if (sources[card].enabled) cboRebSources->addItem(sources[card].text, card);
        if (cboRebSources->count() > 0) cboRebSources->setCurrentIndex(0);
    });
}

void frmRebroadcast_Analysis::GetAnalysis(qint64 key) {
    m_key = key;
    db::Query row(MainConnection());
    if (!guarded("in frmRebroadcast_Analysis.GetAnalysis ", [&] {
            rebroadcast::run(row, QStringLiteral("SELECT * FROM Rebroadcast_ScheduleV2 WHERE "
                                                 "AUID = :id"),
                             {{QStringLiteral(":id"), key}});
        }))
        return;
    if (!row.next()) return;
    // Each column on its own: an empty one (a new row) leaves its control as it was.
    const auto column = [&](const char* name) {
        const QVariant v = row.value(QString::fromLatin1(name));
        if (!v.isValid()) throw VbError(vb::kErrInvalidUseOfNull, QString::fromLatin1(kSkip),
                                        vb::errorDescription(vb::kErrInvalidUseOfNull));
        return v;
    };
    skipOnError(kSkip, [&] {
        const OleDate start(column("fldTimeDayStart").toDouble());
        cboDays->setCurrentIndex(start.weekday() - 1);
        SaveDEBUG(QStringLiteral("Loading rebroadcast time ") +
                  DateFormat::format(start, QStringLiteral("dddd hh:nn:ss")));
        meditStart->setText(DateFormat::format(start, QStringLiteral("hh:nn:ss")));
    });
    skipOnError(kSkip, [&] {
        meditDuration->setText(QString::number(std::llround(column("fldDuration").toDouble())));
    });
    skipOnError(kSkip, [&] {
        const int i = cboRebSources->findData(column("fldCardNo").toInt());
        if (i >= 0) cboRebSources->setCurrentIndex(i);
    });
    skipOnError(kSkip, [&] {
        chkAllowSpotsToInterrupt->setChecked(column("fldSpotsOn").toLongLong() != 0);
    });
    refreshDisplays();
}

bool frmRebroadcast_Analysis::SaveAnalysis() {
    const std::optional<QTime> start = rebroadcast::startTimeOf(meditStart->text());
    const std::optional<double> seconds = rebroadcast::durationOf(meditDuration->text());
    if (!start || !seconds) {
        ShowMessageBox(langOr("msgRebroadcastSlotInvalid",
                              "The start time must be a time of day (hh:mm:ss) and the duration "
                              "a whole number of seconds. Nothing was saved."),
                       App::title(), MsgIcon::Exclamation);
        return false;
    }
    return guarded("in frmRebroadcast_Analysis.SaveAnalysis ", [&] {
        const OleDate moment = rebroadcast::weekMoment(std::max(0, cboDays->currentIndex()), *start);
        SaveDEBUG(QStringLiteral("Saving rebroadcast date ") +
                  DateFormat::format(moment, QStringLiteral("dddd hh:nn:ss")));
        db::Fields fields = {
            {QStringLiteral("fldTimeDayStart"), moment},
            {QStringLiteral("fldDuration"), *seconds},
            {QStringLiteral("fldSpotsOn"), chkAllowSpotsToInterrupt->isChecked() ? 1 : 0},
            {QStringLiteral("fldRebroadcastText"), cboRebSources->currentText().mid(4)},
        };
        // No source offered: the row keeps the one it had.
        if (cboRebSources->currentIndex() >= 0)
            fields.append({QStringLiteral("fldCardNo"), cboRebSources->currentData().toInt()});
        QString error;
        const int changed =
            db::updateRows(MainConnection(), QStringLiteral("Rebroadcast_ScheduleV2"), fields,
                           QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), m_key}}, &error);
        if (changed < 0) throw VbError(3146, QStringLiteral("DAO.Database"), error);
        if (changed == 0)
            throw VbError(3021, QStringLiteral("DAO.Recordset"),
                          QStringLiteral("The rebroadcast row no longer exists."));
    });
}

void frmRebroadcast_Analysis::refreshDisplays() {
    const std::optional<QTime> start = rebroadcast::startTimeOf(meditStart->text());
    const std::optional<double> seconds = rebroadcast::durationOf(meditDuration->text());
    if (!start || !seconds) {
        paint(lblEndTimeDisplay, QStringLiteral("??:??:??"), true);
        paint(lblDurationDisplay, QStringLiteral("?"), true);
        return;
    }
    const OleDate end = OleDate::fromTime(*start).addSeconds(*seconds);
    paint(lblEndTimeDisplay, DateFormat::format(end, QStringLiteral("hh:nn:ss")), false);
    paint(lblDurationDisplay, StringManipulation::SecondsToText(*seconds), false);
}

void frmRebroadcast_Analysis::cmdPresetDuration_Click(int index) {
    meditDuration->setText(QString::number(kPresetSeconds.at(std::size_t(index))));
}

void frmRebroadcast_Analysis::backToList(bool refresh) {
    frmRebroadcast_Scheduler* list = frmRebroadcast_Scheduler::instance();
    list->show();
    list->raise();
    if (refresh) guarded("in frmRebroadcast_Analysis.cmdOK_Click ", [&] { list->RunSQL(m_key); });
    hide();
}

void frmRebroadcast_Analysis::cmdOK_Click() {
    if (!SaveAnalysis()) return;  // the editor stays, with what was typed
    NewRecord = false;
    backToList(true);
}

void frmRebroadcast_Analysis::cmdCancel_Click() {
    discardNewRow();
    backToList(false);
}

void frmRebroadcast_Analysis::discardNewRow() {
    if (NewRecord) {
        guarded("in frmRebroadcast_Analysis.cmdCancel_Click ", [&] {
            db::Query q(MainConnection());
            rebroadcast::run(q,
                             QStringLiteral("DELETE FROM Rebroadcast_ScheduleV2 WHERE AUID = :id"),
                             {{QStringLiteral(":id"), m_key}});
        });
        NewRecord = false;
    }
}

void frmRebroadcast_Analysis::closeEvent(QCloseEvent* event) {
    // The title bar's close is Cancel: the editor stays loaded, hidden, for the list window. A
    // hidden editor closed with the program just goes.
    if (!isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
