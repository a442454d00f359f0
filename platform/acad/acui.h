// The host's user-interface library.
#pragma once

// Initialises the user-interface library for the calling application.
void InitAcUiDLL();
