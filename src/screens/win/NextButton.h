#pragma once
// The next button of the win screen: pops up when shown, hands its clicks to the screen.

#include "screens/common/PopUpButton.h"

class NextButton : public PopUpButton {};
