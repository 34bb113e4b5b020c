#pragma once
// The program's pictures, drawn from their coordinates. `scale` draws the
// same picture at a higher density (2 gives twice the pixels each way) with
// every coordinate still in the picture's own 1x pixels.

#include <QImage>

namespace Drawing {

QImage Frame(qreal scale = 1);     // 750 x 570, colour: the window chrome
QImage Banner(qreal scale = 1);    // 360 x 100, colour: credits
QImage Standing(qreal scale = 1);  // 503 x 470, Format_Grayscale8
QImage Seated(qreal scale = 1);    // 600 x 470, colour
QImage Icon(int size = 32);        // size x size, 24-bit colour

} // namespace Drawing
