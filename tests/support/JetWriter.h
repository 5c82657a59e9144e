#pragma once
// Writes small Jet database files (the format of the older installations' .MDB files) for tests
// and fixtures: tables of Long, Integer, Byte, Double, Currency, Yes/No, Date/Time, Text and Memo
// columns, with their rows, and no indexes. Jet 4 (4 KB pages, UCS-2 texts) or Jet 3 (2 KB
// pages, texts in one byte code page).
//
// A script front (runScript) takes statements ended by ';':
//     CREATE TABLE Songs (AUID LONG, fldTitle TEXT(50), fldDate DATETIME, fldActive YESNO,
//                         fldPrice CURRENCY, fldNotes MEMO, fldRate DOUBLE, fldTrack INTEGER,
//                         fldFlag BYTE);
//     INSERT INTO Songs (AUID, fldTitle, fldDate, fldActive) VALUES (1, 'It''s', '9999-12-31',
//     TRUE);
// Values: integers, decimals, 'text' ('' for a quote), NULL, TRUE/FALSE (Yes/No: -1/0); a text
// given to a Date/Time column is read as "yyyy-MM-dd[ HH:mm:ss]". Comments start with "--".

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brivon::test {

enum class JetVersion { Jet3, Jet4 };

enum class JetType : quint8 {
    YesNo = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Double = 0x07,
    DateTime = 0x08,
    Text = 0x0A,
    Memo = 0x0C,
};

struct JetColumn {
    QString name;
    JetType type = JetType::Long;
    int length = 0;  // characters, for Text (255 when 0)
};

class JetWriter {
public:
    // `codePage`: the code page of Jet 3 texts and of the header's code page field.
    explicit JetWriter(JetVersion version = JetVersion::Jet4, int codePage = 1252);

    bool addTable(const QString& name, const QList<JetColumn>& columns, QString* error = nullptr);
    // One value per column in order; an invalid QVariant is Null. Yes/No takes a bool or a
    // number (non-zero: yes), Date/Time a double day number, a QDateTime or a QDate.
    bool addRow(const QString& table, const QVariantList& values, QString* error = nullptr);
    // Values by column name (case-insensitive); the columns not named are Null.
    bool addRow(const QString& table, const QStringList& columns, const QVariantList& values,
                QString* error = nullptr);

    bool runScript(const QString& script, QString* error = nullptr);

    // The whole file; false with the reason (a row too long for a page, a file not writable).
    bool write(const QString& path, QString* error = nullptr) const;
    QByteArray build(QString* error = nullptr) const;

    JetVersion version() const { return m_version; }

private:
    struct Table {
        QString name;
        QList<JetColumn> columns;
        QList<QVariantList> rows;
    };
    int tableIndex(const QString& name) const;

    JetVersion m_version;
    int m_codePage;
    QList<Table> m_tables;
};

}  // namespace brivon::test
