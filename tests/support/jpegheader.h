// The frame header of a JPEG stream, found by walking its segments from SOI:
// whether it is baseline (SOF0), its size and each component's sampling byte.
#pragma once

#include <QByteArray>
#include <QList>

struct FrameHeader
{
    bool baseline = false;
    int width = 0, height = 0;
    int components = -1; // -1: no frame header
    QList<int> sampling;
};

inline FrameHeader frameHeader(const QByteArray &jpeg)
{
    FrameHeader header;
    const auto byte = [&](qsizetype i) { return int(uchar(jpeg[i])); };
    qsizetype i = 2; // after SOI
    while (i + 4 <= jpeg.size() && byte(i) == 0xFF) {
        const int marker = byte(i + 1);
        // SOF0 to SOF15; C4, C8 and CC are other segments (DHT, JPG, DAC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            header.baseline = marker == 0xC0;
            if (i + 9 < jpeg.size()) {
                header.height = byte(i + 5) << 8 | byte(i + 6);
                header.width = byte(i + 7) << 8 | byte(i + 8);
                header.components = byte(i + 9);
            }
            for (int c = 0; c < header.components && i + 11 + 3 * c < jpeg.size(); ++c)
                header.sampling << byte(i + 11 + 3 * c);
            return header;
        }
        i += 2 + (byte(i + 2) << 8 | byte(i + 3));
    }
    return header;
}
