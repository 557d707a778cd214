/*
 * Gathers seven square PNG resources, 16 to 256 pixels, into one icon.
 */
#include "shell/AppIcon.h"

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/assets/icons/folvane-%1.png").arg(size), QSize(size, size));
    return icon;
}
