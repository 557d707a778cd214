// folvane-bench --window: the book opened in the real main window, as a reader opens it.
//
// The reader starts in a fresh program directory (the toolbar pictures copied there, no
// preference or layout file, so the design font), the book lies in its book directory, and
// the open command is run as if the book had been picked on the bookshelf. For each window
// size, rounds of: a run with the layout worker off, a run with it on, and a bare layout pass
// of the same text at the same page width and font. Figures:
//   window_run_s            open command to the last page cut, worker off (median)
//   window_over_layout      that over the bare layout pass of the same round (median)
//   two_core_run_s          the same with the worker on
//   two_core_over_layout    that over the bare layout pass of the same round (median)
//   max_stall_ms            longest gap between the beats of a 10 ms timer during the runs
//   stall_after_load_ms     the same without the first gap, which holds the file's load
//   load_decode_ms          loading and decoding the book file alone (median)
//   window_first_spread_ms  open command to the first spread painted (median)
//   recut_cached_ms         a resize back to a size cut before, to the last page cut (median)
//   cache_bytes             memory of the line starts kept then
//   rss_mb_empty            the process's resident memory with the reader up and no book open
//   rss_mb_after_cut        the same with the book open and cut at the size (worker on)
//   rss_bytes_per_text_byte (rss_mb_after_cut - rss_mb_empty) over the book file's bytes
//   kept_mb_after_cut       the line starts kept then (the one size cut)
//   rss_mb_after_recuts     after the ten re-cuts that follow (`recuts`), five away and five
//                           back, with `recut_growth_mb` the growth since the cut, and
//                           `recut_growth_beyond_kept_mb` that less the growth of the line
//                           starts kept (kept_mb_after_recuts: both sizes)
//
// folvane-bench --recut-memory [--size WxH]... [BOOK]: the book opened in the window at the
// first size, then cut anew for each size after it in turn; after the open and after each
// cut, the process's resident memory (rss_mb), the line starts kept (kept_mb, kept_sizes)
// and the pages; after the open, every spread is shown in turn (rss_mb_after_paging).
#include "BenchFigures.h"
#include "core/ReaderState.h"
#include "formats/RichTextControl.h"
#include "pages/PageFrame.h"
#include "pages/PaginationRun.h"
#include "pages/Paginator.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"
#include "platform/Prompts.h"
#include "platform/TextMeasurer.h"
#include "shell/BookMain.h"
#include "shell/Geometry.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

namespace {

struct RunFigures {
    double runS = 0;
    double firstSpreadMs = -1;
    double maxStallMs = 0;
    double stallAfterLoadMs = 0; // without the gap up to the first beat
};

// Watches a run: the beats of a 10 ms timer and the first paint of a spread.
class RunWatch : public QObject {
  public:
    RunWatch(BookMain& w, ReaderState& state) : w_(w), state_(state) {
        beat_.setInterval(10);
        connect(&beat_, &QTimer::timeout, this, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            figures.maxStallMs = std::max(figures.maxStallMs, now - lastBeat_);
            if (beats_++ > 0)
                figures.stallAfterLoadMs = std::max(figures.stallAfterLoadMs, now - lastBeat_);
            lastBeat_ = now;
        });
        w_.spread()->page(0)->viewport()->installEventFilter(this);
    }
    void begin() {
        figures = RunFigures();
        clock_.start();
        lastBeat_ = 0;
        beats_ = 0;
        beat_.start();
    }
    void end() {
        const double now = clock_.nsecsElapsed() / 1e6;
        figures.runS = now / 1e3;
        figures.maxStallMs = std::max(figures.maxStallMs, now - lastBeat_);
        figures.stallAfterLoadMs = std::max(figures.stallAfterLoadMs, now - lastBeat_);
        beat_.stop();
    }
    RunFigures figures;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && beat_.isActive() && figures.firstSpreadMs < 0 &&
            state_.PageCount >= 2 && !w_.spread()->page(0)->text().isEmpty())
            figures.firstSpreadMs = clock_.nsecsElapsed() / 1e6;
        return QObject::eventFilter(o, e);
    }

  private:
    BookMain& w_;
    ReaderState& state_;
    QTimer beat_;
    QElapsedTimer clock_;
    double lastBeat_ = 0;
    int beats_ = 0;
};

void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Resizes the window (outer size) and waits until the run that follows has finished.
bool resizeAndWait(BookMain& w, QSize outer) {
    bool finished = false;
    QEventLoop loop;
    const auto c = QObject::connect(w.pagination(), &PaginationRun::runFinished, [&] {
        finished = true;
        loop.quit();
    });
    w.resize(outer - (w.frameGeometry().size() - w.size()));
    if (!finished) {
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(c);
    return finished;
}

// The pages, told apart by their SHA-1 (each page with its length), so that the bench holds
// no copy of them while it measures the reader's memory.
struct PagesDigest {
    int count = 0;
    QByteArray sha1;
    bool operator==(const PagesDigest&) const = default;
};

template <typename It> PagesDigest digestOf(It begin, It end) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    PagesDigest d;
    for (It it = begin; it != end; ++it, ++d.count) {
        const qint64 length = it->size();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(it->constData()),
                                    it->size() * qsizetype{2}));
    }
    d.sha1 = hash.result();
    return d;
}

PagesDigest pagesOf(const ReaderState& s) {
    return digestOf(s.Pages.begin(), s.Pages.begin() + s.PageCount);
}

// A cut without any kept layout or worker, for the window's present page size, with the
// book's own look and pictures when the reader cuts with them.
PagesDigest freshCut(BookMain& w) {
    const RichTextControl& book = w.rtfPage();
    const bool look = w.pagination()->ownLook() && (!book.look().empty() || !book.pictures().empty());
    const QStringList pages = look ? cutPages(*w.spread()->page(2), book.text(), book.look(), nullptr,
                                              book.pictures())
                                   : cutPages(*w.spread()->page(2), book.text());
    return digestOf(pages.begin(), pages.end());
}

// The resident memory of the process, in megabytes.
double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int windowBench(const QString& bookPath, const std::vector<QSize>& sizes, int rounds) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QDir assets(QStringLiteral(FOLVANE_SOURCE_DIR "/assets"));
    for (const QString& f : assets.entryList({QStringLiteral("*.bmp")}))
        QFile::copy(assets.filePath(f), dir.filePath(f));
    QDir(dir.path()).mkdir(QStringLiteral("books"));
    const QString book = dir.filePath(QStringLiteral("books/") + QFileInfo(bookPath).fileName());
    if (!QFile::copy(bookPath, book)) {
        std::fprintf(stderr, "folvane-bench: cannot copy %s\n", qPrintable(bookPath));
        return 1;
    }
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());

    ReaderState state;
    AtOncePrompts prompts{true}; // every question answered Yes
    BookMain w(state, prompts);
    w.endProcess = [] {};
    w.colorDepth = [] { return 24; };
    if (!w.Load()) return 1;
    w.showNormal();
    settle();
    RunWatch watch(w, state);

    std::printf("book: %s\n", qPrintable(QDir::toNativeSeparators(bookPath)));
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("nproc: %d\n", QThread::idealThreadCount());
    std::printf("load_average_before: %s\n", qPrintable(loadAverage()));
    w.CloseCurrentBook(true);
    settle();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    const double emptyMb = residentMb();
    const double bookBytes = static_cast<double>(QFileInfo(bookPath).size());
    for (const QSize& size : sizes) {
        w.CloseCurrentBook(true);
        w.resize(size - (w.frameGeometry().size() - w.size())); // no book: nothing to cut
        settle();
        std::printf("window_outer: %dx%d\n", w.frameGeometry().width(), w.frameGeometry().height());
        std::vector<double> oneRun, oneRatio, twoRun, twoRatio, firstSpread, twoFirstSpread,
            layouts;
        double stall = 0, twoStall = 0, afterLoad = 0;
        bool samePages = true;
        PagesDigest onePages;
        for (int round = 0; round < rounds; ++round) {
            PagesDigest pages[2];
            RunFigures figures[2];
            for (const bool worker : {false, true}) {
                w.CloseCurrentBook(true);
                w.pagination()->forgetKeptLayouts();
                w.pagination()->setLayoutWorker(worker);
                settle();
                watch.begin();
                w.LoadChosenBook(book); // the open command, the book picked at once
                watch.end();
                figures[worker] = watch.figures;
                pages[worker] = pagesOf(state);
            }
            samePages = samePages && pages[0] == pages[1];
            onePages = pages[0];
            const TextMeasurer m(w.spread()->page(2)->measureConfig());
            QElapsedTimer t;
            t.start();
            if (m.lineCount(w.rtfPage().text()) <= 0) return 1;
            const double layout = t.nsecsElapsed() / 1e9;
            layouts.push_back(layout);
            oneRun.push_back(figures[0].runS);
            oneRatio.push_back(figures[0].runS / layout);
            twoRun.push_back(figures[1].runS);
            twoRatio.push_back(figures[1].runS / layout);
            firstSpread.push_back(figures[0].firstSpreadMs);
            twoFirstSpread.push_back(figures[1].firstSpreadMs);
            stall = std::max(stall, figures[0].maxStallMs);
            afterLoad =
                std::max({afterLoad, figures[0].stallAfterLoadMs, figures[1].stallAfterLoadMs});
            twoStall = std::max(twoStall, figures[1].maxStallMs);
        }
        const double cutMb = residentMb(); // before the fresh cut below adds its own pages
        std::printf("pages: %d\n", onePages.count);
        std::printf("lines_per_page: %d\n", state.LinesPerPage);
        print("layout_pass_s", median(layouts));
        print("window_run_s", median(oneRun));
        print("window_over_layout", median(oneRatio));
        print("max_stall_ms", stall);
        print("stall_after_load_ms", afterLoad);
        print("window_first_spread_ms", median(firstSpread));
        print("two_core_run_s", median(twoRun));
        print("two_core_over_layout", median(twoRatio));
        print("two_core_max_stall_ms", twoStall);
        print("two_core_first_spread_ms", median(twoFirstSpread));
        std::printf("two_core_same_pages: %s\n", samePages ? "yes" : "NO");
        std::printf("fresh_cut_same_pages: %s\n", onePages == freshCut(w) ? "yes" : "NO");

        print("rss_mb_empty", emptyMb);
        print("rss_mb_after_cut", cutMb);
        const double keptAfterCut =
            static_cast<double>(w.pagination()->keptLayoutBytes()) / 1048576.0;
        print("kept_mb_after_cut", keptAfterCut);
        print("rss_bytes_per_text_byte", (cutMb - emptyMb) * 1048576.0 / std::max(bookBytes, 1.0));

        // Away to another size and back: the second cut at this size reads the kept starts.
        // Ten re-cuts at least, for the memory they leave behind.
        const QSize here = w.frameGeometry().size();
        const QSize other = here.width() > 800 ? QSize(618, 432) : QSize(1000, 800);
        w.pagination()->setLayoutWorker(true);
        std::vector<double> recuts;
        const int recutRounds = std::max(rounds, 5);
        for (int round = 0; round < recutRounds; ++round) {
            resizeAndWait(w, other);
            QElapsedTimer t;
            t.start();
            const bool back = resizeAndWait(w, here);
            recuts.push_back(back ? t.nsecsElapsed() / 1e6 : -1);
        }
        print("recut_cached_ms", median(recuts));
        std::printf("recuts: %d\n", 2 * recutRounds);
        const double recutMb = residentMb();
        print("rss_mb_after_recuts", recutMb);
        print("recut_growth_mb", recutMb - cutMb);
        const double keptAfterRecuts =
            static_cast<double>(w.pagination()->keptLayoutBytes()) / 1048576.0;
        print("kept_mb_after_recuts", keptAfterRecuts);
        print("recut_growth_beyond_kept_mb", recutMb - cutMb - (keptAfterRecuts - keptAfterCut));
        print("cache_bytes", static_cast<double>(w.pagination()->keptLayoutBytes()));
        std::printf("kept_sizes: %d\n", w.pagination()->keptLayoutCount());
        std::printf("recut_same_pages: %s\n", pagesOf(state) == freshCut(w) ? "yes" : "NO");
    }
    std::vector<double> loads;
    for (int i = 0; i < 5; ++i) {
        RichTextControl rtf;
        QElapsedTimer t;
        t.start();
        if (!rtf.loadFile(book, BookLoadType::PlainText)) return 1;
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    print("load_decode_ms", median(loads));
    std::printf("load_average_after: %s\n", qPrintable(loadAverage()));
#ifdef __GLIBC__
    malloc_trim(0); // what is left when the allocator gives back all it can
    std::printf("rss_mb_after_malloc_trim: %.1f\n", residentMb());
#endif
    w.pagination()->stopLayoutWork();
    QDir::setCurrent(oldCwd);
    return 0;
}

int recutMemoryBench(const QString& bookPath, const std::vector<QSize>& sizes) {
    QTemporaryDir dir;
    if (!dir.isValid() || sizes.empty()) return 1;
    const QDir assets(QStringLiteral(FOLVANE_SOURCE_DIR "/assets"));
    for (const QString& f : assets.entryList({QStringLiteral("*.bmp")}))
        QFile::copy(assets.filePath(f), dir.filePath(f));
    QDir(dir.path()).mkdir(QStringLiteral("books"));
    const QString book = dir.filePath(QStringLiteral("books/") + QFileInfo(bookPath).fileName());
    if (!QFile::copy(bookPath, book)) {
        std::fprintf(stderr, "folvane-bench: cannot copy %s\n", qPrintable(bookPath));
        return 1;
    }
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ReaderState state;
    AtOncePrompts prompts{true};
    BookMain w(state, prompts);
    w.endProcess = [] {};
    w.colorDepth = [] { return 24; };
    if (!w.Load()) return 1;
    w.showNormal();
    w.resize(sizes.front() - (w.frameGeometry().size() - w.size())); // no book: nothing to cut
    settle();
    std::printf("book: %s\n", qPrintable(QDir::toNativeSeparators(bookPath)));
    std::printf("rss_mb_before_open: %.1f\n", residentMb());
    w.LoadChosenBook(book);
    const auto report = [&](int cut) {
        std::printf("cut %d: window %dx%d pages %d (store %zu) rss_mb %.1f kept_mb %.1f "
                    "kept_sizes %d\n",
                    cut, w.frameGeometry().width(), w.frameGeometry().height(), state.PageCount,
                    state.Pages.size(), residentMb(),
                    w.pagination()->keptLayoutBytes() / 1048576.0,
                    w.pagination()->keptLayoutCount());
        std::fflush(stdout);
    };
    report(0);
    // Every spread of the book shown and painted in turn, its pictures decoded as they come.
    for (int page = 1; page <= state.PageCount; page += 2) {
        w.spread()->DisplayPages(page);
        w.spread()->page(0)->viewport()->repaint();
        w.spread()->page(1)->viewport()->repaint();
    }
    settle();
    std::printf("rss_mb_after_paging: %.1f\n", residentMb());
    w.spread()->DisplayPages(1);
    settle();
    for (size_t i = 1; i < sizes.size(); ++i) {
        if (!resizeAndWait(w, sizes[i])) return 1;
        settle();
        report(static_cast<int>(i));
    }
#ifdef __GLIBC__
    malloc_trim(0); // what is left when the allocator gives back all it can
    std::printf("rss_mb_after_malloc_trim: %.1f\n", residentMb());
#endif
    w.pagination()->stopLayoutWork();
    QDir::setCurrent(oldCwd);
    return 0;
}
