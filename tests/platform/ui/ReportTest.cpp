// A report filled by code and by its fetch callback, rendered to PDF and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/ui/Report.h"

using namespace brivon::ui;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The songs list's shape: header texts set from code, one detail line per row, an end row that
// is never printed.
class SongsList {
public:
    explicit SongsList(int songs) {
        for (int i = 1; i <= songs; ++i) {
            m_rows.push_back(
                {QStringLiteral("Artist %1").arg(i), QStringLiteral("Title %1").arg(i)});
        }
        m_rows.push_back({});  // the end marker
        using S = ReportSection;
        report.setTitle(QStringLiteral("Brivon Tessaron Songs Report"));
        report.setSectionHeight(S::PageHeader, 1800);
        report
            .addLabel(S::PageHeader, QStringLiteral("lblBrivonReportingTool"), {0, 0, 6000, 300},
                      QStringLiteral("Brivon Tessaron Reporting Tool"))
            .fontSize = 12;
        report.addLabel(S::PageHeader, QStringLiteral("lblSongCount"), {0, 400, 4000, 300},
                        QStringLiteral("00000 Songs"));
        report.addLabel(S::PageHeader, QStringLiteral("lblFilter"), {0, 700, 8000, 300},
                        QStringLiteral("Filter: None"));
        report.addPicture(S::PageHeader, QStringLiteral("imgBrivonLogo"), {8500, 0, 1200, 1200});
        report.addPageNumber(S::PageHeader, QStringLiteral("Field1"), {6500, 400, 500, 300})
            .alignment = Qt::AlignRight;
        report.addLabel(S::PageHeader, QStringLiteral("Label1"), {7000, 400, 200, 300},
                        QStringLiteral("/"));
        report.addPageCount(S::PageHeader, QStringLiteral("Field2"), {7200, 400, 500, 300});
        report
            .addLabel(S::PageHeader, QStringLiteral("lblArtist"), {0, 1300, 3000, 300},
                      QStringLiteral("Artist\\Group"))
            .bold = true;
        report
            .addLabel(S::PageHeader, QStringLiteral("lblTitle"), {3200, 1300, 3000, 300},
                      QStringLiteral("Title"))
            .bold = true;
        report.addLine(S::PageHeader, QStringLiteral("Line1"), {0, 1650}, {9600, 1650});
        report.setSectionHeight(S::Detail, 300);
        report.addField(S::Detail, QStringLiteral("fldArtist"), {0, 0, 3000, 280},
                        QStringLiteral("SongArtist"));
        report.addField(S::Detail, QStringLiteral("fldTitle"), {3200, 0, 3000, 280},
                        QStringLiteral("SongTitle"));
        report.setSectionHeight(S::ReportFooter, 400);
        report.addLabel(S::ReportFooter, QStringLiteral("lblEnd"), {0, 100, 2000, 300},
                        QStringLiteral("END"));
        report.setDataInitializer([this](ReportData& data) {
            data.addField(QStringLiteral("SongArtist"));
            data.addField(QStringLiteral("SongTitle"));
            m_current = 0;
            ++passes;
        });
        report.setFetch([this](ReportData& data) {
            const auto& row = m_rows[size_t(m_current)];
            data.setValue(QStringLiteral("SongArtist"), row.first);
            data.setValue(QStringLiteral("SongTitle"), row.second);
            ++m_current;
            return m_current > int(m_rows.size()) - 1;
        });
    }

    Report report;
    int passes = 0;

private:
    std::vector<std::pair<QString, QString>> m_rows;
    int m_current = 0;
};

TEST(Report, ATwoPageReportPrintsEveryRowOnceAndNotTheEndRow) {
    QTemporaryDir dir;
    SongsList list(60);
    ASSERT_TRUE(list.report.setCaption(QStringLiteral("lblSongCount"), QStringLiteral("60 Songs")));
    ASSERT_TRUE(
        list.report.setCaption(QStringLiteral("lblFilter"), QStringLiteral("Filter: Rock")));
    EXPECT_FALSE(list.report.setCaption(QStringLiteral("lblNoSuchControl"), QStringLiteral("x")));
    QImage logo(120, 120, QImage::Format_ARGB32);
    logo.fill(QColor(0, 90, 160));
    ASSERT_TRUE(list.report.setPicture(QStringLiteral("imgBrivonLogo"), logo));
    // A picture file that cannot be read keeps the picture.
    EXPECT_FALSE(
        list.report.setPictureFile(QStringLiteral("imgBrivonLogo"), dir.filePath("none.png")));

    const QString pdf = dir.filePath(QStringLiteral("songs.pdf"));
    QString error;
    ASSERT_TRUE(list.report.renderToPdf(pdf, &error)) << error.toStdString();
    EXPECT_EQ(list.report.pageCount(), 2);
    EXPECT_EQ(list.report.detailCount(), 60);
    const QVector<int> perPage = list.report.detailsPerPage();
    ASSERT_EQ(perPage.size(), 2);
    EXPECT_EQ(perPage[0] + perPage[1], 60);
    EXPECT_GT(perPage[1], 0);

    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression("Pages:\\s+2")));
    const QString page1 = run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-f"), "1", QStringLiteral("-l"), "1", pdf, "-"});
    const QString page2 = run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-f"), "2", QStringLiteral("-l"), "2", pdf, "-"});
    const QString all = page1 + page2;
    for (int i = 1; i <= 60; ++i) {
        const QRegularExpression line(QStringLiteral("\\bArtist %1\\b").arg(i));
        EXPECT_EQ(all.count(line), 1) << i;
    }
    EXPECT_FALSE(all.contains(QStringLiteral("Artist 61")));
    EXPECT_TRUE(page1.contains(QStringLiteral("60 Songs")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Filter: Rock")));  // the page header repeats
    EXPECT_TRUE(page1.contains(QRegularExpression(QStringLiteral("1\\s*/\\s*2"))));
    EXPECT_TRUE(page2.contains(QRegularExpression(QStringLiteral("2\\s*/\\s*2"))));
    EXPECT_FALSE(page1.contains(QStringLiteral("END")));
    EXPECT_TRUE(page2.contains(QStringLiteral("END")));

    // Every pass starts again from the first row.
    ASSERT_TRUE(list.report.renderToPdf(dir.filePath(QStringLiteral("again.pdf"))));
    EXPECT_EQ(list.passes, 2);
    EXPECT_EQ(list.report.detailCount(), 60);

    const QString shots = qEnvironmentVariable("BRIVON_SHOT_DIR");
    if (!shots.isEmpty()) {
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), "60", "-f",
                                         "1", "-l", "1", pdf, QDir(shots).filePath("report")});
    }
}

TEST(Report, AnEmptyListPrintsTheHeaderAloneAndLongTextGrows) {
    QTemporaryDir dir;
    SongsList empty(0);
    ASSERT_TRUE(empty.report.renderToPdf(dir.filePath(QStringLiteral("empty.pdf"))));
    EXPECT_EQ(empty.report.pageCount(), 1);
    EXPECT_EQ(empty.report.detailCount(), 0);

    // A text box with several lines pushes what stands below it down, so nothing overlaps.
    Report report;
    report.setSectionHeight(ReportSection::GroupHeader, 600);
    report.addTextBox(ReportSection::GroupHeader, QStringLiteral("fldSpotsList"), {0, 0, 5000, 300},
                      QStringLiteral("(1) One - 00:30\r\n(2) Two - 00:20\r\n(3) Three - 00:15"));
    report.addLabel(ReportSection::GroupHeader, QStringLiteral("lblBelow"), {0, 300, 5000, 300},
                    QStringLiteral("BELOW"));
    const QString pdf = dir.filePath(QStringLiteral("grow.pdf"));
    ASSERT_TRUE(report.renderToPdf(pdf));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    const QStringList lines = text.split(QLatin1Char('\n'));
    int three = -1, below = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("Three"))) three = i;
        if (lines[i].contains(QStringLiteral("BELOW"))) below = i;
    }
    ASSERT_GE(three, 0);
    EXPECT_GT(below, three);

    // A fetch that fails ends the pass with an error instead of taking the program down.
    Report failing;
    failing.setFetch([](ReportData&) -> bool { throw std::runtime_error("disk gone"); });
    QString error;
    EXPECT_FALSE(failing.renderToPdf(dir.filePath(QStringLiteral("fail.pdf")), &error));
    EXPECT_EQ(error, QStringLiteral("disk gone"));
}

TEST(Report, ThePreviewWindowShowsThePages) {
    SongsList list(50);
    list.report.showPreview();
    QPrintPreviewDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) dialog = d;
    }
    ASSERT_NE(dialog, nullptr);
    dialog->resize(700, 800);
    QApplication::processEvents();
    EXPECT_EQ(list.report.pageCount(), 2);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Brivon Tessaron Songs Report"));
    const QString shots = qEnvironmentVariable("BRIVON_SHOT_DIR");
    if (!shots.isEmpty()) dialog->grab().save(QDir(shots).filePath(QStringLiteral("preview.png")));
    dialog->close();
    QApplication::processEvents();
}

}  // namespace
