#pragma once
// The headings of a big book, found on a thread of their own while the window cuts its pages
// and shows the first spread: the window takes them when they are ready. A search that was
// forgotten (the book closed, another one opened) runs to its end unseen.
#include "contents/Headings.h"

#include <QString>
#include <future>
#include <vector>

class HeadingsAside {
  public:
    // A text at least this long has its headings found aside; a shorter one is quick enough.
    static constexpr qsizetype BigText = qsizetype{1} << 20;

    HeadingsAside() = default;
    ~HeadingsAside(); // waits for the searches still under way
    HeadingsAside(const HeadingsAside&) = delete;
    HeadingsAside& operator=(const HeadingsAside&) = delete;

    // Starts finding the contents of the text (contentsOfBook); a search before is forgotten.
    void start(const QString& textPath, const QString& text);
    // The contents asked for last are of no more use.
    void forget();
    // Whether contents were asked for and not taken yet.
    bool wanted() const { return wanted_; }
    // Once the contents asked for last are found: true, with them in entries, and they are
    // no more wanted. False while they are being found (unless told to wait for them), or
    // when none are wanted.
    bool take(std::vector<ContentsEntry>& entries, bool wait = false);

  private:
    void dropFinished();

    std::future<std::vector<ContentsEntry>> search_;
    bool wanted_ = false;
    std::vector<std::future<std::vector<ContentsEntry>>> forgotten_;
};
