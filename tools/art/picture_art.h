// The first-pass pictures of the texture pack, one painter per picture (or
// per numbered series), all procedural and deterministic. paintPicture looks
// the painter up by the texture's file name.
#pragma once

#include <string>

#include "tools/art/art_canvas.h"

// The picture of texture `name` at width x height; an empty picture when no
// painter knows the name.
Picture paintPicture(const std::string &name, int width, int height);

// Snow and light: snowflake series, sparks, stars, fog.
Picture paintSnowflakeTurning(int frame, int width, int height);  // "SNEJ01" .. "SNEJ08"
Picture paintSmallFlake(int frame, int width, int height);        // "SNOW01" .. "SNOW08"
Picture paintBigFlake(int number, int width, int height);         // "SN01" .. "SN04"
Picture paintStar(int width, int height);
Picture paintSparks(int width, int height);
Picture paintFurFlake(int width, int height);
Picture paintFog(int width, int height);
Picture paintYellowLight(int width, int height);

// Water, metal and surfaces.
Picture paintCaustic(int frame, int width, int height);  // "CAUST00" .. "CAUST31", loops over 32 frames
Picture paintMetal(int width, int height);
Picture paintFishScales(int width, int height);
Picture paintNoise(int width, int height);
Picture paintBumpColour(int width, int height);
Picture paintBumpHeight(int width, int height);
Picture paintStripe(int width, int height);
Picture paintEdges(int width, int height);
Picture paintIceBlocks(int width, int height);
Picture paintBeechWood(int width, int height);

// Scenery and objects.
Picture paintFirSprite(int width, int height);
Picture paintDecoratedFir(int number, int width, int height);  // "EL0000" .. "EL0117"
Picture paintForest(int width, int height);
Picture paintNightSky(int width, int height);
Picture paintHedgehog(int width, int height);
Picture paintGlassBauble(int width, int height);
Picture paintShipHull(int width, int height);
Picture paintShipRigging(int width, int height);
Picture paintWireFence(int width, int height);
Picture paintFilmFrame(int number, int width, int height);  // "KADR1" .. "KADR4"

// Pictures with lettering (FreeType).
Picture paintLoadingHalf(int half, int width, int height);  // "LOADING1", "LOADING2"
Picture paintTextLine(int line, int width, int height);     // "TEXTL1", "TEXTL2"
Picture paintEndTitle(int width, int height);
Picture paintEndPicture(int width, int height);
Picture paintEmblem(int width, int height);
