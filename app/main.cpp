#include "app/language.h"
#include "mainwindow/quorvel.h"
#include "net/authorizationmessage.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Quorvel lives in the tray; say so rather than vanish like a crash.
        std::fputs("quorvel: no system tray is available on this desktop; "
                   "Quorvel needs one and will not start.\n",
                   stderr);
        return 1;
    }

    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("nadrix"),
                    QStringLiteral("quorvel"));
    QTranslator translator;
    // Working directory first; then beside the program, for starts from a desktop menu.
    loadTranslation(translator, readLanguage(store),
                    {QDir::currentPath(), QCoreApplication::applicationDirPath()});
    app.installTranslator(&translator);

    installAuthorizationMessage();
    quorvel window;
    window.show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
