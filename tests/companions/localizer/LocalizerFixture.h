#pragma once
// What the localizer's tests share: a temporary program folder with the built English pack, a
// fresh settings store, message boxes and beeps recorded instead of shown, and small packs made
// from the English one with the rows a case needs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <optional>

#include "companions/localizer/LocalizerModule.h"
#include "companions/localizer/frmLocalizator.h"
#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/Startup.h"
#include "support/TestEnvironment.h"

namespace brivon::localizer::test {

// One row of a pack: key, English, translation, help comment, new mark.
struct PackRowSpec {
    QVariant key;
    QVariant english;
    QVariant local;
    QVariant comment = QVariant();
    int isNew = 0;
};

class LocalizerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        brivon::test::TestEnvironment::clearSettings();
        App::setPath(m_folder.path());
        SetRegistryRoots();
        State().administration = false;
        State().instance = 1;
        State().pack.close();
        State().charset = 0;
        setWrongCodePause([this](int ms) { m_pauses << ms; });
        resetWrongCodePause();
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes << r;
            return m_answers.isEmpty() ? kMsgOk : m_answers.takeFirst();
        });
        frmLocalizator::setBeepHook([this] { ++m_beeps; });
        ASSERT_TRUE(QFile::exists(master())) << "the built English pack is missing";
    }
    void TearDown() override {
        // A copy, as deleting edits the list; menus are top-level too and go with their window.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
        State().pack.close();
        setMessageBoxPresenter({});
        frmLocalizator::setBeepHook({});
        setWrongCodePause({});
        App::setPath(QString());
    }

    QString master() const { return m_folder.file(QStringLiteral("Language Packs/English.bnl")); }
    QString packPath(const QString& name) const {
        return m_folder.file(QStringLiteral("Language Packs/") + name);
    }

    // A pack made from the English one: its schema, code page and author rows, with `rows` in
    // place of the texts. Without `marks` the three mark columns are dropped, as older packs
    // lack them.
    QString makePack(const QString& name, const QList<PackRowSpec>& rows, bool marks = true) {
        const QString path = packPath(name);
        if (path != master()) {
            QFile::remove(path);
            EXPECT_TRUE(QFile::copy(master(), path));
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        db::Connection c(QStringLiteral("fixture-pack"));
        EXPECT_TRUE(c.open(path)) << c.lastError().toStdString();
        EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM tblLanguageTable")));
        if (!marks) {
            for (const char* column : {"CheckOne", "CheckTwo", "NewCaption"})
                EXPECT_TRUE(c.exec(QStringLiteral("ALTER TABLE tblLanguageTable DROP COLUMN ") +
                                   QLatin1String(column)));
        }
        db::Transaction transaction(c);  // one write for all the rows
        for (const PackRowSpec& r : rows) {
            db::Fields f{{QStringLiteral("fldControlName"), r.key},
                         {QStringLiteral("fldEnglishDescription"), r.english},
                         {QStringLiteral("fldLocalLanguage"), r.local},
                         {QStringLiteral("fldAdditionalDescription"), r.comment}};
            if (marks) f.append({QStringLiteral("NewCaption"), r.isNew});
            QString error;
            EXPECT_TRUE(db::insertRow(c, QStringLiteral("tblLanguageTable"), f, nullptr, &error))
                << error.toStdString();
        }
        EXPECT_TRUE(transaction.commit());
        c.close();
        return path;
    }

    // The rows of a pack in its own order: key -> (English, translation, comment, new).
    struct Row {
        QVariant key, english, local, comment, isNew, checkTwo;
    };
    QList<Row> rowsOf(const QString& path) {
        db::Connection c(QStringLiteral("fixture-read"));
        EXPECT_TRUE(c.open(path));
        QList<Row> rows;
        db::Query q(c, QStringLiteral("SELECT fldControlName, fldEnglishDescription, "
                                      "fldLocalLanguage, fldAdditionalDescription, NewCaption, "
                                      "CheckTwo FROM tblLanguageTable ORDER BY rowid"));
        EXPECT_TRUE(q.exec()) << q.error().toStdString();
        while (q.next())
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        return rows;
    }

    // Runs `act` once `find` answers a visible window (modal windows open after the caller has
    // let pending events run).
    static void whenVisible(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
            QWidget* w = find();
            if (!w || !w->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            act(w);
        });
        timer->start();
    }
    template <class W>
    static void nextModal(std::function<void(W*)> act) {
        whenVisible([] { return qobject_cast<W*>(QApplication::activeModalWidget()); },
                    [act](QWidget* w) { act(static_cast<W*>(w)); });
    }

    QStringList boxTexts() const {
        QStringList texts;
        for (const MessageBoxRequest& r : m_boxes) texts << r.text;
        return texts;
    }

    brivon::test::TempProgramFolder m_folder;
    QList<MessageBoxRequest> m_boxes;
    QList<int> m_answers;
    QList<int> m_pauses;
    int m_beeps = 0;
};

}  // namespace brivon::localizer::test
