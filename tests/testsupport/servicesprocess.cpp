// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testsupport/servicesprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

ServicesProcess::ServicesProcess(const QStringList &extraArguments)
    : m_arguments(QStringList { "--info-port", "0", "--social-port", "0", "--data", dataFolder() }
        + extraArguments)
{
}

ServicesProcess::~ServicesProcess()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString ServicesProcess::program()
{
    return qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/quorvel-services");
}

QString ServicesProcess::dataFolder()
{
    return QStringLiteral(QUORVEL_SERVICES_DATA_DIR);
}

bool ServicesProcess::start()
{
    static const QRegularExpression listening(
        QStringLiteral("listening: info http://127.0.0.1:(\\d+)/ social http://127.0.0.1:(\\d+)/"));
    m_process.start(program(), m_arguments);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(m_output));
        if (m.hasMatch()) {
            m_infoPort = quint16(m.captured(1).toUInt());
            m_socialPort = quint16(m.captured(2).toUInt());
            return true;
        }
    }
    return false;
}

QString ServicesProcess::socialAuthority() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_socialPort);
}

QUrl ServicesProcess::infoUrl(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_infoPort).arg(pathAndQuery));
}

QUrl ServicesProcess::socialUrl(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_socialPort).arg(pathAndQuery));
}

QByteArray ServicesProcess::output()
{
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

QByteArray ServicesProcess::errorOutput()
{
    m_errorOutput += m_process.readAllStandardError();
    return m_errorOutput;
}

int ServicesProcess::waitForExit()
{
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(10000))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
