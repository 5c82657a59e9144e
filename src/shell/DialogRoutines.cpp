#include "shell/DialogRoutines.h"

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_SelectDate.h"
#include "shell/frmGen_SelectTime.h"

namespace brivon {

namespace {

bool cancelled(const QWidget* window) {
    const auto n = vb::textToNumber(window->property("Tag").toString());
    return n && *n == 2;
}

QString hoursAndMinutes(OleDate moment) {
    return DateFormat::format(moment, QStringLiteral("hh:nn"));
}

// Shows the input window with a prompt and a default; answers the typed text, or nullopt when
// cancelled. The box is emptied and unmasked again afterwards: it also takes passwords.
std::optional<QString> runInput(const QString& prompt, const QString& defaultText,
                                const QString& passwordChar) {
    frmGen_InputSmall* w = frmGen_InputSmall::instance();
    w->setProperty("Tag", QString());
    w->lblInputText->setText(prompt);
    w->txtInput->setEchoMode(passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    w->txtInput->setText(defaultText);
    w->txtInput->selectAll();
    w->exec();
    const bool wasCancelled = cancelled(w);
    const QString text = w->txtInput->text();
    w->txtInput->clear();
    w->txtInput->setEchoMode(QLineEdit::Normal);
    if (wasCancelled) return std::nullopt;
    return text;
}

}  // namespace

QString AskInput(const QVariant& prompt, const QVariant& defaultText, const QString& passwordChar) {
    return runStepOr(
        u"AskInput ", QString(),
        [&] {
            return runInput(vb::toText(prompt).value_or(QString()),
                            vb::toText(defaultText).value_or(QString()), passwordChar)
                .value_or(QString());
        },
        detail::noteSkipped);
}

qint16 AskInputWithCancel(const QString& defaultText, const QString& prompt, QString& answer) {
    return runStepOr(
        u"AskInputWithCancel ", qint16(0),
        [&]() -> qint16 {
            const auto text = runInput(prompt, defaultText, QString());
            if (!text) return 2;
            answer = *text;
            return 0;
        },
        detail::noteSkipped);
}

OleDate PickDate(OleDate initial, qint32 mode, bool withTime, OleDate earliest,
                 const QString& title) {
    frmGen_SelectDate* w = frmGen_SelectDate::instance();
    const OleDate least(earliest.datePart());
    switch (mode) {
        case 0:
            w->cmdToday->setEnabled(true);
            w->cmdInOneMonth->setEnabled(false);
            w->cmdNever->setEnabled(false);
            w->PutEndHour = false;
            break;
        case 1:
            w->cmdToday->setEnabled(true);
            w->cmdInOneMonth->setEnabled(true);
            w->cmdNever->setEnabled(false);
            w->PutEndHour = true;
            break;
        case 2:
            w->cmdToday->setEnabled(true);
            w->cmdInOneMonth->setEnabled(true);
            w->cmdNever->setEnabled(true);
            w->PutEndHour = true;
            break;
        default:
            break;
    }
    w->mskTimeBox->setVisible(withTime);
    w->SelectedDate = initial;
    w->setCalendarDate(initial);
    w->mskTimeBox->setText(hoursAndMinutes(initial));
    w->LeastDate = least;
    w->cmdPLSelectDateTime->setText(
        title.isEmpty() ? LangText(QStringLiteral("cmdPLSelectDateTime")) : title);
    w->setProperty("Tag", QString());
    w->exec();
    if (cancelled(w)) return OleDate();
    const double day = w->SelectedDate.datePart();
    if (withTime) {
        int h = 0, n = 0;
        timeBoxValid(w->mskTimeBox, &h, &n);
        return OleDate(day + (h * 60 + n) / 1440.0);
    }
    if (mode == 1) return OleDate(day + (23 * 60 + 59) / 1440.0);
    return OleDate(day);
}

QVariant PickDay(OleDate initial, OleDate earliest, bool withTime) {
    frmGen_SelectDate* w = frmGen_SelectDate::instance();
    w->SelectedDate = OleDate(initial.datePart());
    w->setCalendarDate(initial);
    w->LeastDate = OleDate(earliest.datePart());
    w->mskTimeBox->setVisible(withTime);
    w->setProperty("Tag", QString());
    w->exec();
    if (cancelled(w)) return QVariant();
    return QVariant::fromValue(OleDate(w->SelectedDate.datePart()));
}

OleDate PickTime(OleDate initial) {
    return runStepOr(
        u"PickTime ", OleDate(),
        [&] {
            frmGen_SelectTime* w = frmGen_SelectTime::instance();
            w->mskTimeBox->setText(hoursAndMinutes(initial));
            w->setProperty("Tag", QString());
            w->exec();
            if (cancelled(w)) return OleDate();
            int h = 0, n = 0;
            if (!timeBoxValid(w->mskTimeBox, &h, &n)) return OleDate();
            return OleDate((h * 60 + n) / 1440.0);
        },
        detail::noteSkipped);
}

}  // namespace brivon
