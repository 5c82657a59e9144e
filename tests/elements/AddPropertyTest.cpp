// The shared property picker, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "core/Windows.h"
#include "elements/frmGen_AddProperty.h"

using namespace brivon;

namespace {

// Refills the list of the one shared dialog. Each item is created with the list as its parent, so
// the list owns it and clear() deletes it. Row 0 ends up selected, which is what a plain OK then
// accepts.
void fill(const QStringList& names) {
    QListWidget* list = frmGen_AddProperty::instance()->lstProperties;
    list->clear();
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i], list);
        item->setData(Qt::UserRole, i);
    }
    list->setCurrentRow(0);
}

// exec() blocks until the dialog closes, so the action is queued first and runs inside its event
// loop. The action must end the dialog, or the test hangs.
void answer(std::function<void(frmGen_AddProperty*)> act) {
    QTimer::singleShot(0, [act] { act(frmGen_AddProperty::instance()); });
    frmGen_AddProperty::instance()->exec();
}

TEST(AddPropertyPicker, TagAndChoiceFollowTheCallingProtocol) {
    fill({"Please Select", "Live", "Xmas"});
    answer([](frmGen_AddProperty* w) { w->cmdOK->click(); });
    EXPECT_EQ(frmGen_AddProperty::instance()->property("Tag").toString(), "1");
    EXPECT_EQ(frmGen_AddProperty::instance()->chosenName(), "");  // the first entry: no choice

    answer([](frmGen_AddProperty* w) {
        w->lstProperties->setCurrentRow(2);
        w->cmdOK->click();
    });
    EXPECT_EQ(frmGen_AddProperty::instance()->chosenName(), "Xmas");

    // Row 1 is a real choice, so the empty name comes from Cancel and not from the placeholder
    // row.
    answer([](frmGen_AddProperty* w) {
        w->lstProperties->setCurrentRow(1);
        w->cmdCancel->click();
    });
    EXPECT_EQ(frmGen_AddProperty::instance()->property("Tag").toString(), "2");
    EXPECT_EQ(frmGen_AddProperty::instance()->chosenName(), "");

    // The close box is Cancel and the dialog stays for its caller to read.
    answer([](frmGen_AddProperty* w) { w->close(); });
    EXPECT_EQ(frmGen_AddProperty::instance()->property("Tag").toString(), "2");
    EXPECT_TRUE(frmGen_AddProperty::loaded());

    // A second caller's entries replace the first's.
    UnloadWindow(frmGen_AddProperty::instance());
    // Deferred deletes wait for an event loop and none is running here, so they are delivered by
    // hand before fill() asks for the instance again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fill({"All", "Jingle cat"});
    EXPECT_EQ(frmGen_AddProperty::instance()->lstProperties->count(), 2);
    EXPECT_EQ(frmGen_AddProperty::instance()->lstProperties->item(1)->text(), "Jingle cat");
    EXPECT_EQ(frmGen_AddProperty::instance()->windowTitle(), "Add Property");
}

}  // namespace
