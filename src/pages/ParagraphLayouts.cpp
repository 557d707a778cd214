#include "pages/ParagraphLayouts.h"

#include "pages/PageLook.h"
#include "pages/Paginator.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>

namespace {

// A font equal to `font` with private data of its own: a copy of a QFont shares its data,
// which caches the font engines of the thread that used it last, so a font used on two
// threads at once needs one copy per thread.
QFont unsharedFont(const QFont& font) {
    QFont copy(font.family()); // this constructor always makes new private data
    copy.fromString(font.toString());
    copy.setFamilies(font.families());
    copy.setHintingPreference(font.hintingPreference());
    copy.setKerning(font.kerning());
    copy.setResolveMask(font.resolveMask());
    return copy;
}

// What a font's measures of a sample come to, to tell whether two fonts measure text alike
// (they may differ in what the comparison of fonts does not see, such as the resolution
// they were made for).
std::pair<qreal, qreal> sampleMeasures(const QFont& font) {
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog. "
                                          "0123456789 \u00c4\u00d6\u00dc\u00e9\t\u0436");
    const QFontMetricsF metrics(font);
    return {metrics.lineSpacing(), metrics.horizontalAdvance(sample)};
}

} // namespace

ParagraphLayouts::ParagraphLayouts(QString text, const MeasureConfig& config,
                                   const PageLook* look)
    : text_(std::move(text)), config_(config) {
    if (look) {
        look_ = look->copyForThread();
        workerLook_ = look->copyForThread();
    }
    blockCount_ = static_cast<int>((text_.size() + BlockChars - 1) / BlockChars);
    blocks_ = std::make_unique<Block[]>(static_cast<size_t>(std::max(blockCount_, 1)));
    workerConfig_ = config_;
    workerConfig_.font = unsharedFont(config_.font);
    workerConfigUsable_ = workerConfig_.font == config_.font;
    measures_ = sampleMeasures(config_.font);
}

ParagraphLayouts::~ParagraphLayouts() {
    stopWorker();
}

bool ParagraphLayouts::isFor(const QString& text, const MeasureConfig& config,
                             const PageLook* look) const {
    if (!sameText(text_, text) || !sameLayout(config_, config)) return false;
    if (!look || !look_) return !look && !look_;
    return look_->sameAs(*look);
}

bool ParagraphLayouts::claim(int k) {
    int expected = Free;
    return blocks_[k].state.compare_exchange_strong(expected, Busy, std::memory_order_acquire);
}

void ParagraphLayouts::finish(int k) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        blocks_[k].state.store(Done, std::memory_order_release);
    }
    done_.notify_all();
}

bool ParagraphLayouts::layOutBlock(int k, const TextMeasurer& measurer, const PageLook* look,
                                   const std::atomic<bool>* stop) {
    Block& block = blocks_[k];
    block.paragraphs.clear();
    block.lines.clear();
    const int end = static_cast<int>(text_.size());
    const int blockEnd = std::min(end, (k + 1) * BlockChars);
    // The first paragraph that begins in the block: at its start, or after the first break
    // in it (a CR LF that the block start splits is one break).
    int from = k * BlockChars;
    if (from > 0) {
        const QChar before = text_.at(from - 1);
        const bool startsHere =
            TextMeasurer::isParagraphBreak(before) &&
            !(before == QLatin1Char('\r') && from < end && text_.at(from) == QLatin1Char('\n'));
        if (!startsHere) {
            const int br = TextMeasurer::findBreak(text_, from, end);
            if (br == end) return true; // no paragraph begins here
            from = br + TextMeasurer::breakLength(text_, br, end);
        }
    }
    while (from < blockEnd) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const int to = TextMeasurer::findBreak(text_, from, end);
        // A paragraph longer than a chunk is never measured whole; skip its layout.
        if (to - from <= ChunkSize) {
            Paragraph p{from, to, static_cast<int>(block.lines.size()), 0};
            const auto push = [&block](const DisplayLine& line) { block.lines.push_back(line); };
            ParagraphLook styled;
            if (look && look->paragraphLook(from, to, styled))
                measurer.forEachLine(text_, from, to, styled, push);
            else
                measurer.forEachLine(text_, from, to, push);
            p.count = static_cast<int>(block.lines.size()) - p.first;
            block.paragraphs.push_back(p);
        }
        if (to == end) break;
        from = to + TextMeasurer::breakLength(text_, to, end);
    }
    // Kept for as long as the size is among the recent ones: no room to spare.
    block.paragraphs.shrink_to_fit();
    block.lines.shrink_to_fit();
    return true;
}

const ParagraphLayouts::Paragraph* ParagraphLayouts::paragraph(int from, int to,
                                                               const TextMeasurer& own) {
    if (from < 0 || to < from || to > text_.size()) return nullptr;
    const int k = std::min(blockOf(from), std::max(blockCount_ - 1, 0));
    Block& block = blocks_[k];
    while (block.state.load(std::memory_order_acquire) != Done) {
        if (claim(k)) {
            layOutBlock(k, own, look_.get(), nullptr);
            finish(k);
            break;
        }
        // The worker is on this block: lay the next free one out meanwhile.
        bool helped = false;
        for (int next = k + 1; next < blockCount_ && next <= k + 4; ++next) {
            if (claim(next)) {
                layOutBlock(next, own, look_.get(), nullptr);
                finish(next);
                helped = true;
                break;
            }
        }
        if (!helped) {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [&] { return block.state.load(std::memory_order_acquire) != Busy; });
        }
    }
    const auto it = std::lower_bound(block.paragraphs.begin(), block.paragraphs.end(), from,
                                     [](const Paragraph& p, int pos) { return p.from < pos; });
    if (it == block.paragraphs.end() || it->from != from || it->to != to) return nullptr;
    return &*it;
}

void ParagraphLayouts::work() {
    // Qt 6 lays text out on any thread, but the worker's font must measure as the page
    // box's does; if not, the cutter does all the work.
    if (sampleMeasures(workerConfig_.font) != measures_) {
        workerConfigUsable_ = false;
        return;
    }
    const TextMeasurer measurer(workerConfig_);
    for (int k = 0; k < blockCount_; ++k) {
        if (stop_.load(std::memory_order_relaxed)) return;
        if (!claim(k)) continue;
        if (!layOutBlock(k, measurer, workerLook_.get(), &stop_)) {
            // Stopped half way: the block goes back to be laid out again.
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                blocks_[k].state.store(Free, std::memory_order_release);
            }
            done_.notify_all();
            return;
        }
        finish(k);
    }
}

bool ParagraphLayouts::startWorker() {
    if (worker_.joinable()) return true;
    if (!workerConfigUsable_ || complete()) return false;
    stop_.store(false);
    worker_ = std::thread([this] { work(); });
    return true;
}

void ParagraphLayouts::stopWorker() {
    if (!worker_.joinable()) return;
    stop_.store(true);
    worker_.join();
}

void ParagraphLayouts::finishWorker() {
    if (worker_.joinable()) worker_.join();
}

bool ParagraphLayouts::complete() const {
    for (int k = 0; k < blockCount_; ++k)
        if (blocks_[k].state.load(std::memory_order_acquire) != Done) return false;
    return true;
}

size_t ParagraphLayouts::bytes() const {
    size_t total = sizeof(*this) + sizeof(Block) * static_cast<size_t>(std::max(blockCount_, 1));
    for (int k = 0; k < blockCount_; ++k) {
        if (blocks_[k].state.load(std::memory_order_acquire) != Done) continue;
        total += blocks_[k].paragraphs.capacity() * sizeof(Paragraph) +
                 blocks_[k].lines.capacity() * sizeof(DisplayLine);
    }
    return total;
}

ParagraphLayouts& KeptLayouts::tableFor(const QString& text, const MeasureConfig& config,
                                        const PageLook* look) {
    for (auto it = tables_.begin(); it != tables_.end(); ++it) {
        if ((*it)->isFor(text, config, look)) {
            std::rotate(tables_.begin(), it, it + 1); // most recently used first
            return *tables_.front();
        }
    }
    // Another book: the tables of the one before are of no more use.
    if (!tables_.empty() && !sameText(tables_.front()->text(), text)) tables_.clear();
    while (!tables_.empty() && static_cast<int>(tables_.size()) >= capacity_)
        tables_.pop_back();
    tables_.insert(tables_.begin(), std::make_unique<ParagraphLayouts>(text, config, look));
    return *tables_.front();
}

void KeptLayouts::keepWithinBudget() {
    while (tables_.size() > 1 && bytes() > budget_)
        tables_.pop_back();
}

void KeptLayouts::stopWorkers() {
    for (auto& t : tables_)
        t->stopWorker();
}

size_t KeptLayouts::bytes() const {
    size_t total = 0;
    for (const auto& t : tables_)
        total += t->bytes();
    return total;
}
