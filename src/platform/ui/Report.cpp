#include "platform/ui/Report.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <exception>

#include "platform/ui/Conversions.h"

namespace brivon::ui {

namespace {

constexpr double kTwipsPerPoint = 20.0;

bool isText(ReportControlKind k) {
    return k == ReportControlKind::Label || k == ReportControlKind::TextBox ||
           k == ReportControlKind::Field || k == ReportControlKind::PageNumber ||
           k == ReportControlKind::PageCount;
}

QFont fontOf(const ReportControl& c) {
    return mappedFont(c.fontFamily, c.fontSize, c.bold, c.italic);
}

int textFlags(const ReportControl& c) { return int(c.alignment) | Qt::TextWordWrap; }

}  // namespace

void ReportData::addField(const QString& name) {
    if (!m_fields.contains(name)) m_fields << name;
}

void ReportData::setValue(const QString& field, const QVariant& value) {
    m_values.insert(field, value);
}

Report::Report(QObject* parent)
    : QObject(parent),
      m_pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                   QPageLayout::Millimeter) {
    m_heights.insert(int(ReportSection::ReportHeader), 0);
    m_heights.insert(int(ReportSection::PageHeader), 0);
    m_heights.insert(int(ReportSection::GroupHeader), 0);
    m_heights.insert(int(ReportSection::Detail), 300);
    m_heights.insert(int(ReportSection::GroupFooter), 0);
    m_heights.insert(int(ReportSection::ReportFooter), 0);
    m_heights.insert(int(ReportSection::PageFooter), 0);
}

Report::~Report() = default;

void Report::setSectionHeight(ReportSection section, int twips) {
    m_heights.insert(int(section), std::max(0, twips));
}

int Report::sectionHeight(ReportSection section) const { return m_heights.value(int(section)); }

void Report::setSectionVisible(ReportSection section, bool visible) {
    m_visible.insert(int(section), visible);
}

ReportControl& Report::add(ReportControl c) {
    for (auto& existing : m_controls) {
        if (existing.name.compare(c.name, Qt::CaseInsensitive) == 0) {
            existing = std::move(c);
            return existing;
        }
    }
    m_controls.push_back(std::move(c));
    return m_controls.back();
}

ReportControl& Report::addLabel(ReportSection section, const QString& name, const QRect& twips,
                                const QString& caption) {
    ReportControl c;
    c.name = name;
    c.kind = ReportControlKind::Label;
    c.section = section;
    c.rect = twips;
    c.text = caption;
    c.canGrow = false;
    return add(std::move(c));
}

ReportControl& Report::addTextBox(ReportSection section, const QString& name, const QRect& twips,
                                  const QString& text) {
    ReportControl c;
    c.name = name;
    c.kind = ReportControlKind::TextBox;
    c.section = section;
    c.rect = twips;
    c.text = text;
    return add(std::move(c));
}

ReportControl& Report::addField(ReportSection section, const QString& name, const QRect& twips,
                                const QString& dataField) {
    ReportControl c;
    c.name = name;
    c.kind = ReportControlKind::Field;
    c.section = section;
    c.rect = twips;
    c.dataField = dataField;
    return add(std::move(c));
}

ReportControl& Report::addPicture(ReportSection section, const QString& name, const QRect& twips) {
    ReportControl c;
    c.name = name;
    c.kind = ReportControlKind::Picture;
    c.section = section;
    c.rect = twips;
    c.canGrow = false;
    return add(std::move(c));
}

ReportControl& Report::addLine(ReportSection section, const QString& name, const QPoint& from,
                               const QPoint& to) {
    ReportControl c;
    c.name = name;
    c.kind = ReportControlKind::Line;
    c.section = section;
    c.rect = QRect(from, to);
    c.canGrow = false;
    return add(std::move(c));
}

ReportControl& Report::addPageNumber(ReportSection section, const QString& name,
                                     const QRect& twips) {
    ReportControl& c = addLabel(section, name, twips, {});
    c.kind = ReportControlKind::PageNumber;
    return c;
}

ReportControl& Report::addPageCount(ReportSection section, const QString& name,
                                    const QRect& twips) {
    ReportControl& c = addLabel(section, name, twips, {});
    c.kind = ReportControlKind::PageCount;
    return c;
}

ReportControl* Report::control(const QString& name) {
    for (auto& c : m_controls) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

QStringList Report::controlNames() const {
    QStringList names;
    for (const auto& c : m_controls) names << c.name;
    return names;
}

bool Report::setCaption(const QString& name, const QString& text) {
    ReportControl* c = control(name);
    if (!c) return false;
    c->text = text;
    return true;
}

bool Report::setPicture(const QString& name, const QImage& picture) {
    ReportControl* c = control(name);
    if (!c) return false;
    c->picture = picture;
    return true;
}

bool Report::setPictureFile(const QString& name, const QString& path) {
    QImage image;
    if (path.isEmpty() || !image.load(path)) return false;
    return setPicture(name, image);
}

QString Report::controlText(const ReportControl& c, const QHash<QString, QVariant>& values,
                            int page, int pages) const {
    switch (c.kind) {
        case ReportControlKind::Field:
            return values.value(c.dataField).toString();
        case ReportControlKind::PageNumber:
            return QString::number(page);
        case ReportControlKind::PageCount:
            return QString::number(pages);
        default: {
            QString t = c.text;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            return t;
        }
    }
}

Report::Band Report::measure(ReportSection section, const QHash<QString, QVariant>& values,
                             QPagedPaintDevice* device) const {
    Band band;
    band.section = section;
    band.values = values;
    band.height = sectionHeight(section);
    const double scale = device->logicalDpiY() / 1440.0;
    struct Growth {
        int bottom;
        int growth;
    };
    std::vector<Growth> growths;
    for (const auto& c : m_controls) {
        if (c.section != section || !c.canGrow || !isText(c.kind)) continue;
        const QString text = controlText(c, values, 1, 1);
        if (text.isEmpty()) continue;
        const QFontMetricsF fm(fontOf(c), device);
        const QRectF br =
            fm.boundingRect(QRectF(0, 0, c.rect.width() * scale, 1e7), textFlags(c), text);
        const int needed = int(std::ceil(br.height() / scale));
        if (needed > c.rect.height())
            growths.push_back({c.rect.bottom(), needed - c.rect.height()});
    }
    int maxGrowth = 0;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const ReportControl& c = m_controls[i];
        if (c.section != section) continue;
        int offset = 0;
        for (const auto& g : growths) {
            if (c.rect.top() >= g.bottom) offset = std::max(offset, g.growth);
        }
        if (offset) band.offsets.insert(int(i), offset);
    }
    for (const auto& g : growths) maxGrowth = std::max(maxGrowth, g.growth);
    band.height += maxGrowth;
    return band;
}

void Report::paintBand(QPainter& p, const Band& band, double top, int page, int pages,
                       double scale) const {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const ReportControl& c = m_controls[i];
        if (c.section != band.section) continue;
        const double offset = band.offsets.value(int(i)) + top;
        QRectF r(c.rect.x() * scale, (c.rect.y() + offset) * scale, c.rect.width() * scale,
                 c.rect.height() * scale);
        switch (c.kind) {
            case ReportControlKind::Line: {
                QPen pen(c.foreColor);
                pen.setWidthF(c.lineWidthPt * p.device()->logicalDpiY() / 72.0);
                p.setPen(pen);
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case ReportControlKind::Picture: {
                if (c.backColor.isValid()) p.fillRect(r, c.backColor);
                if (c.picture.isNull()) break;
                const QSizeF fitted =
                    QSizeF(c.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.x() + (r.width() - fitted.width()) / 2,
                                    r.y() + (r.height() - fitted.height()) / 2, fitted.width(),
                                    fitted.height());
                p.drawImage(target, c.picture);
                break;
            }
            default: {
                const QString text = controlText(c, band.values, page, pages);
                if (c.canGrow && isText(c.kind)) {
                    const QFontMetricsF fm(fontOf(c), p.device());
                    const double needed =
                        fm.boundingRect(QRectF(0, 0, r.width(), 1e7), textFlags(c), text).height();
                    r.setHeight(std::max(r.height(), needed));
                }
                if (c.backColor.isValid()) p.fillRect(r, c.backColor);
                p.setFont(fontOf(c));
                p.setPen(c.foreColor);
                p.drawText(r, textFlags(c), text);
                break;
            }
        }
    }
}

bool Report::render(QPagedPaintDevice* device, QString* error) {
    m_pageCount = 0;
    m_detailCount = 0;
    m_detailsPerPage.clear();
    m_lastError.clear();
    auto fail = [&](const QString& text) {
        m_lastError = text;
        if (error) *error = text;
        return false;
    };

    // The rows first: the page count must be known before the first page is painted.
    ReportData data;
    std::vector<QHash<QString, QVariant>> rows;
    try {
        if (m_init) m_init(data);
        while (m_fetch) {
            const bool end = m_fetch(data);
            if (end) break;
            rows.push_back(data.values());
        }
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return fail(QStringLiteral("The report's data could not be read."));
    }
    const QHash<QString, QVariant> last = rows.empty() ? data.values() : rows.back();
    const QHash<QString, QVariant> first = rows.empty() ? data.values() : rows.front();

    device->setPageLayout(m_pageLayout);
    const QRectF paintPt = m_pageLayout.paintRect(QPageLayout::Point);
    const double pageH = paintPt.height() * kTwipsPerPoint;
    auto visible = [&](ReportSection s) { return m_visible.value(int(s), true); };

    const Band pageHeader = measure(ReportSection::PageHeader, first, device);
    const Band pageFooter = measure(ReportSection::PageFooter, last, device);
    const double bodyTop = visible(ReportSection::PageHeader) ? pageHeader.height : 0;
    const double bodyBottom = pageH - (visible(ReportSection::PageFooter) ? pageFooter.height : 0);

    std::vector<Band> flow;
    if (visible(ReportSection::ReportHeader)) {
        flow.push_back(measure(ReportSection::ReportHeader, first, device));
    }
    if (visible(ReportSection::GroupHeader)) {
        flow.push_back(measure(ReportSection::GroupHeader, first, device));
    }
    for (const auto& row : rows) flow.push_back(measure(ReportSection::Detail, row, device));
    if (visible(ReportSection::GroupFooter)) {
        flow.push_back(measure(ReportSection::GroupFooter, last, device));
    }
    if (visible(ReportSection::ReportFooter)) {
        flow.push_back(measure(ReportSection::ReportFooter, last, device));
    }

    struct Placed {
        size_t band;
        double y;
    };
    std::vector<std::vector<Placed>> pages(1);
    m_detailsPerPage = {0};
    double y = bodyTop;
    for (size_t i = 0; i < flow.size(); ++i) {
        if (flow[i].height == 0) continue;
        const bool onFreshPage = pages.back().empty();
        if (y + flow[i].height > bodyBottom && !onFreshPage) {
            pages.emplace_back();
            m_detailsPerPage << 0;
            y = bodyTop;
        }
        pages.back().push_back({i, y});
        if (flow[i].section == ReportSection::Detail) ++m_detailsPerPage.last();
        y += flow[i].height;
    }
    m_detailCount = int(rows.size());
    m_pageCount = int(pages.size());

    QPainter p;
    if (!p.begin(device)) return fail(QStringLiteral("The report could not be printed."));
    const double scale = device->logicalDpiY() / 1440.0;
    for (int page = 0; page < m_pageCount; ++page) {
        if (page > 0) device->newPage();
        if (visible(ReportSection::PageHeader)) {
            paintBand(p, pageHeader, 0, page + 1, m_pageCount, scale);
        }
        for (const auto& placed : pages[size_t(page)]) {
            paintBand(p, flow[placed.band], placed.y, page + 1, m_pageCount, scale);
        }
        if (visible(ReportSection::PageFooter)) {
            paintBand(p, pageFooter, bodyBottom, page + 1, m_pageCount, scale);
        }
    }
    p.end();
    return true;
}

bool Report::renderToPdf(const QString& path, QString* error) {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Brivon Tessaron"));
    return render(&writer, error);
}

void Report::preview(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_pageLayout);
    printer.setDocName(m_title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(m_title);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { render(target); });
    dialog.exec();
}

void Report::showPreview(QWidget* parent) {
    auto* dialog = new QPrintPreviewDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(m_title);
    dialog->printer()->setPageLayout(m_pageLayout);
    dialog->printer()->setDocName(m_title);
    QPointer<Report> self(this);
    connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [self](QPrinter* target) {
        if (self) self->render(target);
    });
    connect(this, &QObject::destroyed, dialog, &QWidget::close);
    dialog->show();
}

}  // namespace brivon::ui
