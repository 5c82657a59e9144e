#include "rds/frmRDS.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "onair/engine/OnAirServices.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "rds/RdsProgramFile.h"
#include "rds/frmRDS_Properties.h"

namespace brivon::rds {
namespace {

QPointer<frmRDS> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"frRDSMap", {120, 120, 6600, 5160}},          {"FXG", {90, 270, 6420, 4800}},
    {"frRDSTransitter", {6840, 120, 3840, 2220}},  {"cmdOffLine", {120, 300, 1740, 400}},
    {"cmdOnLine", {1980, 300, 1740, 400}},         {"lblRDSlabel", {120, 780, 3600, 420}},
    {"lblDelay", {120, 1320, 900, 300}},           {"Label1", {1080, 1320, 480, 300}},
    {"cmdUpRDS", {1680, 1260, 960, 360}},          {"cmdDownRDS", {2760, 1260, 960, 360}},
    {"cmdUpdateRDS", {120, 1740, 3600, 360}},      {"RDSAdjustment", {6840, 2460, 3840, 420}},
    {"RDSSection", {6840, 3000, 3840, 300}},       {"lbRDShelp", {6840, 3300, 3840, 900}},
    {"txtRDSInput", {6840, 4260, 1800, 360}},      {"cmdEnter", {8760, 4260, 1920, 360}},
    {"frEnterMode", {6840, 4740, 3840, 660}},      {"optAdd", {120, 270, 1560, 300}},
    {"optInsert", {1800, 270, 1560, 300}},         {"lblDaysTimes", {120, 5400, 2760, 300}},
    {"lstDays", {120, 5700, 1800, 1980}},          {"lstHours", {1980, 5700, 900, 1980}},
    {"lblBroadcastText", {3000, 5400, 1800, 300}}, {"lstRDSText", {3000, 5700, 1800, 1980}},
    {"cmdDelete", {4920, 5700, 1800, 360}},        {"cmdDeleteHour", {4920, 6120, 1800, 360}},
    {"cmdDeleteAll", {4920, 6540, 1800, 360}},     {"cmdCopyHour", {6840, 5700, 1800, 360}},
    {"cmdPasteHour", {8760, 5700, 1920, 360}},     {"cmdOK1", {8760, 7260, 1920, 420}},
};

const QColor kFilledCell(255, 200, 200);

QString dayName(int day) {  // 0 Sunday
    return QLocale::system().dayName(day == 0 ? 7 : day, QLocale::LongFormat);
}

QString hourText(int hour) { return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')); }

}  // namespace

frmRDS::frmRDS(RdsEngine& engine, QWidget* parent) : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("frmRDS"));
    setWindowTitle(QStringLiteral("RDS"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto group = [&](QGroupBox*& g, const char* name, const QString& caption, QWidget* parent) {
        g = new QGroupBox(caption, parent);
        g->setObjectName(QLatin1String(name));
    };
    group(frRDSMap, "frRDSMap", QStringLiteral("RDS Schedule Map"), this);
    group(frRDSTransitter, "frRDSTransitter", QStringLiteral("RDS Transitter Status"), this);
    group(frEnterMode, "frEnterMode", QStringLiteral("Enter Mode"), this);
    auto label = [&](QLabel*& l, const char* name, const QString& caption, QWidget* parent) {
        l = new QLabel(caption, parent);
        l->setObjectName(QLatin1String(name));
    };
    label(lblRDSlabel, "lblRDSlabel", QStringLiteral("00000000"), frRDSTransitter);
    lblRDSlabel->setFont(fixed);
    label(lblDelay, "lblDelay", QStringLiteral("Delay"), frRDSTransitter);
    label(Label1, "Label1", QString(), frRDSTransitter);
    label(lblDaysTimes, "lblDaysTimes", QStringLiteral("Days & Times"), this);
    label(lblBroadcastText, "lblBroadcastText", QStringLiteral("Broadcast Text"), this);
    label(RDSSection, "RDSSection", QStringLiteral("RDS Section"), this);
    label(lbRDShelp, "lbRDShelp",
          QStringLiteral(
              "Type here the word you want to add to the RDS broadcast list and press enter"),
          this);
    lbRDShelp->setWordWrap(true);

    // The buttons and what each does, in one table.
    struct Button {
        QPushButton** slot;
        const char* name;
        const char* caption;
        QWidget* parent;
        void (frmRDS::*handler)();
    };
    const Button buttons[] = {
        {&cmdOffLine, "cmdOffLine", "Connect", frRDSTransitter, nullptr},
        {&cmdOnLine, "cmdOnLine", "Disconnect", frRDSTransitter, nullptr},
        {&cmdUpRDS, "cmdUpRDS", "Up", frRDSTransitter, &frmRDS::cmdUpRDS_Click},
        {&cmdDownRDS, "cmdDownRDS", "Down", frRDSTransitter, &frmRDS::cmdDownRDS_Click},
        {&cmdUpdateRDS, "cmdUpdateRDS", "Update  With New Changes", frRDSTransitter,
         &frmRDS::cmdUpdateRDS_Click},
        {&RDSAdjustment, "RDSAdjustment", "RDS Properties", this, &frmRDS::RDSAdjustment_Click},
        {&cmdEnter, "cmdEnter", "Enter", this, &frmRDS::AddInsert},
        {&cmdDelete, "cmdDelete", "Delete", this, &frmRDS::cmdDelete_Click},
        {&cmdDeleteHour, "cmdDeleteHour", "Delete Hour", this, &frmRDS::cmdDeleteHour_Click},
        {&cmdDeleteAll, "cmdDeleteAll", "Delete ALL", this, &frmRDS::cmdDeleteAll_Click},
        {&cmdCopyHour, "cmdCopyHour", "Copy Hour", this, &frmRDS::cmdCopyHour_Click},
        {&cmdPasteHour, "cmdPasteHour", "Paste Hour", this, &frmRDS::cmdPasteHour_Click},
        {&cmdOK1, "cmdOK1", "OK", this, &frmRDS::cmdOK1_Click},
    };
    for (const Button& b : buttons) {
        *b.slot = new QPushButton(QString::fromUtf8(b.caption), b.parent);
        (*b.slot)->setObjectName(QLatin1String(b.name));
        (*b.slot)->setAutoDefault(false);
        if (b.handler)
            connect(*b.slot, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    }
    connect(cmdOffLine, &QPushButton::clicked, this, [this] { m_engine.cmdOffLine_Click(); });
    connect(cmdOnLine, &QPushButton::clicked, this, [this] { m_engine.cmdOnLine_Click(); });

    auto list = [&](QListWidget*& l, const char* name) {
        l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
    };
    list(lstDays, "lstDays");
    list(lstHours, "lstHours");
    list(lstRDSText, "lstRDSText");
    lstRDSText->setFont(fixed);
    connect(lstDays, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling) lstDays_Click();
    });
    connect(lstHours, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling) lstHours_Click();
    });
    connect(lstRDSText, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling) m_engine.SelectedText = row;
    });

    txtRDSInput = new QLineEdit(this);
    txtRDSInput->setObjectName(QStringLiteral("txtRDSInput"));
    txtRDSInput->setMaxLength(kPsLength);
    txtRDSInput->setFont(fixed);
    txtRDSInput->installEventFilter(this);
    optAdd = new QRadioButton(QStringLiteral("Add"), frEnterMode);
    optAdd->setObjectName(QStringLiteral("optAdd"));
    optInsert = new QRadioButton(QStringLiteral("Insert"), frEnterMode);
    optInsert->setObjectName(QStringLiteral("optInsert"));
    optAdd->setChecked(true);

    FXG = new QTableWidget(25, 8, frRDSMap);
    FXG->setObjectName(QStringLiteral("FXG"));
    FXG->horizontalHeader()->hide();
    FXG->verticalHeader()->hide();
    FXG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FXG->setFont(fixed);
    connect(FXG, &QTableWidget::cellClicked, this, [this](int r, int c) { FXG_Click(r, c); });

    resizeToTwips(this, 10800, 7800);
    placeControls(this, kPlaces);
    cmdPasteHour->setEnabled(false);

    guarded("in Brivon01_Studio.frmRDS.Form_Load ", [&] {
        ShowLocal(this);
        SetColors(this, true);
        FillDateTimes();
        m_engine.SpecialIndex = 0;
        m_engine.TextSource = kSourceRds;
        showDelay();
        showLink();
    });
    m_engine.linkChanged = [this] { showLink(); };
    showStudio = [] {
        if (onair::frmStudio::loaded()) onair::frmStudio::instance()->show();
    };
    g_instance = this;
}

frmRDS::~frmRDS() { m_engine.linkChanged = {}; }

frmRDS* frmRDS::instance() {
    if (!g_instance) new frmRDS(rdsEngine());
    return g_instance;
}

bool frmRDS::loaded() { return !g_instance.isNull(); }

void frmRDS::showLink() {
    const bool on = m_engine.online();
    cmdOffLine->setVisible(!on);
    cmdOffLine->setEnabled(!on);
    cmdOnLine->setVisible(on);
    cmdOnLine->setEnabled(on);
    lblRDSlabel->setText(m_engine.lblRDSlabel);
}

void frmRDS::showDelay() {
    Label1->setText(QStringLiteral("%1").arg(int(GenProperties.RDSDelay), 2, 10, QLatin1Char('0')));
}

void frmRDS::FillDateTimes() {
    guarded("in Brivon01_Studio.frmRDS.FillDateTimes ", [&] {
        m_filling = true;
        lstDays->clear();
        lstHours->clear();
        for (int d = 0; d < 7; ++d) lstDays->addItem(dayName(d));
        lstDays->addItem(LangText(QStringLiteral("Alternative")));
        for (int h = 0; h < kHours; ++h) lstHours->addItem(hourText(h));
        m_filling = false;
        const QDateTime now = Clock::now();
        selectDay(now.date().dayOfWeek() % 7);
        selectHour(now.time().hour());
    });
}

void frmRDS::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Activate();
}

void frmRDS::Form_Activate() {
    guarded("in Brivon01_Studio.frmRDS.Form_Activate ", [&] {
        const QDateTime now = Clock::now();
        m_filling = true;
        lstDays->setCurrentRow(now.date().dayOfWeek() % 7);
        lstHours->setCurrentRow(now.time().hour());
        m_filling = false;
        lstDays_Click();
        RefreshRDSMap();
        showLink();
        showDelay();
    });
}

void frmRDS::RefreshRDSMap() {
    guarded("in frmRDS.RefreshRDSMap ", [&] {
        FXG->clearContents();
        auto cell = [&](int r, int c, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            FXG->setItem(r, c, item);
            return item;
        };
        const QBrush fixedBrush = FXG->palette().button();
        cell(0, 0, QString())->setBackground(fixedBrush);
        for (int d = 0; d < 7; ++d) cell(0, d + 1, dayName(d))->setBackground(fixedBrush);
        for (int h = 0; h < kHours; ++h) cell(h + 1, 0, hourText(h))->setBackground(fixedBrush);
        const RdsProgramFile file(m_engine.programFilePath(), RdsEngine::rdsCodePage());
        for (int d = 0; d < 7; ++d) {
            for (int h = 0; h < kHours; ++h) {
                const QString text = file.readSlots(d, h, 4).trimmed();
                if (text.isEmpty()) continue;
                cell(h + 1, d + 1, text)->setBackground(kFilledCell);
            }
        }
        FXG->setVisible(true);
    });
}

void frmRDS::FXG_Click(int row, int column) {
    guarded("in Brivon01_Studio.frmRDS.FXG_Click ", [&] {
        if (row < 1 || column < 1 || row > kHours || column > 7) return;
        m_filling = true;
        lstDays->setCurrentRow(column - 1);
        lstHours->setCurrentRow(row - 1);
        m_filling = false;
        lstDays_Click();
    });
}

void frmRDS::selectDay(int day) { lstDays->setCurrentRow(day); }
void frmRDS::selectHour(int hour) { lstHours->setCurrentRow(hour); }

void frmRDS::lstDays_Click() {
    guarded("in Brivon01_Studio.frmRDS.List1_Click ", [&] {
        if (lstDays->currentRow() < 0 || lstHours->currentRow() < 0) return;
        if (lstDays->currentRow() == kAlternativeDay) {
            lstHours->setEnabled(false);
            m_filling = true;
            lstHours->setCurrentRow(0);
            m_filling = false;
        } else {
            lstHours->setEnabled(true);
        }
        m_engine.SelectedDay = lstDays->currentRow();
        m_engine.SelectedHour = lstHours->currentRow();
        m_engine.UpdateList();
        showHourList();
    });
}

void frmRDS::lstHours_Click() {
    guarded("in Brivon01_Studio.frmRDS.List2_Click ", [&] {
        if (lstDays->currentRow() < 0 || lstHours->currentRow() < 0) return;
        m_engine.SelectedDay = lstDays->currentRow();
        m_engine.SelectedHour = lstHours->currentRow();
        m_engine.UpdateList();
        showHourList();
    });
}

void frmRDS::showHourList() {
    m_filling = true;
    lstRDSText->clear();
    lstRDSText->addItems(m_engine.HourList);
    lstRDSText->setCurrentRow(m_engine.SelectedText);
    m_filling = false;
}

void frmRDS::saveOrCopy() {
    if (m_engine.TextSource == kSourceList)
        m_engine.FindProperHour();
    else
        m_engine.SaveThisList();
}

bool frmRDS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtRDSInput && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AddInsert();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmRDS::AddInsert() {
    guarded("in Brivon01_Studio.frmRDS.AddInsert ", [&] {
        QStringList& list = m_engine.HourList;
        if (list.size() >= kSlots) {
            ShowMessageBox(LangText(QStringLiteral("NoMoreBoxes")), App::title(),
                           MsgIcon::Critical);
            return;
        }
        const QString typed = txtRDSInput->text().left(kPsLength);
        if (typed.trimmed().isEmpty()) return;
        const bool insert = optInsert->isChecked();
        const int selected = m_engine.SelectedText;
        if (insert) {
            if (selected < 0 || selected >= list.size()) return;
            list.insert(selected, typed);
        } else {
            list.append(typed);
        }
        txtRDSInput->clear();
        m_engine.SaveThisList();
        if (insert) m_engine.SelectedText = selected + 1;
        m_engine.UpdateList();
        if (insert)
            m_engine.SelectedText = selected + 1;
        else
            m_engine.SelectedText = int(list.size()) - 1;
        showHourList();
    });
}

void frmRDS::cmdDelete_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdDelete_Click ", [&] {
        const int at = m_engine.SelectedText;
        if (m_engine.HourList.isEmpty() || at < 0 || at >= m_engine.HourList.size()) return;
        m_engine.HourList.removeAt(at);
        saveOrCopy();
        m_engine.SelectedText = at < m_engine.HourList.size() ? at : -1;
        showHourList();
    });
}

void frmRDS::cmdDeleteHour_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdDeleteHour_Click ", [&] {
        if (ShowMessageBox(LangText(QStringLiteral("ReallyDelete?")), App::title(),
                           MsgIcon::Question, MsgButtons::YesNo) != kMsgYes)
            return;
        m_engine.HourList.clear();
        m_engine.SelectedText = -1;
        saveOrCopy();
        showHourList();
    });
}

void frmRDS::cmdDeleteAll_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdDeleteAll_Click ", [&] {
        if (ShowMessageBox(LangText(QStringLiteral("DeleteRDSProg?")), App::title(),
                           MsgIcon::Question, MsgButtons::YesNo) != kMsgYes)
            return;
        hide();
        m_engine.ClearFile();
        show();
    });
}

void frmRDS::cmdCopyHour_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdCopyHour_Click ", [&] {
        if (m_engine.HourList.isEmpty()) return;
        cmdPasteHour->setEnabled(true);
        // The empty entry marks the end for the paste.
        HourClipboard = m_engine.HourList;
        HourClipboard.append(QString());
    });
}

void frmRDS::cmdPasteHour_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdPasteHour_Click ", [&] {
        if (HourClipboard.isEmpty()) return;  // nothing copied: the hour stays as it is
        lstRDSText->hide();
        m_engine.HourList.clear();
        for (int i = 0; i < kSlots && i < HourClipboard.size(); ++i) {
            if (HourClipboard.at(i).isEmpty()) break;
            m_engine.HourList.append(HourClipboard.at(i));
        }
        saveOrCopy();
        showHourList();
        lstRDSText->show();
    });
}

void frmRDS::cmdUpdateRDS_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdUpdateRDS_Click ", [&] {
        m_engine.FindProperHour();
        m_engine.ProgramIndex = 0;
        m_engine.SpecialIndex = 0;
        m_engine.SongTextIndex = 0;
        RefreshRDSMap();
    });
}

void frmRDS::RDSAdjustment_Click() {
    guarded("in Brivon01_Studio.frmRDS.RDSAdjustment_Click ", [&] {
        frmRDS_Properties::instance()->show();
        hide();
    });
}

void frmRDS::cmdUpRDS_Click() {
    guarded("in frmRDS.cmdUp_Click ", [&] {
        if (GenProperties.RDSDelay >= 50) {
            GenProperties.RDSDelay = 50;
            return;
        }
        ++GenProperties.RDSDelay;
        showDelay();
        m_engine.setWordInterval(GenProperties.RDSDelay);
    });
}

void frmRDS::cmdDownRDS_Click() {
    guarded("in frmRDS.cmdDown_Click ", [&] {
        if (GenProperties.RDSDelay <= 5) {
            GenProperties.RDSDelay = 5;
            return;
        }
        --GenProperties.RDSDelay;
        showDelay();
        m_engine.setWordInterval(GenProperties.RDSDelay);
    });
}

void frmRDS::EnableManualBroadcast(const QString& text) {
    guarded("in frmRDS.EnableManualBroadcast ", [&] { m_engine.EnableManualBroadcast(text); });
}

void frmRDS::DisengageManualText() { m_engine.DisengageManualText(); }

void frmRDS::closeWindow() {
    saveOrCopy();
    SaveProperties();
    if (showStudio) showStudio();
    QCoreApplication::processEvents();
    hide();
}

void frmRDS::cmdOK1_Click() {
    skipOnError("frmRDS.cmdOK1_Click ", [&] { closeWindow(); });
}

void frmRDS::closeEvent(QCloseEvent* event) {
    event->ignore();
    guarded("in frmRDS.Form_QueryUnload ", [&] { closeWindow(); });
}

}  // namespace brivon::rds
