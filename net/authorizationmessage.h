#pragma once

#include <QString>

// Makes the info client show its authorization error in a modal message box.
// Called once by the GUI before the first request.
void installAuthorizationMessage();

// The modal box itself: no parent window, the single button OK.
void showAuthorizationMessage(const QString &title, const QString &text);
