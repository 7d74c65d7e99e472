// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

// The real quorvel-services program, started on free loopback ports for the life of the
// object. Its log (one line per request) is collected from standard output.
class ServicesProcess final {
public:
    explicit ServicesProcess(const QStringList &extraArguments = {});
    ~ServicesProcess();
    Q_DISABLE_COPY_MOVE(ServicesProcess)

    static QString program();
    static QString dataFolder();

    // The environment to start the program in, instead of the test's own.
    void setEnvironment(const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
    }
    // Starts the program and waits until it says which ports it listens on.
    bool start();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    quint16 infoPort() const { return m_infoPort; }
    quint16 socialPort() const { return m_socialPort; }
    QString socialAuthority() const;
    QUrl infoUrl(const QString &pathAndQuery) const;
    QUrl socialUrl(const QString &pathAndQuery) const;
    // Everything the program printed so far, on standard output and on standard error.
    QByteArray output();
    QByteArray errorOutput();
    // Waits for the program to end by itself; its exit code, or -1 when it did not end.
    int waitForExit();

private:
    QProcess m_process;
    QStringList m_arguments;
    QByteArray m_output;
    QByteArray m_errorOutput;
    quint16 m_infoPort = 0;
    quint16 m_socialPort = 0;
};
