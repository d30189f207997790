// Every asset the game needs, read and checked while the game starts, so that a
// missing or damaged file ends the start in the error box instead of a game minutes
// later (a ghost's sprite is otherwise first read when the first ghost rises).
//
// What the game keeps anyway is kept from here on, so the check costs the start
// little: the world sprites' players, the labels and the pictures go into their
// caches. The instructions animations, parsed anew for each screen, and the played
// level, read anew for each game, are read once more. Sounds are not checked: a
// sound that cannot be decoded leaves the game silent for that sound.
#pragma once

// Throws MissingAsset, UnreadableAsset or DamagedAsset (RequiredAsset.h), or a
// LevelError, naming the file.
void checkGameAssets();
