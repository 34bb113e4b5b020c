#include "jpeg.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports fatal errors through error_exit, which must not return.
// We longjmp back into the C-style functions below; they hold no C++ object
// whose destructor the jump could skip, and libjpeg's own frames are C.

namespace {

// A corrupt header must not make us allocate gigabytes.
constexpr JDIMENSION MaxSide = 16384;
constexpr quint64 MaxPixels = quint64(8192) * 8192;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Keeps the text instead of printing it to stderr.
extern "C" void onOutputMessage(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
}

extern "C" void onEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace output
    // Missing data is padded with grey by libjpeg; a half-grey picture is a
    // broken picture, so both of these end the decode.
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        onErrorExit(cinfo);
    if (cinfo->err->num_warnings++ == 0)
        onOutputMessage(cinfo);
}

void installErrorManager(ErrorManager *err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = onErrorExit;
    err->pub.output_message = onOutputMessage;
    err->pub.emit_message = onEmitMessage;
    err->message[0] = '\0';
}

struct DecodeState
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    bool created;
    bool packedColour; // colour rows as R, G, B bytes instead of 32-bit pixels
    bool neutralToGray; // with packedColour: gray rows while every pixel is neutral
};

// Reads the header and picks the output colour space. Returns false with
// err.message set on failure; the caller destroys the decompressor.
bool readHeader(DecodeState *s, const unsigned char *data, unsigned long size)
{
    std::memset(&s->cinfo, 0, sizeof s->cinfo);
    installErrorManager(&s->err);
    s->cinfo.err = &s->err.pub;
    s->created = false;
    if (setjmp(s->err.jump))
        return false;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, size);
    jpeg_read_header(&s->cinfo, TRUE);

    if (s->cinfo.image_width == 0 || s->cinfo.image_height == 0
        || s->cinfo.image_width > MaxSide || s->cinfo.image_height > MaxSide
        || quint64(s->cinfo.image_width) * s->cinfo.image_height > MaxPixels) {
        std::snprintf(s->err.message, sizeof s->err.message,
                      "Unsupported picture size %u x %u",
                      unsigned(s->cinfo.image_width), unsigned(s->cinfo.image_height));
        return false;
    }
    switch (s->cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s->cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        // The A variants guarantee the fourth byte is 0xff, as RGB32 needs;
        // the X variants leave it undefined.
        s->cinfo.out_color_space = s->packedColour ? JCS_RGB
            : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        break;
    default:
        std::snprintf(s->err.message, sizeof s->err.message,
                      "Unsupported colour space %d", int(s->cinfo.jpeg_color_space));
        return false;
    }
    return true;
}

bool startDecode(DecodeState *s, const unsigned char *data, unsigned long size)
{
    if (!readHeader(s, data, size))
        return false;
    if (setjmp(s->err.jump))
        return false;
    jpeg_start_decompress(&s->cinfo);
    return true;
}

bool isNeutral(const unsigned char *rgb, int width)
{
    for (int x = 0; x < width; ++x, rgb += 3) {
        if (rgb[0] != rgb[1] || rgb[0] != rgb[2])
            return false;
    }
    return true;
}

// The first `rows` rows of a gray image, widened to R, G, B bytes.
QImage widened(const QImage &gray, int rows)
{
    QImage colour(gray.size(), QImage::Format_RGB888);
    if (colour.isNull())
        return colour;
    for (int y = 0; y < rows; ++y) {
        const uchar *from = gray.constScanLine(y);
        uchar *to = colour.scanLine(y);
        for (int x = 0; x < gray.width(); ++x, to += 3)
            to[0] = to[1] = to[2] = from[x];
    }
    return colour;
}

// Reads every row into *image. A colour stream decoded with neutralToGray
// starts as a gray image: each row goes through a scratch row and keeps one
// byte a pixel while all its pixels are neutral; the first row that is not
// widens the image to R, G, B bytes, exactly, and the rest is read straight
// into it.
bool readRows(DecodeState *s, QImage *image)
{
    if (setjmp(s->err.jump))
        return false;
    const int width = int(s->cinfo.output_width);
    JSAMPROW scratch = nullptr;
    if (s->neutralToGray && s->cinfo.output_components == 3) {
        // From libjpeg's pool, so that an error exit frees it too.
        scratch = static_cast<JSAMPROW>((*s->cinfo.mem->alloc_large)(
            reinterpret_cast<j_common_ptr>(&s->cinfo), JPOOL_IMAGE, size_t(width) * 3));
    }
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        const int y = int(s->cinfo.output_scanline);
        JSAMPROW row = scratch ? scratch : image->scanLine(y);
        if (jpeg_read_scanlines(&s->cinfo, &row, 1) != 1) {
            std::snprintf(s->err.message, sizeof s->err.message, "Scan data ended early");
            return false;
        }
        if (!scratch)
            continue;
        if (isNeutral(scratch, width)) {
            uchar *gray = image->scanLine(y);
            for (int x = 0; x < width; ++x)
                gray[x] = scratch[3 * x];
            continue;
        }
        *image = widened(*image, y);
        if (image->isNull()) {
            std::snprintf(s->err.message, sizeof s->err.message, "Out of memory");
            return false;
        }
        std::memcpy(image->scanLine(y), scratch, size_t(width) * 3);
        scratch = nullptr;
    }
    jpeg_finish_decompress(&s->cinfo);
    return true;
}

void finishDecode(DecodeState *s)
{
    if (s->created)
        jpeg_destroy_decompress(&s->cinfo);
    s->created = false;
}

struct EncodeState
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char *buffer;
    unsigned long size;
};

// `image` is Format_Grayscale8 or Format_RGB888.
bool encode(EncodeState *s, const QImage *image, int quality)
{
    std::memset(&s->cinfo, 0, sizeof s->cinfo);
    installErrorManager(&s->err);
    s->cinfo.err = &s->err.pub;
    s->buffer = nullptr;
    s->size = 0;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(&s->cinfo);
        return false;
    }
    jpeg_create_compress(&s->cinfo);
    jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);

    const bool gray = image->format() == QImage::Format_Grayscale8;
    s->cinfo.image_width = JDIMENSION(image->width());
    s->cinfo.image_height = JDIMENSION(image->height());
    s->cinfo.input_components = gray ? 1 : 3;
    s->cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, quality, TRUE);
    s->cinfo.optimize_coding = TRUE;
    // Full-resolution chroma: the pictures are thin coloured lines and text.
    for (int i = 0; i < s->cinfo.num_components; ++i) {
        s->cinfo.comp_info[i].h_samp_factor = 1;
        s->cinfo.comp_info[i].v_samp_factor = 1;
    }

    jpeg_start_compress(&s->cinfo, TRUE);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(image->constScanLine(int(s->cinfo.next_scanline)));
        jpeg_write_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    return true;
}

void setError(QString *error, const char *message)
{
    if (error)
        *error = QString::fromLocal8Bit(message);
}

// Clears *error; false, with the reason, for a stream without a byte.
bool hasBytes(const QByteArray &data, QString *error)
{
    if (error)
        error->clear();
    if (!data.isEmpty())
        return true;
    setError(error, "Empty JPEG stream");
    return false;
}

} // namespace

namespace Jpeg {

QSize Size(const QByteArray &data, QString *error)
{
    if (!hasBytes(data, error))
        return QSize();
    DecodeState state;
    state.packedColour = false;
    state.neutralToGray = false;
    QSize size;
    if (readHeader(&state, reinterpret_cast<const unsigned char *>(data.constData()),
                   static_cast<unsigned long>(data.size())))
        size = QSize(int(state.cinfo.image_width), int(state.cinfo.image_height));
    finishDecode(&state);
    if (!size.isValid())
        setError(error, state.err.message[0] ? state.err.message : "Unreadable JPEG stream");
    return size;
}

QImage Decode(const QByteArray &data, QString *error, QImage::Format colourFormat)
{
    if (!hasBytes(data, error))
        return QImage();

    DecodeState state;
    state.neutralToGray = colourFormat == QImage::Format_Grayscale8;
    state.packedColour = state.neutralToGray || colourFormat == QImage::Format_RGB888;
    QImage image;
    if (startDecode(&state, reinterpret_cast<const unsigned char *>(data.constData()),
                    static_cast<unsigned long>(data.size()))) {
        const bool gray = state.cinfo.out_color_space == JCS_GRAYSCALE || state.neutralToGray;
        image = QImage(int(state.cinfo.output_width), int(state.cinfo.output_height),
                       gray ? QImage::Format_Grayscale8
                            : state.packedColour ? QImage::Format_RGB888 : QImage::Format_RGB32);
        if (image.isNull())
            std::snprintf(state.err.message, sizeof state.err.message, "Out of memory");
        else if (!readRows(&state, &image))
            image = QImage();
    }
    finishDecode(&state);
    if (image.isNull())
        setError(error, state.err.message[0] ? state.err.message : "Unreadable JPEG stream");
    return image;
}

QByteArray Encode(const QImage &image, int quality, QString *error)
{
    if (error)
        error->clear();
    if (image.isNull()) {
        setError(error, "No picture to encode");
        return QByteArray();
    }
    if (image.width() > int(JPEG_MAX_DIMENSION) || image.height() > int(JPEG_MAX_DIMENSION)) {
        setError(error, "Picture too large for JPEG");
        return QByteArray();
    }
    const QImage source = image.format() == QImage::Format_Grayscale8
        ? image
        : image.convertToFormat(QImage::Format_RGB888);

    EncodeState state;
    const bool ok = encode(&state, &source, qBound(1, quality, 100));
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char *>(state.buffer), qsizetype(state.size));
    else
        setError(error, state.err.message[0] ? state.err.message : "JPEG encoding failed");
    std::free(state.buffer);
    return out;
}

} // namespace Jpeg
