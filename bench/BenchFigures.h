#pragma once
// What every benchmark of folvane-bench shares: times in seconds, medians, one figure a line,
// and message boxes answered at once.
#include "platform/Prompts.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

inline double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

// The median of the values; 0 when there are none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One figure as "name: value".
inline void print(const char* name, double value) {
    std::printf("%s: %.4g\n", name, value);
}

// Every message box answered at once: OK, the given answer to a question, an empty input,
// no file and no font chosen.
class AtOncePrompts : public Prompts {
  public:
    explicit AtOncePrompts(bool answer) : answer_(answer) {}
    void message(const QString&, const QString&) override {}
    bool ask(const QString&, const QString&) override { return answer_; }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    bool chooseFont(QString&, double&) override { return false; }

  private:
    bool answer_;
};
