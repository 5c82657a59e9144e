/*
 * Collects the texts of reported errors in one window that stays beside the rest of the program.
 * AddError is the way in: it appends a row, selects it and brings the window forward, and the
 * selection signal copies the row's text into the read-only box below. Ignore hides the window, so
 * the rows are still there when the next error shows it again, while End Program calls
 * EndProgramNow. SupportAddress supplies the address in the apology text while the window is
 * built.
 */
#include "shell/frmError.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QStyle>

#include "core/CRegistry.h"
#include "core/ProgramEnd.h"
#include "core/Windows.h"

namespace brivon {

namespace {
// QPointer turns null by itself when the window is deleted, so no stale address stays behind.
QPointer<frmError> g_instance;
constexpr const char* kDefaultSupportAddress = "support@brivon-tessaron.example";
}  // namespace

// Runs while the error window is being built, so a failing settings read must not raise a further
// error: an exception ends in the built-in address, which is also the default handed to GetValue.
QString SupportAddress() {
    try {
        return SettingsRegistry()
            .GetValue(RegistryRootKey(), QStringLiteral("Support Address"),
                      QString::fromLatin1(kDefaultSupportAddress))
            .toString();
    } catch (...) {
        return QString::fromLatin1(kDefaultSupportAddress);
    }
}

frmError::frmError() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmError"));
    // The list is kept for the whole run, through station connections.
    setProperty("Tag", QStringLiteral("DNU"));
    setWindowTitle(QStringLiteral("Brivon"));
    resize(560, 470);

    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
    lblBrivonError = new QLabel(QStringLiteral("Brivon Internal Error"), this);
    lblBrivonError->setObjectName(QStringLiteral("lblBrivonError"));
    QFont big = lblBrivonError->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 5);
    lblBrivonError->setFont(big);
    QPalette red = lblBrivonError->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    lblBrivonError->setPalette(red);
    lblSeeError = new QLabel(this);
    lblSeeError->setObjectName(QStringLiteral("lblSeeError"));
    lblSeeError->setWordWrap(true);
    lblSeeError->setText(
        QStringLiteral(
            "We are sorry: Brivon met internal errors. It will try to overcome them, but "
            "this cannot be guaranteed. The problem that was reported is shown below. If "
            "the problem persists, please write to %1.")
            .arg(SupportAddress()));
    lblErrorsList = new QLabel(
        QStringLiteral("Errors List:   (Click on an error to see detailed description below)"),
        this);
    lblErrorsList->setObjectName(QStringLiteral("lblErrorsList"));
    lstErrors = new QListWidget(this);
    lstErrors->setObjectName(QStringLiteral("lstErrors"));
    lblDescription = new QLabel(QStringLiteral("Description of the selected error:"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtError = new QTextEdit(this);
    txtError->setObjectName(QStringLiteral("txtError"));
    txtError->setReadOnly(true);
    lblNote = new QLabel(
        QStringLiteral(
            "Choosing Ignore may get you past the problem, but it may also cause a chain "
            "of further errors. Choose End Program when the program seems caught in a "
            "loop of errors."),
        this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("Ignore"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdDebug = new QPushButton(QStringLiteral("Debug"), this);
    cmdDebug->setObjectName(QStringLiteral("cmdDebug"));
    cmdEndProgram = new QPushButton(QStringLiteral("End Program"), this);
    cmdEndProgram->setObjectName(QStringLiteral("cmdEndProgram"));

    // The picture spans the first two rows of column 0, beside the heading and the apology; the
    // list, the description and the note take all four columns.
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblBrivonError, 0, 1, 1, 3);
    grid->addWidget(lblSeeError, 1, 1, 1, 3);
    grid->addWidget(lblErrorsList, 2, 0, 1, 4);
    grid->addWidget(lstErrors, 3, 0, 1, 4);
    grid->addWidget(lblDescription, 4, 0, 1, 4);
    grid->addWidget(txtError, 5, 0, 1, 4);
    grid->addWidget(lblNote, 6, 0, 1, 4);
    grid->addWidget(cmdDebug, 7, 1);
    grid->addWidget(cmdOK, 7, 2);
    grid->addWidget(cmdEndProgram, 7, 3);
    // Spare height is shared 2 to 1: of 90 extra pixels the list gets 60 and the text box 30.
    grid->setRowStretch(3, 2);
    grid->setRowStretch(5, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    // Each tick flips the heading, so a full blink takes one second. A child of a hidden window
    // reports itself as not visible, so while the window is hidden the ticks keep asking for the
    // heading to be shown.
    connect(Timer1, &QTimer::timeout, this,
            [this] { lblBrivonError->setVisible(!lblBrivonError->isVisible()); });
    Timer1->start();

    // The row is -1 when nothing is selected; item() then gives null and the last text stays.
    connect(lstErrors, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem* item = lstErrors->item(row)) txtError->setPlainText(item->text());
    });
    // Nobody waits for this window's answer, so Ignore leaves its "DNU" tag in place.
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::hide);
    connect(cmdEndProgram, &QPushButton::clicked, this, [] { EndProgramNow(1); });
    // Never offered.
    cmdDebug->hide();
}

// Equal texts are not merged: each call adds a row. With two rows present the new one has index 2,
// from a count of 3 minus 1.
void frmError::AddError(const QString& text) {
    lstErrors->addItem(text);
    lstErrors->setCurrentRow(lstErrors->count() - 1);
    txtError->setPlainText(text);
    show();
    raise();
    activateWindow();
}

frmError* frmError::instance() { return windowInstance(g_instance); }
bool frmError::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
