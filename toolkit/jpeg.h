#pragma once
// JPEG through libjpeg: the only decoder and encoder the program uses.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Jpeg {

// Decodes a baseline or progressive stream. Gray streams give
// Format_Grayscale8, colour ones colourFormat: Format_RGB32, or
// Format_RGB888 (three bytes a pixel instead of four, the same colours), or
// Format_Grayscale8 to ask for the smallest exact format: one byte a pixel
// when every decoded pixel is neutral (red = green = blue), Format_RGB888
// otherwise.
// On a corrupt or truncated stream returns a null image and, if asked, the
// reason in *error.
QImage Decode(const QByteArray &data, QString *error = nullptr,
              QImage::Format colourFormat = QImage::Format_RGB32);

// Reads only the header: the picture's size, or an invalid size and, if
// asked, the reason when Decode would refuse the stream before its first row.
QSize Size(const QByteArray &data, QString *error = nullptr);

// Encodes baseline JPEG. Format_Grayscale8 is written as one gray
// component; anything else as YCbCr without chroma subsampling.
// Returns an empty array on failure.
QByteArray Encode(const QImage &image, int quality, QString *error = nullptr);

} // namespace Jpeg
