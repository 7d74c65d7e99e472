// Copyright (C) 2026 nadrix
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/aboutform.h"

#include "net/servicehost.h"
#include "resources/picture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter;

QLabel *textLabel(QWidget *parent, const char *name, const QRect &geometry, int pointSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setAlignment(textAlignment);
    return label;
}

void makeCyan(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(5, 162, 209));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(5, 162, 209));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(112, 111, 113));
    label->setPalette(palette);
}

QLabel *linkLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    QLabel *label = textLabel(parent, name, geometry, 12);
    makeCyan(label);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

// A link in the label's colour without underline; its visible text is the address
// without the scheme, or the bare host for the home page.
QString link(const ServiceHost &host, const QString &path, bool showPath)
{
    const QString visible = showPath ? host.authority + QLatin1Char('/') + path : host.authority;
    return QStringLiteral("<a href=\"%1\" style=\"text-decoration: none; color: #05A2D1;\">%2</a>")
        .arg((host.httpRoot() + path).toHtmlEscaped(), visible.toHtmlEscaped());
}

} // namespace

namespace Ui {

void AboutForm::setupUi(QWidget *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("AboutForm"));
    window->resize(431, 300);
    window->setMinimumSize(431, 300);
    window->setMaximumSize(431, 300);
    window->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    label = new QLabel(window);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(0, 0, 431, 300);
    label->setPixmap(loadPicture(QStringLiteral(":/images/splash.png")));

    createTexts(window);
    createCloseButton(window);
    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void AboutForm::createTexts(QWidget *window)
{
    lVersion = textLabel(window, "lVersion", QRect(210, 43, 211, 30), 18);
    makeCyan(lVersion);
    label_3 = textLabel(window, "label_3", QRect(6, 100, 421, 20), 12);
    lHomeSite = linkLabel(window, "lHomeSite", QRect(6, 120, 421, 21));
    label_6 = textLabel(window, "label_6", QRect(5, 150, 421, 20), 12);
    lDevContact = linkLabel(window, "lDevContact", QRect(5, 170, 421, 21));
    label_8 = textLabel(window, "label_8", QRect(5, 200, 421, 20), 12);
    lTransContact = linkLabel(window, "lTransContact", QRect(5, 220, 421, 21));
    label_9 = textLabel(window, "label_9", QRect(6, 270, 421, 20), 12);
}

void AboutForm::createCloseButton(QWidget *window)
{
    bClose = new QPushButton(window);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setGeometry(397, 3, 30, 30);
    bClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bClose->setMinimumSize(30, 30);
    bClose->setMaximumSize(30, 30);
    bClose->setIcon(loadIcon(QStringLiteral(":/images/btn_close.png")));
    bClose->setIconSize(QSize(30, 31));
    bClose->setFlat(true);
    bClose->setDefault(true);
}

void AboutForm::retranslateUi(QWidget *window)
{
    const ServiceHost site = ServiceHosts::fromBuild().info;
    window->setWindowTitle(QCoreApplication::translate("AboutForm", "About Quorvel"));
    label->setText(QString());
    label_3->setText(QCoreApplication::translate("AboutForm", "Home site:"));
    lHomeSite->setText(link(site, QStringLiteral("index.php"), false));
    label_6->setText(
        QCoreApplication::translate("AboutForm", "Program and pictures: the Quorvel developers"));
    lDevContact->setText(link(site, QStringLiteral("feedback.php"), true));
    label_8->setText(
        QCoreApplication::translate("AboutForm", "Russian translation: the Quorvel translators"));
    lTransContact->setText(link(site, QStringLiteral("translation.php"), true));
    label_9->setText(QCoreApplication::translate(
        "AboutForm", "VKontakte™ is its owner's; Quorvel is not affiliated."));
}

} // namespace Ui
