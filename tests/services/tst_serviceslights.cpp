// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

// The favourites' lights against the real quorvel-services, whose demo states change every
// 15 seconds: without a login the whole list is asked about at once and every light shows
// what the services say.
#include "favourites/favouritesfile.h"
#include "httpprobe.h"
#include "mainwindow/quorvel.h"
#include "testsupport/servicesprocess.h"
#include "testsupport/tempconfig.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

const QStringList favouriteIds { "1", "7", "42", "101", "256", "314", "512", "1024", "99999" };

// What the services say now: 1 online, 2 offline, 0 not known.
QHash<QString, int> servicesStates(const ServicesProcess &services)
{
    const HttpAnswer answer
        = httpGet(services.infoUrl("/vkmulti.php?idlist=" + favouriteIds.join(',')));
    QHash<QString, int> states;
    const QStringList lines = fromCp1251(answer.body).split('\n');
    for (const QString &line : lines.mid(1)) {
        const QString word = line.section('=', 1, 1);
        if (!line.isEmpty())
            states.insert(
                line.section('=', 0, 0), word == "online" ? 1 : (word == "offline" ? 2 : 0));
    }
    return states;
}

} // namespace

class TestServicesLights final : public QObject {
    Q_OBJECT

private slots:
    void lightsMatchServices_data();
    void lightsMatchServices();
};

void TestServicesLights::lightsMatchServices_data()
{
    QTest::addColumn<bool>("ownLogin");
    QTest::newRow("own login off") << false;
    QTest::newRow("own login on, no e-mail") << true;
}

void TestServicesLights::lightsMatchServices()
{
    QFETCH(bool, ownLogin);
    ServicesProcess services;
    QVERIFY(services.start());
    TempConfig config;
    quorvel::setWorkingListFolder(config.path());
    config.writeSettings({ { "checkonlinestatus", true }, { "ownlogin", ownLogin } });
    {
        QFile list(config.path() + "/quorvel.qvl");
        QVERIFY(list.open(QIODevice::WriteOnly));
        QVERIFY(writeFavourites(&list, favouriteIds, {}, {}));
    }
    ServiceHosts hosts = ServiceHosts::fromBuild();
    hosts.info = ServiceHost::parse(QString("127.0.0.1:%1").arg(services.infoPort()));
    hosts.social = ServiceHost::parse(services.socialAuthority());
    quorvel window(hosts);
    QSignalSpy replies(&window.userInfoWidget(), &UserInfoWidget::multiStatusUpdate);

    // The first round goes as soon as the list is in. A state step between the round and the
    // look at the services makes the two differ: then the next round is compared.
    bool matched = false;
    for (int round = 0; round < 4 && !matched; ++round) {
        const QHash<QString, int> before = servicesStates(services);
        if (round == 0)
            window.takeWorkingList();
        else
            window.onOnlineTimer();
        QTRY_COMPARE(replies.size(), round + 1);
        if (servicesStates(services) != before)
            continue;
        matched = true;
        int online = 0;
        for (const QString &id : favouriteIds) {
            QCOMPARE(window.favouriteStatus(id), before.value(id, 0));
            online += before.value(id) == 1;
        }
        QCOMPARE(window.trayToolTip(),
            QString("Quorvel: %1 of %2 favourites online").arg(online).arg(favouriteIds.size()));
    }
    QVERIFY(matched);
    QCOMPARE(window.favouriteStatus("99999"), 0);
    QVERIFY(!services.output().contains("login.php"));
    quorvel::setWorkingListFolder({});
}

QTEST_MAIN(TestServicesLights)
#include "tst_serviceslights.moc"
