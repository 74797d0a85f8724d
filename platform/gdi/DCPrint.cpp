#include <QPagedPaintDevice>

#include "platform/gdi/DC.h"

// Printer contexts: the painter is begun on the surface's device by StartDoc
// and ended by EndDoc or AbortDoc; drawing is refused outside an open page.

void CDC::AttachPrintSurface(std::unique_ptr<CPrintSurface> surface) {
    if (m_printDoc)
        AbortDoc();
    SelectObject(nullptr);
    m_printSurface = std::move(surface);
    m_printDoc = false;
    m_printPages = 0;
    m_printPageOpen = false;
    if (m_printSurface) {
        // Pages take colour: bitmaps made compatible with a printer are colour ones.
        m_mono = false;
        m_format = QImage::Format_RGB32;
    }
}

int CDC::StartDoc(const DOCINFO& info) {
    if (!m_printSurface || m_printDoc)
        return SP_ERROR;
    QPagedPaintDevice* device = m_printSurface->BeginJob(info);
    if (!device)
        return SP_ERROR;
    if (!m_painter.begin(device)) {
        m_printSurface->AbortJob();
        return SP_ERROR;
    }
    SetupPainter();
    m_printDoc = true;
    m_printPages = 0;
    m_printPageOpen = false;
    return 1;
}

int CDC::StartPage() {
    if (!m_printDoc || m_printPageOpen)
        return SP_ERROR;
    // The first page is the one the job opened on.
    if (m_printPages > 0 && !m_printSurface->NewPage())
        return SP_ERROR;
    ++m_printPages;
    m_printPageOpen = true;
    return 1;
}

int CDC::EndPage() {
    if (!m_printPageOpen)
        return SP_ERROR;
    m_printPageOpen = false;
    return 1;
}

int CDC::EndDoc() {
    if (!m_printDoc)
        return SP_ERROR;
    m_printDoc = false;
    m_printPageOpen = false;
    if (m_printPages == 0) {
        // Nothing was printed: the device would still put out a blank sheet.
        m_painter.end();
        m_printSurface->AbortJob();
        return 1;
    }
    if (!m_painter.end()) {
        m_printSurface->AbortJob();
        return SP_ERROR;
    }
    return m_printSurface->EndJob() ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    if (!m_printDoc)
        return SP_ERROR;
    m_printDoc = false;
    m_printPageOpen = false;
    m_painter.end();
    m_printSurface->AbortJob();
    return 1;
}
