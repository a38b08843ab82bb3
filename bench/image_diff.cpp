// Compares two pictures of the same size for a before/after look at a drawing change: prints
// how many pixels differ, by more than a tolerance per channel, and writes the differing pixels
// in red over a faded copy of the first picture.
//   build/bench/image_diff A.png B.png [DIFF.png] [TOLERANCE]
#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: image_diff A.png B.png [DIFF.png] [TOLLERANZA]\n");
        return 2;
    }
    const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        std::fprintf(stderr, "immagini illeggibili o di misure diverse\n");
        return 2;
    }
    const int tolerance = argc > 4 ? std::atoi(argv[4]) : 0;
    QImage diff(a.size(), QImage::Format_RGB32);
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* pd = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const bool differs = std::abs(qRed(pa[x]) - qRed(pb[x])) > tolerance ||
                                 std::abs(qGreen(pa[x]) - qGreen(pb[x])) > tolerance ||
                                 std::abs(qBlue(pa[x]) - qBlue(pb[x])) > tolerance;
            differing += differs;
            const int grey = 192 + qGray(pa[x]) / 4;
            pd[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
        }
    }
    const long total = long(a.width()) * a.height();
    std::printf("%ld of %ld pixels differ (%.3f %%)\n", differing, total, 100.0 * double(differing) / double(total));
    if (argc > 3 && !diff.save(QString::fromLocal8Bit(argv[3]))) return 1;
    return 0;
}
