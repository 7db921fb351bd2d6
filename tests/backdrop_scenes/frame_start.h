// The state a backdrop scene's frame starts from, for the tests on GL and on
// the recording back end alike.
#pragma once

// The resting state, unit 0 textured, depth writes on, white, the projection
// and model-view matrices the identity, an empty bind cache, and the random
// point tables filled.
void startBackdropFrame();
