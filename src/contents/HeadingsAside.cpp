#include "contents/HeadingsAside.h"

#include <algorithm>
#include <chrono>

HeadingsAside::~HeadingsAside() = default; // each future of std::async waits for its thread

void HeadingsAside::start(const QString& textPath, const QString& text) {
    forget();
    // The thread keeps its own reference to the text (its characters are shared, not copied),
    // so the book may close meanwhile.
    search_ =
        std::async(std::launch::async, [textPath, text] { return contentsOfBook(textPath, text); });
    wanted_ = true;
}

void HeadingsAside::forget() {
    wanted_ = false;
    if (search_.valid()) forgotten_.push_back(std::move(search_));
    dropFinished();
}

bool HeadingsAside::take(std::vector<ContentsEntry>& entries, bool wait) {
    dropFinished();
    if (!wanted_ || !search_.valid()) return false;
    if (!wait && search_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    wanted_ = false;
    entries = search_.get();
    return true;
}

void HeadingsAside::dropFinished() {
    forgotten_.erase(std::remove_if(forgotten_.begin(), forgotten_.end(),
                                    [](const std::future<std::vector<ContentsEntry>>& f) {
                                        return f.wait_for(std::chrono::seconds(0)) ==
                                               std::future_status::ready;
                                    }),
                     forgotten_.end());
}
