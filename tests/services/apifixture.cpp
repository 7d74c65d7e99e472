// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "apifixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrlQuery>

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

bool openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool makeCa(const QString &key, const QString &cert, const QString &name)
{
    return openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + name });
}

} // namespace

bool TestAuthority::make(const QString &folder, TestAuthority *out)
{
    const QDir dir(folder);
    out->caFile = dir.filePath("ca.pem");
    out->wrongCaFile = dir.filePath("wrong-ca.pem");
    out->certFile = dir.filePath("server.pem");
    out->keyFile = dir.filePath("server.key");
    const QString extensions = dir.filePath("server.ext");
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly)
        || ext.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    ext.close();
    return makeCa(dir.filePath("ca.key"), out->caFile, "Quorvel Test Authority")
        && makeCa(dir.filePath("wrong-ca.key"), out->wrongCaFile, "Quorvel Unrelated Authority")
        && openssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", out->keyFile, "-out", dir.filePath("server.csr"), "-subj", "/CN=127.0.0.1" })
        && openssl({ "x509", "-req", "-in", dir.filePath("server.csr"), "-CA", out->caFile,
            "-CAkey", dir.filePath("ca.key"), "-CAcreateserial", "-out", out->certFile, "-days",
            "2", "-extfile", extensions });
}

ApiFixture::ApiFixture(const TestAuthority &authority, const QByteArray &token)
    : m_token(token)
    , m_server(std::make_unique<httplib::SSLServer>(authority.certFile.toLocal8Bit().constData(),
          authority.keyFile.toLocal8Bit().constData()))
{
    m_server->Post(
        "/method/users.get", [this](const httplib::Request &req, httplib::Response &res) {
            const QUrlQuery form(QString::fromLatin1(req.body.data(), qsizetype(req.body.size())));
            const QStringList ids = form.queryItemValue("user_ids", QUrl::FullyDecoded)
                                        .split(',', Qt::SkipEmptyParts);
            const bool withScreenName = form.queryItemValue("fields", QUrl::FullyDecoded)
                                            .split(',')
                                            .contains("screen_name");
            Answer answer;
            {
                std::unique_lock lock(m_mutex);
                m_calledIds.append(ids);
                m_released.wait(lock, [this] { return !m_held; });
                if (form.queryItemValue("access_token", QUrl::FullyDecoded).toLatin1() != m_token)
                    answer = apiError(5);
                else
                    answer
                        = m_script.isEmpty() ? usersGet(ids, withScreenName) : m_script.takeFirst();
            }
            res.status = answer.status;
            res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        });
    m_server->Get(R"(/photo/(\w+))", [this](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard lock(m_mutex);
        ++m_photoFetches;
        const auto photo = m_photos.constFind(QString::fromStdString(req.matches[1]));
        if (photo == m_photos.cend()) {
            res.status = 404;
            return;
        }
        res.set_content(photo->body.toStdString(), photo->contentType.toStdString());
    });
    // For load runs: how many users.get calls came so far.
    m_server->Get("/calls", [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::to_string(usersGetCalls()) + "\n", "text/plain");
    });
    m_server->set_logger([this](const httplib::Request &req, const httplib::Response &) {
        std::lock_guard lock(m_mutex);
        m_targets.append(QByteArray::fromStdString(req.target));
        m_bodies.append(QByteArray::fromStdString(req.body));
    });
}

ApiFixture::~ApiFixture()
{
    release();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool ApiFixture::start()
{
    if (!m_server->is_valid())
        return false;
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    return true;
}

QString ApiFixture::apiBase() const
{
    return QStringLiteral("https://127.0.0.1:%1/method").arg(m_port);
}

QString ApiFixture::photoUrl(const QString &name) const
{
    return QStringLiteral("https://127.0.0.1:%1/photo/%2").arg(m_port).arg(name);
}

void ApiFixture::addUser(const QJsonObject &user)
{
    std::lock_guard lock(m_mutex);
    m_users.insert(QString::number(user.value("id").toInteger()), user);
}

void ApiFixture::addPhoto(
    const QString &name, const QByteArray &bytes, const QByteArray &contentType)
{
    std::lock_guard lock(m_mutex);
    m_photos.insert(name, { 200, bytes, contentType });
}

void ApiFixture::scriptAnswers(const QList<Answer> &answers)
{
    std::lock_guard lock(m_mutex);
    m_script.append(answers);
}

ApiFixture::Answer ApiFixture::apiError(int code)
{
    static const QHash<int, QString> messages {
        { 5, "User authorization failed: invalid access_token (4)." },
        { 6, "Too many requests per second" }, { 9, "Flood control" }, { 14, "Captcha needed" },
        { 28, "Application authorization failed: method is unavailable with service token." },
        { 29, "Rate limit reached" }, { 113, "Invalid user id" },
        { 1117, "Access token has expired" }
    };
    QJsonObject error { { "error_code", code }, { "error_msg", messages.value(code, "Test error") },
        { "request_params",
            QJsonArray { QJsonObject { { "key", "method" }, { "value", "users.get" } },
                QJsonObject { { "key", "oauth" }, { "value", "1" } },
                QJsonObject { { "key", "v" }, { "value", "5.199" } } } } };
    if (code == 14) {
        error.insert("captcha_sid", "239633676097");
        error.insert("captcha_img", "https://api.vk.ru/captcha.php?sid=239633676097&s=1");
    }
    return { 200,
        QJsonDocument(QJsonObject { { "error", error } }).toJson(QJsonDocument::Compact) };
}

void ApiFixture::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void ApiFixture::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

int ApiFixture::usersGetCalls() const
{
    std::lock_guard lock(m_mutex);
    return int(m_calledIds.size());
}

int ApiFixture::photoFetches() const
{
    std::lock_guard lock(m_mutex);
    return m_photoFetches;
}

QList<QStringList> ApiFixture::calledIds() const
{
    std::lock_guard lock(m_mutex);
    return m_calledIds;
}

QList<QByteArray> ApiFixture::targets() const
{
    std::lock_guard lock(m_mutex);
    return m_targets;
}

QList<QByteArray> ApiFixture::bodies() const
{
    std::lock_guard lock(m_mutex);
    return m_bodies;
}

// As the API does: a screen name gives the same user object as the ID, in the order asked; a
// name nobody has is left out, and a call that names nobody at all is refused with error 113,
// as is a call holding an ID beyond the network's numbers. "screen_name" comes only when
// asked for, as "id" + the ID for users without one.
ApiFixture::Answer ApiFixture::usersGet(const QStringList &ids, bool withScreenName) const
{
    QJsonArray users;
    bool askedByName = false;
    for (const QString &key : ids) {
        bool isNumber = false;
        const qulonglong number = key.toULongLong(&isNumber);
        if (isNumber && number > largestUserId)
            return apiError(113);
        askedByName = askedByName || !isNumber;
        const auto found = isNumber
            ? m_users.constFind(key)
            : std::find_if(m_users.cbegin(), m_users.cend(), [&key](const QJsonObject &user) {
                  return user.value("screen_name").toString().compare(key, Qt::CaseInsensitive)
                      == 0;
              });
        if (found == m_users.cend())
            continue;
        QJsonObject user = *found;
        if (!withScreenName)
            user.remove("screen_name");
        else if (!user.contains("screen_name"))
            user.insert("screen_name", "id" + QString::number(user.value("id").toInteger()));
        users.append(user);
    }
    if (users.isEmpty() && askedByName)
        return apiError(113);
    return { 200,
        QJsonDocument(QJsonObject { { "response", users } }).toJson(QJsonDocument::Compact) };
}

int runFixtureProcess(int argc, char *argv[], const std::function<void(ApiFixture &)> &fill)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Blocked before any thread starts, so that only sigwait below takes them.
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TestAuthority authority;
    const QByteArray token = "fixture-token";
    QFile tokenFile(folder.filePath("token"));
    if (!TestAuthority::make(folder.path(), &authority) || !tokenFile.open(QIODevice::WriteOnly)
        || tokenFile.write(token) < 0
        || !tokenFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot make the authority or the token file in %s\n", argv[1]);
        return 1;
    }
    tokenFile.close();
    ApiFixture api(authority, token);
    if (!api.start())
        return 1;
    fill(api);
    std::printf("fixture %s %s %s\n", qPrintable(api.apiBase()), qPrintable(authority.caFile),
        qPrintable(tokenFile.fileName()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&quit, &signal);
    return 0;
}
