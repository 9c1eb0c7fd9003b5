#pragma once
// The restart button of the lose screen: pops up when shown, hands its clicks to the screen.

#include "screens/common/PopUpButton.h"

class RestartButton : public PopUpButton {};
