// The least any Qt Widgets program showing our frame picture must pay: a
// borderless 750 x 570 window that decodes the picture from a resource with
// the same decoder and paints it, and nothing else.

#include "firstpaint.h"
#include "jpeg.h"

#include <QFile>
#include <QPainter>

#include <cstdio>

namespace {

class Picture : public QWidget
{
public:
    Picture()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        QFile file(QStringLiteral(":/floor/frame.jpg"));
        if (file.open(QIODevice::ReadOnly))
            m_image = Jpeg::Decode(file.readAll());
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(750, 570);
    }

    bool valid() const { return m_image.size() == QSize(750, 570); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    markStage("application");
    Picture window;
    markStage("window");
    if (!window.valid()) {
        std::fputs("bench_startup_floor: the frame picture did not decode\n", stderr);
        return 1;
    }
    QuitAfterFirstPaint quit(&window);
    window.show();
    return app.exec();
}
