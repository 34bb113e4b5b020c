#pragma once
// JPEG through libjpeg: the only decoder and encoder the program uses.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Jpeg {

// Decodes a baseline or progressive stream. Gray streams give
// Format_Grayscale8, colour ones Format_RGB32. On a corrupt or truncated
// stream returns a null image and, if asked, the reason in *error.
QImage Decode(const QByteArray &data, QString *error = nullptr);

// Encodes baseline JPEG. Format_Grayscale8 is written as one gray
// component; anything else as YCbCr without chroma subsampling.
// Returns an empty array on failure.
QByteArray Encode(const QImage &image, int quality, QString *error = nullptr);

} // namespace Jpeg
