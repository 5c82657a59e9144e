#include "commercials/frmSpots_AdvertiserCard.h"

#include <QApplication>
#include <QPointer>

#include "commercials/CardNumberProtection.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

QPointer<frmSpots_AdCompanyCard> g_adCoCard;
QPointer<frmSpots_ClientCard> g_clientCard;

constexpr int kLabelWidth = 1900;

// One column of boxes, in the order of the table's columns on the card; tab order is
// alphabetical by column name, as the card was designed.
constexpr CardField kAdCoFields[] = {
    {"fldCompanyName", "lblCompanyName", 2100, 240, 4200, 330, false},
    {"fldAddress", "lblAddress", 2100, 630, 4200, 330, false},
    {"fldCity", "lblCity", 2100, 1020, 4200, 330, false},
    {"fldE-Mail", "lblEMail", 2100, 1410, 4200, 330, false},
    {"fldFax", "lblFax", 2100, 1800, 4200, 330, false},
    {"fldPayment", "lblTypeOfPayment", 2100, 2190, 4200, 330, false},
    {"fldPercentOfPayment", "lblPercentPayment", 2100, 2580, 4200, 330, false},
    {"fldPhone1", "lblPhone1", 2100, 2970, 4200, 330, false},
    {"fldPhone2", "lblPhone2", 2100, 3360, 4200, 330, false},
    {"fldRefName1", "lblRefName1", 2100, 3750, 4200, 330, false},
    {"fldRefName2", "lblRefName2", 2100, 4140, 4200, 330, false},
    {"fldTaxNo", "lblTaxNumber", 2100, 4530, 4200, 330, false},
    {"fldTaxOffice", "lblTaxOffice", 2100, 4920, 4200, 330, false},
    {"fldVatNo", "lblVatNumber", 2100, 5310, 4200, 330, false},
    {"fldWeb", "lblWebSite", 2100, 5700, 4200, 330, false},
    {"fldZipCode", "lblZipCode", 2100, 6090, 4200, 330, false},
};

// Two columns; the name, the web site and the comments span both.
constexpr CardField kClientFields[] = {
    {"fldClientCompanyName", "lblCompanyName", 2100, 240, 8100, 330, false},
    {"fldBusiness", "lblBusinessCategory", 2100, 630, 3000, 330, false},
    {"fldName", "lblReferenceName", 2100, 1020, 3000, 330, false},
    {"fldSurname", "lblSurname", 2100, 1410, 3000, 330, false},
    {"fldAddress", "lblAddress", 2100, 1800, 3000, 720, true},
    {"fldCity", "lblCity", 2100, 2580, 3000, 330, false},
    {"fldZipCode", "lblZipCode", 2100, 2970, 3000, 330, false},
    {"fldState", "lblState", 2100, 3360, 3000, 330, false},
    {"fldE-Mail", "lblEMail", 2100, 3750, 3000, 330, false},
    {"fldFax", "lblFax", 2100, 4140, 3000, 330, false},
    {"fldPhone1", "lblPhone1", 2100, 4530, 3000, 330, false},
    {"fldPhone2", "lblPhone2", 2100, 4920, 3000, 330, false},
    {"fldWebSite", "lblWebSite", 2100, 5310, 8100, 330, false},
    {"fldComments", "lblComments", 2100, 5700, 8100, 720, true},
    {"fldMoneyOwn", "lblPaymentName", 7200, 630, 3000, 330, false},
    {"fldPayment", "lblTypeOfPayment", 7200, 1020, 3000, 330, false},
    {"fldRefBank", "lblReferenceBank", 7200, 1410, 3000, 330, false},
    {"fldRefCode", "lblReferenceCode", 7200, 1800, 3000, 330, false},
    {"fldReferenceName", "lblReferenceName", 7200, 2190, 3000, 330, false},
    {"fldTaxNo", "lblTaxNumber", 7200, 2580, 3000, 330, false},
    {"fldVATNo", "lblVatNumber", 7200, 2970, 3000, 330, false},
    {"fldTaxOffice", "lblTaxOffice", 7200, 3360, 3000, 330, false},
    {"fldCCNumber", "lblCCNumber", 7200, 3750, 3000, 330, false},
    {"fldCreditCardExp", "lblCCExpiry", 7200, 4140, 3000, 330, false},
};

const QString kCardNumber = QStringLiteral("fldCCNumber");

// "lblCompanyName" -> "Company Name": the design caption until the language pack names it.
QString designCaption(const char* label) {
    const QString name = QString::fromLatin1(label).mid(3);
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper() && name[i - 1].isLower()) out += u' ';
        out += name[i];
    }
    return out;
}

void paintBox(QWidget* box, const QColor& color) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

}  // namespace

frmSpots_AdvertiserCard::frmSpots_AdvertiserCard(const char* window, const char* table,
                                                 std::span<const CardField> fields, int widthTwips,
                                                 int heightTwips)
    : m_table(table), m_fields(fields) {
    setObjectName(QLatin1String(window));
    setModal(true);
    resizeToTwips(this, widthTwips, heightTwips);
    // The boxes and their labels stand where the field table puts them.
    for (const CardField& f : m_fields) {
        auto* label = new QLabel(designCaption(f.label), this);
        label->setObjectName(QLatin1String(f.label));
        label->setGeometry(twipsRectToPixels({f.left - kLabelWidth - 60, f.top, kLabelWidth, 330}));
        QWidget* box = nullptr;
        if (f.multiLine) {
            auto* edit = new QPlainTextEdit(this);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box = edit;
        } else {
            box = new QLineEdit(this);
        }
        box->setObjectName(QStringLiteral("txtFields_") + QLatin1String(f.column));
        box->setProperty("DataField", QLatin1String(f.column));
        box->setGeometry(twipsRectToPixels({f.left, f.top, f.width, f.height}));
        txtFields << box;
    }
    QList<QWidget*> order = txtFields;
    if (std::string_view(table) == "Com_AddCompanies")
        std::sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) {
            return a->property("DataField").toString() < b->property("DataField").toString();
        });
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new ui::EnhancedButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setGeometry(twipsRectToPixels({widthTwips - 2880, heightTwips - 600, 1300, 420}));
    cmdCancel->setGeometry(twipsRectToPixels({widthTwips - 1500, heightTwips - 600, 1300, 420}));
    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });

    // The required name turns white again once typed into.
    if (auto* name = qobject_cast<QLineEdit*>(txtFields.first()))
        connect(name, &QLineEdit::textChanged, this, [name] { paintBox(name, Qt::white); });

    SetColors(this, false);
    ShowLocal(this);
}

QWidget* frmSpots_AdvertiserCard::box(const QString& column) const {
    for (QWidget* w : txtFields)
        if (w->property("DataField").toString() == column) return w;
    return nullptr;
}

QString frmSpots_AdvertiserCard::text(const QString& column) const {
    QWidget* w = box(column);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
}

void frmSpots_AdvertiserCard::setText(const QString& column, const QString& value) {
    QWidget* w = box(column);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(value);
}

void frmSpots_AdvertiserCard::GetRecord(qint64 ID) {
    m_id = ID;
    for (const CardField& f : m_fields) setText(QLatin1String(f.column), QString());
    if (ID != 0) {
        auto q = dbaccess::run(
            QStringLiteral("SELECT * FROM %1 WHERE AUID = :id").arg(QLatin1String(m_table)),
            {{QStringLiteral("id"), ID}});
        if (q->ok() && q->next()) {
            for (const CardField& f : m_fields)
                setText(QLatin1String(f.column), q->text(QLatin1String(f.column)));
        } else {
            m_id = 0;  // the row is gone: the card offers a new one
        }
    }
    paintBox(txtFields.first(), Qt::white);
    afterLoad();
}

bool frmSpots_AdvertiserCard::save(QString* error) {
    db::Fields columns;
    for (const CardField& f : m_fields) {
        QString column = QLatin1String(f.column);
        QVariant value;
        if (!beforeSave(&column, &value)) {
            const QString t = text(column);
            value = t.isEmpty() ? QVariant() : QVariant(t);
        }
        if (!column.isEmpty()) columns.append({column, value});
    }
    if (m_id == 0) {
        qint64 id = 0;
        if (!db::insertRow(MainConnection(), QLatin1String(m_table), columns, &id, error))
            return false;
        m_id = id;
    } else if (db::updateRows(MainConnection(), QLatin1String(m_table), columns,
                              QStringLiteral("AUID = :id"), {{QStringLiteral("id"), m_id}},
                              error) < 0) {
        return false;
    }
    SavedAUID = m_id;
    return true;
}

void frmSpots_AdvertiserCard::cmdOK_Click() {
    QWidget* name = txtFields.first();
    if (text(name->property("DataField").toString()).trimmed().isEmpty()) {
        QApplication::beep();
        paintBox(name, QColor(255, 255, 0));
        name->setFocus();
        return;
    }
    QString error;
    if (!save(&error)) {
        ReportError(error + QStringLiteral("\r\nin ") + objectName() +
                    QStringLiteral(".cmdOK_Click "));
        return;
    }
    setProperty("Tag", QStringLiteral("1"));
    hide();
}

void frmSpots_AdvertiserCard::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

void frmSpots_AdvertiserCard::reject() {
    cmdCancel_Click();
    QDialog::reject();
}

// --- The two cards ---------------------------------------------------------------------------

frmSpots_AdCompanyCard::frmSpots_AdCompanyCard()
    : frmSpots_AdvertiserCard("frmSpots_AdCompanyCard", "Com_AddCompanies", kAdCoFields, 6600,
                              7200) {
    setWindowTitle(QStringLiteral("Ad Company"));
}
frmSpots_AdCompanyCard* frmSpots_AdCompanyCard::instance() { return windowInstance(g_adCoCard); }
bool frmSpots_AdCompanyCard::loaded() { return isLoaded(g_adCoCard); }

frmSpots_ClientCard::frmSpots_ClientCard()
    : frmSpots_AdvertiserCard("frmSpots_ClientCard", "Com_Clients", kClientFields, 10500, 7200) {
    setWindowTitle(QStringLiteral("Client"));
    if (auto* number = qobject_cast<QLineEdit*>(box(kCardNumber))) {
        number->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        connect(number, &QLineEdit::textEdited, this, [this] { m_numberTyped = true; });
    }
}
frmSpots_ClientCard* frmSpots_ClientCard::instance() { return windowInstance(g_clientCard); }
bool frmSpots_ClientCard::loaded() { return isLoaded(g_clientCard); }

void frmSpots_ClientCard::afterLoad() {
    m_storedNumber = text(kCardNumber);
    m_numberTyped = false;
    m_numberUnreadable = false;
    const std::optional<QString> plain = Commercials::revealCardNumber(m_storedNumber);
    if (!plain) {
        m_numberUnreadable = true;
        setText(kCardNumber, QString());
        Message(LangText(QStringLiteral("msgCardNumberUnreadable")));
        return;
    }
    setText(kCardNumber, *plain);
}

bool frmSpots_ClientCard::beforeSave(QString* column, QVariant* value) {
    if (*column != kCardNumber) return false;
    // An unreadable number is kept as stored unless the user typed a new one.
    if (m_numberUnreadable && !m_numberTyped) {
        *value = m_storedNumber.isEmpty() ? QVariant() : QVariant(m_storedNumber);
        return true;
    }
    const QString plain = text(kCardNumber);
    if (plain.isEmpty()) {
        *value = QVariant();
        return true;
    }
    const std::optional<QString> stored = Commercials::protectCardNumber(plain);
    if (!stored) {
        // No key to protect it with: the number is not written in the clear.
        Message(LangText(QStringLiteral("msgCardNumberNotProtected")));
        column->clear();
        return true;
    }
    *value = *stored;
    return true;
}

}  // namespace brivon
