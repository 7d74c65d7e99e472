#pragma once

// Makes the info client show its authorization error in a modal message box.
// Called once by the GUI before the first request.
void installAuthorizationMessage();
