// The show's map for `vorlanth --scenes`: one line a scene window with its
// start, end and readable name, and the flashes and fades that begin inside
// it, all read from the schedule's tables.
#pragma once

#include <string>

std::string sceneListText();
