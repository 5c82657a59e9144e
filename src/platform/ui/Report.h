#pragma once
// Printed reports: a layout of sections holding named controls (labels, text boxes, data fields,
// pictures, lines, page numbers), filled by code before it runs and by a fetch callback that
// hands over one detail row at a time. Shown in a print preview from which the user prints, or
// rendered straight to PDF. Geometry is in twips (1440 to the inch) from the section's top-left
// corner. UI thread only.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QWidget;

namespace brivon::ui {

enum class ReportSection {
    ReportHeader,  // once, at the top of the first page
    PageHeader,    // at the top of every page
    GroupHeader,   // once, before the first detail
    Detail,        // once per row
    GroupFooter,   // once, after the last detail
    ReportFooter,  // once, after the group footer
    PageFooter,    // at the bottom of every page
};

enum class ReportControlKind { Label, TextBox, Field, Picture, Line, PageNumber, PageCount };

struct ReportControl {
    QString name;
    ReportControlKind kind = ReportControlKind::Label;
    ReportSection section = ReportSection::Detail;
    QRect rect;  // twips; a line runs from the top-left to the bottom-right corner
    QString text;
    QString dataField;  // Field: the data field it shows
    QImage picture;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor foreColor = Qt::black;
    QColor backColor;     // invalid: transparent
    bool canGrow = true;  // text taller than the box pushes the rest of the section down
    double lineWidthPt = 0.75;
};

// The data fields of one run, and the values of the row being fetched.
class ReportData {
public:
    void addField(const QString& name);
    QStringList fields() const { return m_fields; }
    void setValue(const QString& field, const QVariant& value);
    QVariant value(const QString& field) const { return m_values.value(field); }
    void clearValues() { m_values.clear(); }
    const QHash<QString, QVariant>& values() const { return m_values; }

private:
    QStringList m_fields;
    QHash<QString, QVariant> m_values;
};

class Report : public QObject {
    Q_OBJECT
public:
    // Declares the fields and rewinds the window's rows; runs before every pass.
    using DataInitializer = std::function<void(ReportData&)>;
    // Fills one row; answers true for end of data, and that call's values are not printed.
    using Fetcher = std::function<bool(ReportData&)>;

    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }
    void setPageLayout(const QPageLayout& layout) { m_pageLayout = layout; }
    QPageLayout pageLayout() const { return m_pageLayout; }
    void setSectionHeight(ReportSection section, int twips);
    int sectionHeight(ReportSection section) const;
    void setSectionVisible(ReportSection section, bool visible);

    ReportControl& addLabel(ReportSection section, const QString& name, const QRect& twips,
                            const QString& caption);
    ReportControl& addTextBox(ReportSection section, const QString& name, const QRect& twips,
                              const QString& text = {});
    ReportControl& addField(ReportSection section, const QString& name, const QRect& twips,
                            const QString& dataField);
    ReportControl& addPicture(ReportSection section, const QString& name, const QRect& twips);
    ReportControl& addLine(ReportSection section, const QString& name, const QPoint& from,
                           const QPoint& to);
    ReportControl& addPageNumber(ReportSection section, const QString& name, const QRect& twips);
    ReportControl& addPageCount(ReportSection section, const QString& name, const QRect& twips);
    ReportControl* control(const QString& name);
    QStringList controlNames() const;

    // Code fills the layout before the report runs; false when there is no such control.
    bool setCaption(const QString& name, const QString& text);
    bool setPicture(const QString& name, const QImage& picture);
    // Keeps the picture it had when the file cannot be read.
    bool setPictureFile(const QString& name, const QString& path);

    void setDataInitializer(DataInitializer initializer) { m_init = std::move(initializer); }
    void setFetch(Fetcher fetcher) { m_fetch = std::move(fetcher); }

    // One pass: fields, rows, pages, painted on the device.
    bool render(QPagedPaintDevice* device, QString* error = nullptr);
    bool renderToPdf(const QString& path, QString* error = nullptr);
    // The preview window, modal (answers when it closes) or not (the report must outlive it).
    void preview(QWidget* parent = nullptr);
    void showPreview(QWidget* parent = nullptr);

    // Figures of the last pass.
    int pageCount() const { return m_pageCount; }
    int detailCount() const { return m_detailCount; }
    QVector<int> detailsPerPage() const { return m_detailsPerPage; }
    QString lastError() const { return m_lastError; }

private:
    struct Band {
        ReportSection section;
        QHash<QString, QVariant> values;
        int height = 0;
        QHash<int, int> offsets;  // control -> extra top offset from growth
    };
    Band measure(ReportSection section, const QHash<QString, QVariant>& values,
                 QPagedPaintDevice* device) const;
    void paintBand(class QPainter& p, const Band& band, double top, int page, int pages,
                   double scale) const;
    QString controlText(const ReportControl& c, const QHash<QString, QVariant>& values, int page,
                        int pages) const;
    ReportControl& add(ReportControl c);

    QString m_title;
    QPageLayout m_pageLayout;
    QHash<int, int> m_heights;
    QHash<int, bool> m_visible;
    std::vector<ReportControl> m_controls;
    DataInitializer m_init;
    Fetcher m_fetch;
    int m_pageCount = 0;
    int m_detailCount = 0;
    QVector<int> m_detailsPerPage;
    QString m_lastError;
};

}  // namespace brivon::ui
