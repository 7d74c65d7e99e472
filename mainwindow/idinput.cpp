// The ID field, the clipboard watch and the link buttons.
#include "mainwindow/idextract.h"
#include "mainwindow/links.h"
#include "mainwindow/quorvel.h"
#include "resources/picture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

void quorvel::onIdTextChanged(const QString &text)
{
    const QString id = extractId(text);
    if (!id.isEmpty() && id != currentId) {
        currentId = id;
        showLinks();
        if (!ui.leID->hasFocus() && prefs.useInfo)
            userInfo.setUser(currentId, true);
    }
    ui.bAddFav->setEnabled(!currentId.isEmpty());
    ui.bFavPlus->setEnabled(!currentId.isEmpty());
}

void quorvel::onEditingFinished()
{
    // The watch then finds the field's own text and leaves the field alone.
    if (prefs.watchClipboard)
        QGuiApplication::clipboard()->setText(ui.leID->text(), QClipboard::Clipboard);
    if (prefs.useInfo && userInfo.isVisible())
        userInfo.setUser(currentId, true);
}

void quorvel::onTimer()
{
    if (!prefs.watchClipboard || ui.leID->hasFocus())
        return;
    const QString id = idFromClipboard(
        QGuiApplication::clipboard()->text(QClipboard::Clipboard), ui.leID->text(), currentId);
    if (!id.isEmpty())
        ui.leID->setText(id);
}

void quorvel::onbFunc()
{
    funcMode = ui.bFunc->isChecked();
    ui.bFunc->setIcon(loadIcon(funcMode ? QStringLiteral(":/images/btn_funcpressed.png")
                                        : QStringLiteral(":/images/btn_func.png")));
    showLinks();
}

void quorvel::showLinks()
{
    const bool has = !currentId.isEmpty();
    ui.bAddFav->setEnabled(has);
    QToolButton *const buttons[linkButtonCount]
        = { ui.tbPhoto, ui.tbPhotoWith, ui.tbNotes, ui.tbQuestions, ui.tbFriends };
    for (int i = 0; i < linkButtonCount; ++i) {
        const LinkRow &row = linkRow(LinkButton(i), funcMode);
        buttons[i]->setEnabled(has);
        buttons[i]->setToolTip(QCoreApplication::translate("quorvel", row.tooltip));
        buttons[i]->setIcon(loadIcon(QLatin1String(row.icon)));
    }
}

void quorvel::openLink(int button)
{
    if (currentId.isEmpty())
        return;
    QDesktopServices::openUrl(
        QUrl(linkAddress(serviceHosts.social, LinkButton(button), funcMode, currentId)));
}

void quorvel::on_tbPhoto_clicked()
{
    openLink(int(LinkButton::Photo));
}

void quorvel::on_tbPhotoWith_clicked()
{
    openLink(int(LinkButton::PhotoWith));
}

void quorvel::on_tbNotes_clicked()
{
    openLink(int(LinkButton::Notes));
}

void quorvel::on_tbQuestions_clicked()
{
    openLink(int(LinkButton::Questions));
}

void quorvel::on_tbFriends_clicked()
{
    openLink(int(LinkButton::Friends));
}
