#pragma once
// The record cards of one ad company (frmSpots_AdCompanyCard) or one client
// (frmSpots_ClientCard): a box per column of the row, written back by OK. GetAdCo / GetClient with
// 0 prepare a new row, which Cancel drops unsaved. The caller reads the window's tag ("1" saved,
// with SavedAUID; "2" cancelled or closed). An empty name beeps, turns its box yellow and keeps
// the card open; a save that fails is reported and keeps the card open too.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <span>

#include "platform/ui/EnhancedButton.h"

namespace brivon {

struct CardField {
    const char* column;
    const char* label;             // objectName of the label, also its language key
    int left, top, width, height;  // twips of the box; its label stands to its left
    bool multiLine;
};

class frmSpots_AdvertiserCard : public QDialog {
    Q_OBJECT
public:
    frmSpots_AdvertiserCard(const char* window, const char* table,
                            std::span<const CardField> fields, int widthTwips, int heightTwips);

    qint64 SavedAUID = 0;

    // 0: a new, empty row; otherwise the stored row of that AUID.
    void GetRecord(qint64 ID);
    // The box of a column (the text of a multi-line box through text()).
    QWidget* box(const QString& column) const;
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& value);
    bool isNewRow() const { return m_id == 0; }

    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancel;

protected:
    void reject() override;
    // Hooks of the client card's payment-card number.
    virtual void afterLoad() {}
    virtual bool beforeSave(QString* column, QVariant* value) { return false; }

    QList<QWidget*> txtFields;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    bool save(QString* error);

    const char* m_table;
    std::span<const CardField> m_fields;
    qint64 m_id = 0;
};

class frmSpots_AdCompanyCard : public frmSpots_AdvertiserCard {
    Q_OBJECT
public:
    frmSpots_AdCompanyCard();
    static frmSpots_AdCompanyCard* instance();
    static bool loaded();
    void GetAdCo(qint64 ID) { GetRecord(ID); }
};

class frmSpots_ClientCard : public frmSpots_AdvertiserCard {
    Q_OBJECT
public:
    frmSpots_ClientCard();
    static frmSpots_ClientCard* instance();
    static bool loaded();
    void GetClient(qint64 ID) { GetRecord(ID); }

protected:
    void afterLoad() override;
    bool beforeSave(QString* column, QVariant* value) override;

private:
    QString m_storedNumber;  // fldCCNumber as stored
    bool m_numberUnreadable = false;
    bool m_numberTyped = false;
};

}  // namespace brivon
