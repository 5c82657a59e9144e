#include "core/frmGen_DateTimeFormatWarning.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "core/ProgramEnd.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"

namespace brivon {

frmGen_DateTimeFormatWarning::frmGen_DateTimeFormatWarning(const QString& shortDatePicture,
                                                           const QString& timeSeparator)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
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
    Shape1->setGeometry(6, 6, 540, 240);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image1->setGeometry(18, 16, 48, 48);
    lblTitle =
        new QLabel(QStringLiteral("Your system has non acceptable date & time formats"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    lblTitle->setFont(tf);
    lblTitle->setGeometry(78, 16, 460, 32);
    lblTimeComments = new QLabel(QStringLiteral("Comments..."), this);
    lblTimeComments->setObjectName(QStringLiteral("lblTimeComments"));
    lblTimeComments->setWordWrap(true);
    lblTimeComments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTimeComments->setGeometry(78, 52, 460, 156);
    QFont cf = lblTimeComments->font();
    cf.setPointSize(qMax(7, cf.pointSize() - 2));
    lblTimeComments->setFont(cf);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(452, 212, 84, 26);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        accept();
        EndProgramNow();
    });

    try {
        lblTimeComments->setText(commentsText(shortDatePicture, timeSeparator));
    } catch (...) {
    }
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString frmGen_DateTimeFormatWarning::commentsText(const QString& shortDatePicture,
                                                   const QString& timeSeparator) {
    const OleDate now = Clock::nowOle();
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
    frmGen_DateTimeFormatWarning window(shortDatePicture, timeSeparator);
    window.exec();
}

}  // namespace brivon
