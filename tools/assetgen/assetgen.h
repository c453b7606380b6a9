// The asset generator: every picture, sound and tune of the game, made in code.
#pragma once
#include <string>

// Each writer puts its files below root at the game's paths ("data/..."),
// deterministically, and returns the number of files it could not write.
int write_images(const std::string &root);   // all images, the icon, desktop icons
int write_sounds(const std::string &root);   // the 18 WAV effects
int write_music(const std::string &root);    // the 5 tracker modules
// Writes review pictures (contact sheet, screen mock-ups) into dir, outside data/.
int write_review(const std::string &root, const std::string &dir);
