// The ad company and client lists and cards offscreen, and the protection of card numbers.
#include <QDir>
#include <QFile>
#include <QTimer>

#include "commercials/CardNumberProtection.h"
#include "commercials/CommercialsFixture.h"
#include "commercials/frmSpots_AdvertiserCard.h"
#include "commercials/frmSpots_AdvertiserList.h"
#include "core/Windows.h"

namespace brivon::test {

using namespace Commercials;

class Advertisers : public CommercialsFixture {
protected:
    void whenShown(QWidget* w, std::function<void()> act) {
        QTimer::singleShot(0, [w, act] {
            EXPECT_TRUE(w->isVisible());
            act();
        });
    }
    void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w->show();
        w->grab().save(dir + "/" + name + ".png");
        w->hide();
    }
};

TEST_F(Advertisers, ListPicksAndCancels) {
    insert("Com_AddCompanies", {{"fldCompanyName", "Beta Media"}, {"fldRefName1", "Bob"}});
    const qint64 alpha =
        insert("Com_AddCompanies", {{"fldCompanyName", "Alpha Ads"}, {"fldRefName1", "Ann"}});
    frmSpots_AdCompanies* list = frmSpots_AdCompanies::instance();
    ASSERT_EQ(list->grid->rowCount(), 3);
    EXPECT_EQ(list->grid->text(1, 2), "Alpha Ads");  // by name
    EXPECT_FALSE(list->grid->isColumnVisible(1));
    EXPECT_FALSE(list->grid->isColumnVisible(6));
    EXPECT_EQ(list->grid->objectName(), "grdAdCos");
    picture(list, "frmSpots_AdCompanies");

    list->EditMode = false;
    list->FindRecord(alpha);
    EXPECT_EQ(list->grid->currentValue(1).toLongLong(), alpha);
    list->FindRecord(0);
    list->FindRecord(QVariant());
    EXPECT_EQ(list->grid->currentValue(1).toLongLong(), alpha);
    whenShown(list, [list] { list->cmdOK->click(); });
    list->exec();
    EXPECT_EQ(WindowTag(list), "1");
    EXPECT_EQ(list->SelectedAUID, alpha);
    whenShown(list, [list] { list->close(); });
    list->exec();
    EXPECT_EQ(WindowTag(list), "2");
    EXPECT_EQ(list->SelectedAUID, 0);
}

TEST_F(Advertisers, SetDefaultWritesEveryRow) {
    insert("Com_Clients", {{"fldClientCompanyName", "B client"}});
    insert("Com_Clients", {{"fldClientCompanyName", "C client"}});
    frmSpots_Clients* list = frmSpots_Clients::instance();
    ASSERT_EQ(list->grid->rowCount(), 3);
    EXPECT_EQ(list->grid->objectName(), "grdClients");
    list->grid->setCurrentPosition(3);
    list->cmdSetDefCateg->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Clients WHERE fldDefault <> 0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Clients WHERE fldDefault = 0"), 2);
    EXPECT_EQ(
        *db::scalar(db(), "SELECT fldClientCompanyName FROM Com_Clients WHERE fldDefault <> 0"),
        "Sample Client");  // "B client", "C client", "Sample Client" by name
    EXPECT_EQ(list->grid->currentPosition(), 3);
    picture(list, "frmSpots_Clients");
}

TEST_F(Advertisers, DeletesRefusedWhileCampaignsNameTheRow) {
    const qint64 agency = insert("Com_AddCompanies", {{"fldCompanyName", "Agency"}});
    const qint64 shop = insert("Com_AddCompanies", {{"fldCompanyName", "Shop"}});
    const qint64 idle = insert("Com_AddCompanies", {{"fldCompanyName", "Idle"}});
    for (int i = 0; i < 3; ++i) addCampaign("c", {{"fldAddCompanyRef", agency}});
    addCampaign("m", {{"fldMediaShopRef", shop}});
    frmSpots_AdCompanies* list = frmSpots_AdCompanies::instance();
    struct Case {
        qint64 id;
        bool deleted;
        QString message;
    };
    const Case cases[] = {
        {agency, false, "<YouHave>3<TracksUsedPleaseDelete>"},
        {shop, false, "<YouHave>1<TracksUsedPleaseDelete>"},
        {idle, true, ""},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        ASSERT_TRUE(list->grid->moveToValue(1, c.id));
        list->cmdDelete->click();
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_AddCompanies WHERE AUID = :a", {{"a", c.id}}),
                  c.deleted ? 0 : 1);
        EXPECT_EQ(m_messages.value(0), c.message);
    }
    const qint64 client = insert("Com_Clients", {{"fldClientCompanyName", "Used"}});
    addCampaign("x", {{"fldClientRef", client}});
    EXPECT_EQ(frmSpots_Clients::instance()->UsageCount(client), 1);
}

TEST_F(Advertisers, CardRequiresTheNameAndDropsCancelledRows) {
    frmSpots_AdCompanyCard* card = frmSpots_AdCompanyCard::instance();
    const qint64 before = count("SELECT COUNT(*) FROM Com_AddCompanies");
    card->GetAdCo(0);
    whenShown(card, [card] { card->cmdCancel->click(); });
    card->exec();
    EXPECT_EQ(WindowTag(card), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_AddCompanies"), before);

    card->GetAdCo(0);
    card->setText("fldCity", "Athens");
    whenShown(card, [this, card] {
        card->cmdOK->click();  // no name: stays open, yellow
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->box("fldCompanyName")->palette().color(QPalette::Base),
                  QColor(255, 255, 0));
        picture(card, "frmSpots_AdCompanyCard");
        card->show();
        card->setText("fldCompanyName", "New \"Agency\"");
        EXPECT_EQ(card->box("fldCompanyName")->palette().color(QPalette::Base), QColor(Qt::white));
        card->cmdOK->click();
    });
    card->exec();
    EXPECT_EQ(WindowTag(card), "1");
    ASSERT_GT(card->SavedAUID, 0);
    EXPECT_EQ(*db::scalar(db(), "SELECT fldCity FROM Com_AddCompanies WHERE AUID = :a",
                          {{"a", card->SavedAUID}}),
              "Athens");

    // Editing the stored row writes it back, the list shows it after Edit.
    card->GetAdCo(card->SavedAUID);
    EXPECT_EQ(card->text("fldCompanyName"), "New \"Agency\"");
    EXPECT_EQ(card->text("fldCity"), "Athens");
}

TEST_F(Advertisers, CardNumbersAreStoredProtected) {
    const QString number = "4111111111111111";
    frmSpots_ClientCard* card = frmSpots_ClientCard::instance();
    picture(card, "frmSpots_ClientCard");
    card->GetClient(0);
    card->setText("fldClientCompanyName", "Card Holder");
    card->setText("fldCCNumber", number);
    whenShown(card, [card] { card->cmdOK->click(); });
    card->exec();
    const qint64 id = card->SavedAUID;
    const QString stored =
        db::scalar(db(), "SELECT fldCCNumber FROM Com_Clients WHERE AUID = :a", {{"a", id}})
            ->toString();
    EXPECT_TRUE(stored.startsWith("ENC1:"));
    EXPECT_FALSE(stored.contains(number));
    QFile key(cardKeyPath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_FALSE(cardKeyPath().contains("/Databases/"));
    MainConnection().close();
    QFile file(mainDatabasePath(m_folder.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(number.toLatin1()));
    file.close();
    ASSERT_TRUE(MainConnection().open(mainDatabasePath(m_folder.path())));

    // Round trip; the box echoes the number only while edited.
    card->GetClient(id);
    EXPECT_EQ(card->text("fldCCNumber"), number);
    EXPECT_EQ(qobject_cast<QLineEdit*>(card->box("fldCCNumber"))->echoMode(),
              QLineEdit::PasswordEchoOnEdit);

    // A legacy plain number reads as it is and is protected at the next save.
    exec("UPDATE Com_Clients SET fldCCNumber = '5500000000000004' WHERE AUID = :a", {{"a", id}});
    card->GetClient(id);
    EXPECT_EQ(card->text("fldCCNumber"), "5500000000000004");
    whenShown(card, [card] { card->cmdOK->click(); });
    card->exec();
    const QString resaved =
        db::scalar(db(), "SELECT fldCCNumber FROM Com_Clients WHERE AUID = :a", {{"a", id}})
            ->toString();
    EXPECT_TRUE(resaved.startsWith("ENC1:"));
    EXPECT_EQ(revealCardNumber(resaved), QString("5500000000000004"));

    // Another station's value: shown empty with a message, and kept unless a number is typed.
    const QString foreign = "ENC1:" + QString(QByteArray(64, 'x').toBase64());
    exec("UPDATE Com_Clients SET fldCCNumber = :v WHERE AUID = :a", {{"v", foreign}, {"a", id}});
    m_messages.clear();
    card->GetClient(id);
    EXPECT_EQ(card->text("fldCCNumber"), "");
    EXPECT_EQ(m_messages, QStringList({"<msgCardNumberUnreadable>"}));
    whenShown(card, [card] { card->cmdOK->click(); });
    card->exec();
    EXPECT_EQ(db::scalar(db(), "SELECT fldCCNumber FROM Com_Clients WHERE AUID = :a", {{"a", id}})
                  ->toString(),
              foreign);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace brivon::test
