#pragma once
// The display lines (their starts and heights) of every paragraph of a book text, as one page
// box lays them out, for the cutter to read instead of laying the paragraphs out itself.
//
// The text is split into blocks of BlockChars characters; a block holds the paragraphs that
// begin in it. A block is laid out whole, by whichever thread claims it first: the cutter's
// own thread when it needs the block, or a worker thread that runs ahead of the cutter and
// claims the next free block each time. While the worker is busy with the block the cutter
// needs, the cutter lays out the next free block itself, so both cores do layout work.
//
// Only whole paragraphs of the whole text are kept. The cutter asks for the paragraph it
// would lay out; when the measuring box cuts that paragraph short (the end of a chunk) or
// begins inside it, the question does not match a kept paragraph and the cutter lays the
// piece out itself, so its pages are the same with or without this table. A table belongs
// to one text and one layout (font, line width, text option) and is never used for another.
#include "platform/TextMeasurer.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class PageLook;

class ParagraphLayouts {
  public:
    static constexpr int BlockChars = 8192;

    // text is the pagination source (see paginationSource); config the page box's layout.
    // look, when given, is the book's look the paragraphs are set in (its source is text);
    // the table keeps copies of its own.
    ParagraphLayouts(QString text, const MeasureConfig& config, const PageLook* look = nullptr);
    ~ParagraphLayouts(); // stops the worker
    ParagraphLayouts(const ParagraphLayouts&) = delete;
    ParagraphLayouts& operator=(const ParagraphLayouts&) = delete;

    const QString& text() const { return text_; }
    const MeasureConfig& config() const { return config_; }
    // True when this table was made for that text, layout and look (none, or an equal one).
    bool isFor(const QString& text, const MeasureConfig& config,
               const PageLook* look = nullptr) const;

    // Starts the worker that lays blocks out ahead of the cutter; nothing happens when it
    // runs already, when every block is laid out, or when fonts cannot be used off the main
    // thread. Returns whether a worker runs.
    bool startWorker();
    // Stops the worker and waits for it: it ends after the paragraph it is laying out.
    // A block it had begun is left to be laid out again.
    void stopWorker();
    // Waits until the worker has gone through every block (for tests).
    void finishWorker();
    bool workerRunning() const { return worker_.joinable(); }

    // Calls add(line) for each display line of text[from, to) when that range is one whole
    // paragraph of the text, and returns true; false (nothing added) otherwise. own is the
    // cutter's measurer, for the blocks the cutter lays out itself. Only the thread that
    // cuts may call this.
    template <typename Add> bool lines(int from, int to, const TextMeasurer& own, Add add) {
        const Paragraph* p = paragraph(from, to, own);
        if (!p) return false;
        const std::vector<DisplayLine>& lines = blocks_[blockOf(from)].lines;
        for (int i = p->first; i < p->first + p->count; ++i)
            add(lines[static_cast<size_t>(i)]);
        return true;
    }

    // True once every block is laid out.
    bool complete() const;
    // Memory held for the lines, in bytes.
    size_t bytes() const;

  private:
    enum State : int { Free, Busy, Done };
    struct Paragraph {
        int from, to;     // the paragraph's characters, without its break
        int first, count; // its lines in the block's lines
    };
    struct Block {
        std::atomic<int> state{Free};
        std::vector<Paragraph> paragraphs;
        std::vector<DisplayLine> lines;
    };

    int blockOf(int pos) const { return pos / BlockChars; }
    const Paragraph* paragraph(int from, int to, const TextMeasurer& own);
    // Lays out every paragraph that begins in block k; false when stopped half way.
    bool layOutBlock(int k, const TextMeasurer& measurer, const PageLook* look,
                     const std::atomic<bool>* stop);
    bool claim(int k);
    void finish(int k);
    void work();

    QString text_;
    MeasureConfig config_;
    MeasureConfig workerConfig_; // the same layout with a font of its own for the worker
    std::unique_ptr<PageLook> look_;       // for the cutter's thread
    std::unique_ptr<PageLook> workerLook_; // with formats of its own for the worker
    std::atomic<bool> workerConfigUsable_{false};
    std::pair<qreal, qreal> measures_; // the page box font's measures of a sample
    int blockCount_ = 0;
    std::unique_ptr<Block[]> blocks_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
};

// The line starts kept for the layouts a book was cut with lately, so that going back to a
// page box size already seen cuts the book without laying it out again. Holds the tables
// of one text, the most recently used first: at most `capacity` of them, and beside the one
// in use only as many as fit in `budget` bytes with it, so a big book never keeps more than
// the table of its size and what the budget leaves room for. The budget holds two sizes of
// a book of 45 MB (its tables take 24 and 32 MB with a line's room above it counted).
class KeptLayouts {
  public:
    static constexpr size_t DefaultBudget = size_t{64} << 20;
    explicit KeptLayouts(int capacity = 2, size_t budget = DefaultBudget)
        : capacity_(capacity), budget_(budget) {}
    // The table for this text and layout: a kept one, or a new empty one (which may push
    // the least recently used out). Tables of another text are dropped.
    ParagraphLayouts& tableFor(const QString& text, const MeasureConfig& config,
                               const PageLook* look = nullptr);
    // Drops the least recently used tables, never the one in use, until all of them fit in
    // the budget (called when a run has filled the table in use).
    void keepWithinBudget();
    void stopWorkers();
    void clear() { tables_.clear(); }
    int count() const { return static_cast<int>(tables_.size()); }
    size_t bytes() const;
    size_t budget() const { return budget_; }

  private:
    int capacity_;
    size_t budget_;
    std::vector<std::unique_ptr<ParagraphLayouts>> tables_;
};
