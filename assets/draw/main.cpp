// Draws the program's pictures into a folder:
//   quelmira_draw <folder> [frame|banner|standing|seated|icon ...]
// With no names it draws them all. Every picture comes at 1x and at 2x for
// high-density screens; the icon in the sizes a desktop asks for.

#include "drawing.h"
#include "jpeg.h"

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

bool writeIcons(const QDir &dir)
{
    const struct { int size; const char *name; } icons[] = {
        {32, "icon.png"}, {48, "icon-48.png"}, {64, "icon-64.png"},
        {128, "icon-128.png"}, {256, "icon-256.png"},
    };
    for (const auto &icon : icons) {
        const QString path = dir.filePath(QString::fromLatin1(icon.name));
        if (!Drawing::Icon(icon.size).save(path, "PNG")) {
            std::fprintf(stderr, "quelmira_draw: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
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
