// The tube scenes' shared step: the bump tube pass, drawn with whatever shader
// program is current.
#pragma once

// The still camera at the tube wall, "BUMP.BMP" on unit 0 and "BUMPMAP.BMP" on
// unit 1, and the ribbed tube scrolled by demoTime t.
void drawBumpTube(int t);
