// Printing a 6000 x 4000 image window into a 300-dpi PDF: the view's print
// step stretches the flattened picture in its overlapping tiles onto one
// 20 x 13.33-inch page, from the job's start to its end (the file written).
// Rates are megapixels per second of the picture (the median of the runs),
// beside ImageMagick writing the same picture as a one-page 300-dpi PDF
// (`convert in.ppm -density 300 -units PixelsPerInch out.pdf`, less its plain
// copy to PPM) in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "bench/PeerCommands.h"
#include "common/Random.h"
#include "common/imaging/OffscreenBuffers.h"
#include "document/LayeredImage.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Printing.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace {

constexpr int kImageWidth = 6000;
constexpr int kImageHeight = 4000;
constexpr int kDpi = 300;
constexpr double kMegapixels = kImageWidth * kImageHeight / 1e6;

struct PrintFixture {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CKZRDoc> doc;
    std::unique_ptr<CKZRView> view;

    PrintFixture() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qv_print_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        C_OffscreenBuffers::Instance().Create();
        SetRandomSeed(11);
        C_Image picture;  // the document's layer takes its pixels
        picture.Create(kImageWidth, kImageHeight, true, nullptr, 0);
        BYTE* bits = picture.GetBits();
        for (int i = 0, size = picture.GetBitsSize(); i < size; ++i)
            bits[i] = static_cast<BYTE>(RandomInt(256));
        doc = std::make_unique<CKZRDoc>();
        doc->SetFromImage(&picture, kDpi, 0, nullptr);
        view = std::make_unique<CKZRView>();
        doc->AddView(view.get());
        view->resize(400, 300);
        view->OnInitialUpdate();
        // The picture's natural size on a page of that size, edge to edge.
        const int placement[6] = {0, 0, kImageWidth * 1000 / kDpi, kImageHeight * 1000 / kDpi, 1, 1};
        doc->SetPrintPlacement(placement);
        // The composite, as preparing the job makes it.
        CPrintInfo info;
        info.m_bPreview = TRUE;
        view->OnPreparePrinting(&info);
    }

    // The flattened picture the job prints (the peer's input too).
    const C_Image* Composite() const { return view->PeekLayeredImage()->GetScratchImage(); }

    // One job: a PDF of one page written to the file.
    bool Print(const std::filesystem::path& file) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file.string()));
        printer->setResolution(kDpi);
        printer->setFullPage(false);
        printer->setPageLayout(QPageLayout(
            QPageSize(QSizeF(double(kImageWidth) / kDpi, double(kImageHeight) / kDpi), QPageSize::Inch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        CDC dc;
        dc.AttachPrintSurface(MakePrintSurface(std::move(printer)));
        CPrintInfo info;
        DOCINFO job;
        job.lpszDocName = "bench";
        if (dc.StartDoc(job) == SP_ERROR || dc.StartPage() == SP_ERROR)
            return false;
        view->OnPrint(&dc, &info);
        return dc.EndPage() != SP_ERROR && dc.EndDoc() != SP_ERROR;
    }
};

// Kept to the end of the process: Qt's own clean-up runs after static destructors.
PrintFixture& Fixture() {
    static PrintFixture* fixture = new PrintFixture;
    return *fixture;
}

bench::ScratchFolder& Folder() {
    static bench::ScratchFolder folder("qv_print_bench");
    return folder;
}

// ImageMagick's seconds for the PDF, less its plain copy to PPM; empty when
// convert is missing or fails.
const bench::RunTimes& MagickSeconds() {
    static const bench::RunTimes times = [] {
        const std::filesystem::path& folder = Folder().path;
        if (!bench::Have("/usr/bin/convert -version") ||
            !bench::WritePeerInputs(*Fixture().Composite(), folder))
            return bench::RunTimes();
        const std::string in = bench::Quote(folder / "in.ppm");
        return bench::PeerSeconds("/usr/bin/convert " + in + " -density 300 -units PixelsPerInch " +
                                      bench::Quote(folder / "out.pdf"),
                                  "/usr/bin/convert " + in + " " + bench::Quote(folder / "out.ppm"));
    }();
    return times;
}

void BM_PrintToPdf(benchmark::State& state) {
    PrintFixture& f = Fixture();
    if (!f.view->PeekLayeredImage() || !f.Composite()->IsValid()) {
        state.SkipWithError("the composite could not be made");
        return;
    }
    const std::filesystem::path out = Folder().path / "ours.pdf";
    bool printed = true;
    const double seconds =
        bench::TimeOnThreads(state, kMegapixels, true, [&] { printed = f.Print(out) && printed; });
    if (!printed) {
        state.SkipWithError("the job failed");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, true, seconds);
    state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
    const bench::RunTimes& magick = MagickSeconds();
    if (magick.Empty() || magick.Median() <= 0) {
        std::fprintf(stderr, "convert missing or failed: no same-run figure\n");
        return;
    }
    const double rate = kMegapixels / magick.Median();
    state.counters["magick_MP/s"] = rate;
    state.counters["ratio_to_magick"] = ours / rate;
    bench::ReportRuns(state, "magick_", magick);
}

}  // namespace

BENCHMARK(BM_PrintToPdf)->Name("PrintToPdf6000x4000_300dpi")->Apply(bench::Runs<>);
