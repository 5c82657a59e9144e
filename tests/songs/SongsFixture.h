/*
 * Sets up the shared ground for tests of the songs windows. SetUp puts a presenter in front of the
 * message boxes that logs their texts in one list and takes replies from a queue, and it gives
 * dictionary keys a bracketed text by which a test can recognise them. Tests fill the queue before
 * the action that asks, and read the list afterwards. TearDown removes the presenter, which holds
 * a pointer to the fixture, before the base class cleans up.
 */
#pragma once
// The songs screens' cases: a copy of the shipped main database (RetrievalFixture), message boxes
// answered from a queue and recorded, and a helper that acts on a modal window once it shows.

#include <QApplication>
#include <QTimer>
#include <deque>
#include <functional>

#include "core/MessageBoxes.h"
#include "data/RetrievalFixture.h"
#include "support/TopWindows.h"

namespace brivon::test {

class SongsFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            // With no reply queued, a Yes/No box gets No and other boxes get OK, so a forgotten
            // answer declines the question.
            if (answers.empty()) return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        for (const char* key : kMoreKeys) LanguageDictionary::instance().add(key, bracket(key));
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }

    qint64 addArtist(const QString& name, const QString& surname = {}, const QString& links = {}) {
        return insert("snArtists", {{"fldName", name}, {"fldSurname", surname}, {"fldF1", links}});
    }
    QString textOf(const QString& sql, const db::Fields& values = {}) {
        // An empty result and a NULL both come out as an empty string.
        return db::scalar(db(), sql, values).value_or(QVariant()).toString();
    }

    QStringList boxes;
    std::deque<int> answers;

private:
    static constexpr const char* kMoreKeys[] = {
        "NoDeleteSongsAttached", "msgCannotChangeReference", "ReallyDelete?",
        "msgDefaultCannotDelete", "Songs", "Comments", "Code", "Property", "MusicProperties",
        "YouCantLinkArtistItself", "ArtistCount", "SongsReferencedDelete",
        "lblSongsRelatedToArtist", "Artists", "Title", "Categories", "Category1Colors", "Sample",
        "Delete", "New", "lblPresets", "lblTime", "msgGivePresetName", "msgCantLinkSongToItself",
        "RecordWasDeleted", "msgQuesWannaAutoCue", "CannotEditArtist", "lblSelectSongToLink"};
};

}  // namespace brivon::test
