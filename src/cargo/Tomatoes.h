#pragma once
// Tomatoes: a good with nothing of its own; a goods template may carry it instead of a plain Item.

#include "cargo/Item.h"

class Tomatoes : public Item {};
