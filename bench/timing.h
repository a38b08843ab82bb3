#pragma once
// Times a step several times: the median and the worst, in milliseconds.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace corvane::bench {

struct Timing {
    double median, worst;
};

// step(r) is called for r = 0 .. repeats - 1.
inline Timing time_it(int repeats, const std::function<void(int)>& step) {
    std::vector<double> ms;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        step(r);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace corvane::bench
