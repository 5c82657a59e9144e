/*
 * Warns, in a frameless modal dialog, that the system's date and time formats cannot be used, and
 * ends the program when OK is pressed. showWarning passes the reported date picture and time
 * separator to the constructor, which hands them to commentsText for the explanation and does not
 * keep them. The window is a local object of showWarning, not a shared instance.
 */
#include "core/frmGen_DateTimeFormatWarning.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "core/ErrorReporter.h"
#include "core/ProgramEnd.h"
#include "core/WindowGeometry.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"

namespace brivon {

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"Shape1", {90, 90, 8100, 3600}},
    {"Image1", {270, 240, 720, 720}},
    {"lblTitle", {1170, 240, 6900, 480}},
    {"lblTimeComments", {1170, 780, 6900, 2340}},
    {"cmdOK", {6780, 3180, 1260, 390}},
};

}  // namespace

frmGen_DateTimeFormatWarning::frmGen_DateTimeFormatWarning(const QString& shortDatePicture,
                                                           const QString& timeSeparator)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    static constexpr char kHere[] = "in frmGen_DateTimeFormatWarning.frmGen_DateTimeFormatWarning ";
    setObjectName(QStringLiteral("frmGen_DateTimeFormatWarning"));
    setModal(true);
    // 8280 x 3780 twips.
    setFixedSize(552, 252);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    lblTitle =
        new QLabel(QStringLiteral("Your system has non acceptable date & time formats"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    lblTitle->setFont(tf);
    lblTimeComments = new QLabel(QStringLiteral("Comments..."), this);
    lblTimeComments->setObjectName(QStringLiteral("lblTimeComments"));
    lblTimeComments->setWordWrap(true);
    lblTimeComments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont cf = lblTimeComments->font();
    // Two points smaller than the default font but never below 7: a size of 10 becomes 8, while 8
    // stays at 7 instead of 6.
    cf.setPointSize(qMax(7, cf.pointSize() - 2));
    lblTimeComments->setFont(cf);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Runs after the controls have their object names, which are the names used in kPlaces.
    placeControls(this, kPlaces);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        accept();
        EndProgramNow();
    });

    // The text is built with the very formats that are in doubt. Should that fail, the window
    // still opens, with its title, its button and the initial label text.
    skipOnError(kHere, [&] {
        lblTimeComments->setText(commentsText(shortDatePicture, timeSeparator));
    });
    // Centres the window on the area left free by the taskbar; without a screen it stays where it
    // is. With 1920 x 1040 free, the centre (959, 519) less the window's own (275, 125) gives
    // (684, 394). The fixed size must be set before this.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString frmGen_DateTimeFormatWarning::commentsText(const QString& shortDatePicture,
                                                   const QString& timeSeparator) {
    // Read once, so that the accepted examples and the system's own form quote the same moment.
    const OleDate now = Clock::nowOle();
    // The separator is put between hours and minutes exactly as reported: at seven past nine, "."
    // gives "09.07". Minutes are "nn" because "mm" stands for the month.
    const QString shortTime = DateFormat::format(now, QStringLiteral("hh")) + timeSeparator +
                              DateFormat::format(now, QStringLiteral("nn"));
    const QStringList lines = {
        QStringLiteral(" All basic operations of Brivon are based on dates and times."),
        QStringLiteral("Your system though reports back dates and/or times that Brivon cannot "
                       "process."),
        QStringLiteral("Acceptable formats are ") +
            DateFormat::format(now, QStringLiteral("dd/mm/yyyy hh:nn")) + QStringLiteral(" or ") +
            DateFormat::format(now, QStringLiteral("mm/dd/yyyy hh:nn")),
        QStringLiteral(">>> But your system returns ") + DateFormat::format(now, shortDatePicture) +
            ' ' + shortTime + QStringLiteral(" <<<"),
        QStringLiteral("If you want Brivon to run, please go to the Windows Control Panel > "
                       "Regional & Language Options, click Customize on the Regional Options tab "
                       "and set the date seperator to '/' and the time seperator to ':'"),
        QStringLiteral("Acceptable date formats are dd/mm/yy or mm/dd/yy and time formats are "
                       "hh:mm:ss tt"),
        QStringLiteral("We are sorry for the inconvenience")};
    return lines.join(QStringLiteral("\r\n"));
}

void frmGen_DateTimeFormatWarning::showWarning(const QString& shortDatePicture,
                                               const QString& timeSeparator) {
    // The window lives on the stack, so it must not be passed to UnloadWindow, whose deferred
    // destruction would come after this function has already destroyed it.
    frmGen_DateTimeFormatWarning window(shortDatePicture, timeSeparator);
    window.exec();
}

}  // namespace brivon
