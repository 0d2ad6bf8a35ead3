// Build tool: writes the program's icon as PNG files into an icon theme tree,
// OUT/hicolor/SIZExSIZE/apps/korpel.png, for installing with the program.
#include <cstdio>
#include <string>

#include <QDir>
#include <QImage>

#include "korpel_icon.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    for (int size : korpel::ui::kKorpelIconSizes) {
        const QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) || !korpel::ui::DrawKorpelIcon(size).save(dir + QStringLiteral("/korpel.png"), "PNG")) {
            std::fprintf(stderr, "%s: cannot write the %dx%d icon into %s\n", argv[0], size, size, qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
