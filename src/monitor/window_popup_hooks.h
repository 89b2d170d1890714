#pragma once
// The hooks of watchdesk's window for its popups (see TPopupHooks).
#include "monitor/popup_hooks.h"

class TVantorMainWindow;

TPopupHooks WindowPopupHooks(TVantorMainWindow& window);
