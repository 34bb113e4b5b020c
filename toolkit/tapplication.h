#pragma once
// The application object: it shows a handler's failure in an error box
// instead of ending the program (handlers reach it through TEvent, the rest
// through its message loop), and it re-reads the regional separators when
// told the settings changed.

#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The application title: caption of the error box and of the taskbar button.
    static QString Title();
    static void setTitle(const QString &title);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the error box: title as caption, the message with a full stop;
    // modal, but returns at once.
    static void ShowException(const QString &message);

protected:
    bool event(QEvent *event) override;
};
