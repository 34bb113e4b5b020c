// Draws the program's pictures into a folder:
//   quelmira_draw <folder> [frame|banner|standing|seated|icon ...]
// With no names it draws them all. Every picture comes at 1x and at 2x for
// high-density screens; the icon in the sizes a desktop asks for.

#include "drawing.h"
#include "jpeg.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

constexpr int Quality = 92;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "quelmira_draw: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool writeJpeg(const QDir &dir, const QString &name, const QImage &image)
{
    QString why;
    const QByteArray bytes = Jpeg::Encode(image, Quality, &why);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "quelmira_draw: %s: %s\n", qPrintable(name), qPrintable(why));
        return false;
    }
    return writeFile(dir.filePath(name), bytes);
}

bool writeJpegPair(const QDir &dir, const QString &base,
                   const std::function<QImage(qreal)> &draw)
{
    return writeJpeg(dir, base + QStringLiteral(".jpg"), draw(1))
        && writeJpeg(dir, base + QStringLiteral("@2x.jpg"), draw(2));
}

void appendLE(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A Windows icon file holding each size as a PNG (read by Windows since
// Vista): the header, one directory entry per image, then the images.
QByteArray icoFromPngs(const QList<QPair<int, QByteArray>> &images)
{
    QByteArray out;
    appendLE(out, 0, 2); // reserved
    appendLE(out, 1, 2); // type: icon
    appendLE(out, quint32(images.size()), 2);
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto &[size, png] : images) {
        out.append(char(size >= 256 ? 0 : size)); // 0 means 256
        out.append(char(size >= 256 ? 0 : size));
        appendLE(out, 0, 1); // no palette
        appendLE(out, 0, 1); // reserved
        appendLE(out, 1, 2); // colour planes
        appendLE(out, 32, 2); // bits a pixel
        appendLE(out, quint32(png.size()), 4);
        appendLE(out, offset, 4);
        offset += quint32(png.size());
    }
    for (const auto &image : images)
        out.append(image.second);
    return out;
}

bool writeIcons(const QDir &dir)
{
    const struct { int size; const char *name; bool inIco; } icons[] = {
        {32, "icon.png", true}, {48, "icon-48.png", true}, {64, "icon-64.png", true},
        {128, "icon-128.png", true}, {256, "icon-256.png", true},
        // The web page's, for its manifest: the sizes an installed app asks for.
        {192, "icon-192.png", false}, {512, "icon-512.png", false},
    };
    QList<QPair<int, QByteArray>> forIco;
    for (const auto &icon : icons) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!Drawing::Icon(icon.size).save(&buffer, "PNG")
            || !writeFile(dir.filePath(QString::fromLatin1(icon.name)), png))
            return false;
        if (icon.inIco)
            forIco.append({icon.size, png});
    }
    // The Windows program's icon, for its resources and its installer.
    return writeFile(dir.filePath(QStringLiteral("icon.ico")), icoFromPngs(forIco));
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: quelmira_draw <folder> [frame|banner|standing|seated|icon ...]\n");
        return 2;
    }
    const QDir dir(args.takeFirst());
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "quelmira_draw: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }

    const QStringList all = {QStringLiteral("frame"), QStringLiteral("banner"),
                             QStringLiteral("standing"), QStringLiteral("seated"),
                             QStringLiteral("icon")};
    const QStringList wanted = args.isEmpty() ? all : args;
    for (const QString &name : wanted) {
        bool ok = false;
        if (name == QLatin1String("frame"))
            ok = writeJpegPair(dir, name, Drawing::Frame);
        else if (name == QLatin1String("banner"))
            ok = writeJpegPair(dir, name, Drawing::Banner);
        else if (name == QLatin1String("standing"))
            ok = writeJpegPair(dir, name, Drawing::Standing);
        else if (name == QLatin1String("seated"))
            ok = writeJpegPair(dir, name, Drawing::Seated);
        else if (name == QLatin1String("icon"))
            ok = writeIcons(dir);
        else
            std::fprintf(stderr, "quelmira_draw: unknown picture %s\n", qPrintable(name));
        if (!ok)
            return 1;
    }
    return 0;
}
