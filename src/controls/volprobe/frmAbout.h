#pragma once
// The disk-information library's about box: its picture, the product, version, notice and rights
// lines and a link to the maker's address, as wide as the notice line. Shown modally; OK closes
// it. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "controls/volprobe/AHLink.h"

namespace brivon::controls {

// The about box's texts, in one place. The notice line is the longest: the box takes its width.
struct AboutTexts {
    const char* product;
    const char* notice;
    const char* rights;
    const char* version;
    const char* address;
};
inline constexpr AboutTexts kAboutTexts{
    "Brivon Tessaron Disk Information",
    "A control of the Brivon Tessaron radio automation system, by its developers",
    "All rights reserved.",
    "Version 1.0",
    "https://www.brivon-tessaron.example/",
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Geometry in twips (the layout's own unit).
    QRect twipsOf(const QWidget* w) const;
    int widthTwips() const;
    int heightTwips() const;

    QLabel* imgMain;
    std::array<QLabel*, 4> lbl;
    AHLink* aLink;
    QPushButton* cmdOK;

private:
    void Form_Load();
};

}  // namespace brivon::controls
